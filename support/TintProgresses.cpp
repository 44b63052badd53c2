/*
 * Draws a progress bar shaded across its thickness. The setters store a value and ask for a
 * repaint when it changes; SetTint also builds the five colours in Stops_ that GradientColor
 * blends between. PaintTo works from the outside in: background, frame rings, then the filled part
 * line by line. It reads the state without changing it, and paintEvent merely calls it.
 */
#include "support/TintProgresses.h"

#include <QPainter>
#include <QStyle>
#include <cmath>

#include "support/QtColors.h"

namespace quillon {

TColor BlendColor(TColor a, TColor b, float f) {
    const float g = 1.0f - f;
    TColor result = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const double mix = static_cast<double>((a >> shift) & 0xFF) * g +
                           static_cast<double>((b >> shift) & 0xFF) * f;
        // Bytes 200 and 100 with f = 0.25 give 175. f should lie in 0..1, as the mask wraps a
        // result outside a byte and doesn't clamp it.
        result |= (static_cast<TColor>(static_cast<int64_t>(std::nearbyint(mix))) & 0xFF) << shift;
    }
    return result;
}

TTintProgress::TTintProgress(QWidget* parent) : QWidget(parent) {
    if (parent != nullptr) {
        Color_ = FromQColor(parent->palette().color(parent->backgroundRole()));
    }
    resize(150, style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    SetTint(clBlue);
}

// Position_ is not clamped again when a limit moves. PaintTo copes: at or below Min_ it draws no
// fill, at or above Max_ a full one.
void TTintProgress::SetMin(int32_t value) {
    if (value != Min_) {
        Min_ = value;
        update();
    }
}

void TTintProgress::SetMax(int32_t value) {
    if (value != Max_) {
        Max_ = value;
        update();
    }
}

void TTintProgress::SetOrientation(TOrientation value) {
    if (value != Orientation_) {
        Orientation_ = value;
        update();
    }
}

void TTintProgress::SetPosition(int32_t value) {
    if (value < Min_) {
        value = Min_;
    } else if (value > Max_) {
        value = Max_;
    }
    if (value != Position_) {
        Position_ = value;
        update();
    }
}

void TTintProgress::SetBorderWidth(int32_t value) {
    if (value != BorderWidth_) {
        BorderWidth_ = value;
        update();
    }
}

void TTintProgress::SetTint(TColor value) {
    value = ResolveColor(value);
    // Stops_ starts as zeros, so without StopsReady_ a first tint of 0 would look already set and
    // the other stops would stay unset.
    if (StopsReady_ && value == Tint()) {
        return;
    }
    // From one edge of the bar to the other: tint, white highlight, tint, then two darker shades.
    // Tint() reads index 2, so the tint must stay there.
    Stops_ = {value, clWhite, value, BlendColor(value, clBlack, 0.33333334f),
              BlendColor(value, clBlack, 0.6666667f)};
    StopsReady_ = true;
    update();
}

void TTintProgress::SetColor(TColor value) {
    if (value != Color_) {
        Color_ = value;
        update();
    }
}

TColor TTintProgress::GradientColor(float f) const {
    const int k = static_cast<int>(std::floor(f));
    const float d = f - static_cast<float>(k);
    // f runs from 0 to 4. At exactly 4 the whole-number case returns the last stop, where a blend
    // would read past the array.
    return d == 0.0f ? Stops_[k] : BlendColor(Stops_[k], Stops_[k + 1], d);
}

void TTintProgress::PaintTo(QPainter& painter) const {
    // Right and bottom exclusive until the frame turns them into the ring's last column and row.
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = width();
    int32_t bottom = height();
    // Both corners are inclusive here, and an empty span draws nothing.
    const auto fill = [&painter](int32_t x0, int32_t y0, int32_t x1, int32_t y1, TColor c) {
        if (x1 >= x0 && y1 >= y0) {
            painter.fillRect(x0, y0, x1 - x0 + 1, y1 - y0 + 1, ToQColor(c));
        }
    };
    fill(left, top, right - 1, bottom - 1, Color_);
    for (int32_t ring = 0; ring < BorderWidth_; ++ring) {
        // After the step, right and bottom name the ring's last column and row, and are again the
        // exclusive edges of what lies inside. A 150 by 20 bar with one ring leaves columns 1..148
        // and rows 1..18.
        --right;
        --bottom;
        fill(left, top, right - 1, top, clBtnShadow);
        fill(left, top + 1, left, bottom - 1, clBtnShadow);
        fill(right, top + 1, right, bottom - 1, clBtnHighlight);
        fill(left + 1, bottom, right, bottom, clBtnHighlight);
        fill(left, bottom, left, bottom, clBtnFace);
        fill(right, top, right, top, clBtnFace);
        ++left;
        ++top;
    }
    if (Min_ >= Position_) {
        return;
    }
    const bool alongY = Orientation_ == toUp || Orientation_ == toDown;
    if (!alongY && Orientation_ != toLeft && Orientation_ != toRight) {
        return;
    }
    // Min_ < Position_ < Max_ holds inside, so the divisor below is positive. A full bar keeps the
    // whole length.
    if (Position_ < Max_) {
        const int32_t length = alongY ? bottom - top : right - left;
        if (length <= 0) {
            return;
        }
        // Widened: a long run on a tall bar would overflow 32 bits.
        const double exact = static_cast<double>(static_cast<int64_t>(Position_) - Min_) * length /
                             (static_cast<double>(Max_) - Min_);
        int32_t n = static_cast<int32_t>(std::nearbyint(exact));
        // A started bar shows at least one pixel and an unfinished one leaves one free: over 100
        // pixels with a range of 0..1000, position 1 gives 1 and 999 gives 99.
        if (n == 0) {
            n = 1;
        } else if (n == length) {
            n = length - 1;
        }
        switch (Orientation_) {
            case toDown:
                bottom = top + n;
                break;
            case toUp:
                top = bottom - n;
                break;
            case toRight:
                right = left + n;
                break;
            case toLeft:
                left = right - n;
                break;
        }
    }
    const int32_t t = alongY ? right - 1 - left : bottom - 1 - top;
    for (int32_t i = 0; i <= t; ++i) {
        // A one-pixel thickness has no far side: that line takes the tint.
        const TColor c = t == 0 ? Tint() : GradientColor(static_cast<float>(4.0 * i / t));
        if (alongY) {
            fill(left + i, top, left + i, bottom - 1, c);
        } else {
            fill(left, top + i, right - 1, top + i, c);
        }
    }
}

void TTintProgress::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    PaintTo(painter);
}

}  // namespace quillon
