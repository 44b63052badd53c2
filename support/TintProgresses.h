#pragma once

#include <QWidget>
#include <array>
#include <cstdint>

#include "platform/Colors.h"

class QPainter;

namespace quillon {

enum TOrientation : uint8_t { toUp, toDown, toLeft, toRight };

// A and B mixed with weight f on B, each colour byte rounded half to even; top byte 0.
TColor BlendColor(TColor a, TColor b, float f);

// A progress bar whose fill looks like a lit tube of one tint, inside a sunken frame.
class TTintProgress : public QWidget {
  public:
    // Takes over its parent's background colour.
    explicit TTintProgress(QWidget* parent = nullptr);

    int32_t Min() const { return Min_; }
    void SetMin(int32_t value);
    int32_t Max() const { return Max_; }
    void SetMax(int32_t value);
    TOrientation Orientation() const { return Orientation_; }
    void SetOrientation(TOrientation value);
    int32_t Position() const { return Position_; }
    // Clamped to Min first, then to Max.
    void SetPosition(int32_t value);
    int32_t BorderWidth() const { return BorderWidth_; }
    void SetBorderWidth(int32_t value);
    // Always a plain colour: a system colour written is stored resolved.
    TColor Tint() const { return Stops_[2]; }
    void SetTint(TColor value);
    TColor Color() const { return Color_; }
    void SetColor(TColor value);

    // The whole picture into painter, over the rectangle (0, 0, width(), height()).
    void PaintTo(QPainter& painter) const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    TColor GradientColor(float f) const;

    int32_t Min_ = 0;
    int32_t Max_ = 100;
    int32_t Position_ = 0;
    TOrientation Orientation_ = toRight;
    int32_t BorderWidth_ = 1;
    std::array<TColor, 5> Stops_{};
    bool StopsReady_ = false;
    TColor Color_ = clBtnFace;
};

}  // namespace quillon
