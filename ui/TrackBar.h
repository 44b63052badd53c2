#pragma once

#include <QSlider>

namespace quillon {

// The tick interval that draws at most about a hundred marks from minimum to maximum: a mark
// per step while they fit.
int TickIntervalFor(int minimum, int maximum);

// A horizontal slider that ignores a maximum below its minimum, where QSlider would move
// the minimum instead. A maximum below the position still moves the position (and emits
// valueChanged), as the operator's own move would. Its tick marks thin out over a long
// range, while it still moves a step at a time.
class TTrackBar : public QSlider {
  public:
    explicit TTrackBar(QWidget* parent);
    void SetMax(int max);
};

}  // namespace quillon
