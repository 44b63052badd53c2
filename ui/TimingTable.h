#pragma once

#include <QRect>
#include <QWidget>

#include "support/ScanBitmaps.h"
#include "ui/TimingTableTexts.h"

namespace quillon {

// The surface of the timing table beside the entry fields (the paint box TimePaint). It owns
// the table's picture, brings it up to date at the paint after a request brought new texts,
// and copies it at every paint.
class TTimingTable : public QWidget {
  public:
    // At its place in the parent; the picture takes the size of that place for good.
    TTimingTable(QWidget* parent, const QRect& place);

    // The table is to show these texts. Marks the picture out of date and asks for a paint of
    // the cells that change, unless the texts are those it shows or is about to: a burst of
    // requests costs one redraw, and texts that did not change cost none.
    void RequestRepaint(TTableTexts texts);

    bool TableDirty() const { return TableDirty_; }
    const TTableTexts& Texts() const { return Texts_; }
    TScanBitmap& TableBitmap() { return TableBitmap_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    TScanBitmap TableBitmap_;
    TTableTexts Drawn_;  // what the picture shows; a fresh one shows an empty table
    TTableTexts Texts_;  // what it is to show from the next paint on
    bool TableDirty_ = false;
};

}  // namespace quillon
