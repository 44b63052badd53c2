#pragma once

#include <QSlider>

namespace quillon {

// A horizontal slider that ignores a maximum below its minimum, where QSlider would move
// the minimum instead. A maximum below the position still moves the position (and emits
// valueChanged), as the operator's own move would.
class TTrackBar : public QSlider {
  public:
    explicit TTrackBar(QWidget* parent);
    void SetMax(int max);
};

}  // namespace quillon
