#include "ui/TrackBar.h"

namespace quillon {

TTrackBar::TTrackBar(QWidget* parent) : QSlider(Qt::Horizontal, parent) {
    setRange(1, 10);
    setValue(1);
    setSingleStep(1);
    setPageStep(1);
    setTickInterval(1);
    setTickPosition(QSlider::TicksBelow);
}

void TTrackBar::SetMax(int max) {
    if (max >= minimum()) {
        setMaximum(max);
    }
}

}  // namespace quillon
