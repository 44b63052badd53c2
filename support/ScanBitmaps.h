#pragma once

#include <QFont>
#include <QImage>
#include <QString>
#include <cstdint>
#include <vector>

#include "platform/Colors.h"

class QPainter;

namespace quillon {

// Left, top, right, bottom; right and bottom exclusive.
struct TRect {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Right = 0;
    int32_t Bottom = 0;
};

enum TBrushStyle : uint8_t { bsSolid, bsClear };

// Drawing on a bitmap's picture. Lines are one pixel wide, without antialiasing, and leave out
// their end pixel, so a polyline of joined lines draws every corner once. Colours are resolved
// (system colours included) when drawn.
class TCanvas {
  public:
    explicit TCanvas(QImage& image) : Image_(image) {}

    TColor BrushColor() const { return BrushColor_; }
    // Setting the colour also makes the brush solid again.
    void SetBrushColor(TColor color);
    TBrushStyle BrushStyle() const { return BrushStyle_; }
    void SetBrushStyle(TBrushStyle style) { BrushStyle_ = style; }
    void SetPenColor(TColor color) { PenColor_ = color; }
    void SetFontColor(TColor color) { FontColor_ = color; }
    // The application's default font until set.
    void SetFont(const QFont& font) { Font_ = font; }

    int32_t PenX() const { return PenX_; }
    int32_t PenY() const { return PenY_; }
    void MoveTo(int32_t x, int32_t y);
    // From the pen position to (x, y), end pixel excluded; the pen moves to (x, y).
    void LineTo(int32_t x, int32_t y);
    // Fills with the brush; nothing with a clear brush.
    void FillRect(const TRect& rect);
    // Text with its top-left corner at (x, y); an opaque brush fills the text's box first.
    void TextOut(int32_t x, int32_t y, const QString& text);
    // Text at (x, y) clipped to rect; an opaque brush fills rect first.
    void TextRect(const TRect& rect, int32_t x, int32_t y, const QString& text);
    int32_t TextWidth(const QString& text) const;
    int32_t TextHeight(const QString& text) const;

  private:
    void HorizontalLine(int32_t x0, int32_t x1, int32_t y, QRgb color);
    void VerticalLine(int32_t x, int32_t y0, int32_t y1, QRgb color);
    void SlantedLine(int32_t x, int32_t y, QRgb color);
    void DrawText(const TRect& clip, int32_t x, int32_t y, const QString& text);

    QImage& Image_;
    TColor BrushColor_ = clWhite;
    TBrushStyle BrushStyle_ = bsSolid;
    TColor PenColor_ = clBlack;
    TColor FontColor_ = clBlack;
    QFont Font_;
    int32_t PenX_ = 0;
    int32_t PenY_ = 0;
};

// A 32-bit picture (Qt's RGB32, each pixel 0xffRRGGBB) with its canvas.
class TBitmap {
  public:
    TBitmap() : Canvas_(Image_) {}
    virtual ~TBitmap() = default;
    TBitmap(const TBitmap&) = delete;
    TBitmap& operator=(const TBitmap&) = delete;

    static constexpr int32_t BitsPerPixel() { return 32; }
    int32_t Width() const { return Image_.width(); }
    int32_t Height() const { return Image_.height(); }
    // A fresh picture of the given size filled with the canvas brush; the old one is dropped.
    // A size of 0 (or less) in either direction leaves no picture at all.
    void SetSize(int32_t width, int32_t height);

    TCanvas& Canvas() { return Canvas_; }
    const QImage& Image() const { return Image_; }
    // Copies the whole picture with its top-left corner at (x, y).
    void CopyTo(QPainter& painter, int32_t x, int32_t y) const;

  protected:
    // The pixel memory was replaced; addresses taken from the old one are stale.
    virtual void PixelMemoryChanged() {}
    QImage& MutableImage() { return Image_; }

  private:
    QImage Image_;
    TCanvas Canvas_;
};

// A bitmap with direct pixel access through cached row addresses. Each of GetPixel, SetPixel
// and PixelPtr goes through the next operation virtually, so a descendant that overrides
// PixelPtrOrNil changes them all.
class TScanBitmap : public TBitmap {
  public:
    // The pixel as $00RRGGBB (top byte cleared).
    virtual int32_t GetPixel(int32_t x, int32_t y);
    // Stores all 32 bits of value.
    virtual void SetPixel(int32_t x, int32_t y, int32_t value);
    virtual uint32_t* PixelPtrOrNil(int32_t x, int32_t y);
    // Raises Exception "Pixel (x,y) is off the bitmap." for a point off the bitmap.
    virtual uint32_t* PixelPtr(int32_t x, int32_t y);

  protected:
    void PixelMemoryChanged() override;

  private:
    std::vector<uint32_t*> RowCache_;
    const uchar* CacheBase_ = nullptr;
};

}  // namespace quillon
