#include "ui/TimingTable.h"

#include <QPainter>

#include "ui/TimingTablePicture.h"

namespace quillon {

TTimingTable::TTimingTable(QWidget* parent, const QRect& place) : QWidget(parent) {
    setGeometry(place);
    setAttribute(Qt::WA_OpaquePaintEvent);  // the picture covers every pixel
    TableBitmap_.Canvas().SetBrushColor(kTableFace);
    // The window's font, as its controls have: the application's default is wide enough to cut
    // titles such as "Open Before" at their cell's edges.
    TableBitmap_.Canvas().SetFont(font());
    TableBitmap_.SetSize(place.width(), place.height());
}

void TTimingTable::RequestRepaint(TTableTexts texts) {
    const TRect changed = ChangedCells(Texts_, texts);
    if (changed.Left >= changed.Right) {
        return;
    }
    Texts_ = std::move(texts);
    TableDirty_ = true;
    // During a run mostly the readings' column: only its pixels go to the screen.
    update(changed.Left, changed.Top, changed.Right - changed.Left, changed.Bottom - changed.Top);
}

void TTimingTable::paintEvent(QPaintEvent*) {
    if (TableDirty_) {
        DrawTimingTable(TableBitmap_, Drawn_, Texts_);
        Drawn_ = Texts_;
        TableDirty_ = false;
    }
    QPainter painter(this);
    TableBitmap_.CopyTo(painter, 0, 0);
}

}  // namespace quillon
