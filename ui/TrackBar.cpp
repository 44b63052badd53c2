#include "ui/TrackBar.h"

#include <algorithm>
#include <cstdint>

namespace quillon {

namespace {

// Each mark is a line the style draws at every repaint: over a long run of short cycles, one a
// cycle cost seconds.
constexpr int64_t kMostTickSteps = 100;

}  // namespace

int TickIntervalFor(int minimum, int maximum) {
    const int64_t range = int64_t{maximum} - minimum;
    return static_cast<int>(std::max<int64_t>(1, (range + kMostTickSteps - 1) / kMostTickSteps));
}

TTrackBar::TTrackBar(QWidget* parent) : QSlider(Qt::Horizontal, parent) {
    setRange(1, 10);
    setValue(1);
    setSingleStep(1);
    setPageStep(1);
    setTickInterval(TickIntervalFor(minimum(), maximum()));
    setTickPosition(QSlider::TicksBelow);
}

void TTrackBar::SetMax(int max) {
    if (max >= minimum()) {
        setMaximum(max);
        setTickInterval(TickIntervalFor(minimum(), maximum()));
    }
}

}  // namespace quillon
