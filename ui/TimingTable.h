#pragma once

#include <QWidget>

namespace quillon {

// The surface of the timing table beside the entry fields (the paint box TimePaint).
class TTimingTable : public QWidget {
  public:
    explicit TTimingTable(QWidget* parent) : QWidget(parent) {}
};

}  // namespace quillon
