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

    int32_t Min() const { return FMin; }
    void SetMin(int32_t value);
    int32_t Max() const { return FMax; }
    void SetMax(int32_t value);
    TOrientation Orientation() const { return FOrientation; }
    void SetOrientation(TOrientation value);
    int32_t Position() const { return FPosition; }
    // Clamped to Min first, then to Max.
    void SetPosition(int32_t value);
    int32_t BorderWidth() const { return FBorderWidth; }
    void SetBorderWidth(int32_t value);
    // Always a plain colour: a system colour written is stored resolved.
    TColor Tint() const { return FStops[2]; }
    void SetTint(TColor value);
    TColor Color() const { return FColor; }
    void SetColor(TColor value);

    // The whole picture into painter, over the rectangle (0, 0, width(), height()).
    void PaintTo(QPainter& painter) const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    TColor GradientColor(float f) const;

    int32_t FMin = 0;
    int32_t FMax = 100;
    int32_t FPosition = 0;
    TOrientation FOrientation = toRight;
    int32_t FBorderWidth = 1;
    std::array<TColor, 5> FStops{};
    bool FStopsReady = false;
    TColor FColor = clBtnFace;
};

}  // namespace quillon
