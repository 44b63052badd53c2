/*
 * Draws lines, filled rectangles and text into a 32-bit Qt image and gives direct access to its
 * pixels. Level and upright lines and fills clip themselves and write the image's memory directly,
 * while slanted lines and text go through a QPainter. Colours are kept as TColor and turned into
 * Qt's pixel order when drawing. Pixel access goes through a table of row pointers, which has to
 * be rebuilt whenever the picture's memory moves.
 */
#include "support/ScanBitmaps.h"

#include <QFontMetrics>
#include <QPainter>
#include <QRegion>
#include <algorithm>
#include <cstring>
#include <string>

#include "platform/Exceptions.h"
#include "support/QtColors.h"

namespace quillon {

namespace {

// A run of pixels in one colour, in blocks the compiler copies with wide stores.
void FillPixels(QRgb* pixels, int32_t count, QRgb color) {
    // 40 pixels make two blocks of 16 and a rest of 8 for the plain fill. count must not be
    // negative; the callers clip first.
    constexpr int32_t kBlock = 16;
    QRgb block[kBlock];
    std::fill(block, block + kBlock, color);
    for (; count >= kBlock; count -= kBlock, pixels += kBlock) {
        std::memcpy(pixels, block, sizeof block);
    }
    std::fill(pixels, pixels + count, color);
}

}  // namespace

void TCanvas::SetBrushColor(TColor color) {
    BrushColor_ = color;
    // Choosing a colour makes the brush solid, so a clear style has to be set after it.
    BrushStyle_ = bsSolid;
}

void TCanvas::MoveTo(int32_t x, int32_t y) {
    PenX_ = x;
    PenY_ = y;
}

void TCanvas::LineTo(int32_t x, int32_t y) {
    if (!Image_.isNull()) {
        const QRgb color = ToQRgb(PenColor_);
        if (y == PenY_) {
            // Toward x, stopping one short of it.
            if (x > PenX_) {
                // From 2 to 5 this paints 2, 3 and 4; the way back, from 5 to 2, paints 5, 4 and
                // 3. The end pixel is left to the next segment, which starts there.
                HorizontalLine(PenX_, x - 1, y, color);
            } else if (x < PenX_) {
                HorizontalLine(x + 1, PenX_, y, color);
            }
        } else if (x == PenX_) {
            if (y > PenY_) {
                VerticalLine(x, PenY_, y - 1, color);
            } else {
                VerticalLine(x, y + 1, PenY_, color);
            }
        } else {
            SlantedLine(x, y, color);
        }
    }
    // The pen moves even when nothing was drawn, so the next segment still starts at the right
    // point.
    PenX_ = x;
    PenY_ = y;
}

void TCanvas::HorizontalLine(int32_t x0, int32_t x1, int32_t y, QRgb color) {
    if (y < 0 || y >= Image_.height()) {
        return;
    }
    // Both ends are inclusive: -5 to 3 becomes 0 to 3, four pixels.
    x0 = std::max(x0, 0);
    x1 = std::min(x1, Image_.width() - 1);
    if (x0 > x1) {
        return;
    }
    FillPixels(reinterpret_cast<QRgb*>(Image_.scanLine(y)) + x0, x1 - x0 + 1, color);
}

void TCanvas::VerticalLine(int32_t x, int32_t y0, int32_t y1, QRgb color) {
    if (x < 0 || x >= Image_.width()) {
        return;
    }
    y0 = std::max(y0, 0);
    y1 = std::min(y1, Image_.height() - 1);
    if (y0 > y1) {
        return;
    }
    // The step to the next row comes from the image, in pixels of 4 bytes, as it need not equal
    // the width.
    const qsizetype stride = Image_.bytesPerLine() / 4;
    QRgb* pixel = reinterpret_cast<QRgb*>(Image_.bits()) + y0 * stride + x;
    for (int32_t y = y0; y <= y1; ++y, pixel += stride) {
        *pixel = color;
    }
}

void TCanvas::SlantedLine(int32_t x, int32_t y, QRgb color) {
    const int32_t w = Image_.width();
    const int32_t h = Image_.height();
    if ((PenX_ < 0 && x < 0) || (PenX_ >= w && x >= w) || (PenY_ < 0 && y < 0) ||
        (PenY_ >= h && y >= h)) {
        return;
    }
    // Qt clips a long line cheaply; taking the end pixel out of the clip leaves it undrawn.
    QPainter painter(&Image_);
    painter.setClipRegion(QRegion(0, 0, w, h).subtracted(QRegion(x, y, 1, 1)));
    painter.setPen(QPen(QColor::fromRgb(color), 0));
    painter.drawLine(PenX_, PenY_, x, y);
}

void TCanvas::FillRect(const TRect& rect) {
    if (Image_.isNull() || BrushStyle_ == bsClear) {
        return;
    }
    // Right and Bottom are exclusive, unlike the line helpers' ends: Left -3 and Right 4 fill
    // columns 0 to 3.
    const int32_t left = std::max(rect.Left, 0);
    const int32_t right = std::min(rect.Right, Image_.width());
    const int32_t top = std::max(rect.Top, 0);
    const int32_t bottom = std::min(rect.Bottom, Image_.height());
    if (left >= right || top >= bottom) {
        return;
    }
    const QRgb color = ToQRgb(BrushColor_);
    for (int32_t y = top; y < bottom; ++y) {
        FillPixels(reinterpret_cast<QRgb*>(Image_.scanLine(y)) + left, right - left, color);
    }
}

void TCanvas::TextOut(int32_t x, int32_t y, const QString& text) {
    const TRect box{x, y, x + TextWidth(text), y + TextHeight(text)};
    // With a clear brush this does nothing, and the text goes over the picture already there.
    FillRect(box);
    DrawText(box, x, y, text);
}

void TCanvas::TextRect(const TRect& rect, int32_t x, int32_t y, const QString& text) {
    FillRect(rect);
    DrawText(rect, x, y, text);
}

void TCanvas::DrawText(const TRect& clip, int32_t x, int32_t y, const QString& text) {
    if (Image_.isNull() || text.isEmpty() || clip.Left >= clip.Right || clip.Top >= clip.Bottom) {
        return;
    }
    QPainter painter(&Image_);
    painter.setClipRect(clip.Left, clip.Top, clip.Right - clip.Left, clip.Bottom - clip.Top);
    painter.setFont(Font_);
    painter.setPen(ToQColor(FontColor_));
    // y is the top of the text, but drawText wants the baseline, hence the ascent.
    painter.drawText(x, y + QFontMetrics(Font_).ascent(), text);
}

int32_t TCanvas::TextWidth(const QString& text) const {
    return QFontMetrics(Font_).horizontalAdvance(text);
}

int32_t TCanvas::TextHeight(const QString& /*text*/) const {
    return QFontMetrics(Font_).height();
}

void TBitmap::SetSize(int32_t width, int32_t height) {
    if (width > 0 && height > 0) {
        Image_ = QImage(width, height, QImage::Format_RGB32);
        // A new QImage starts with undefined pixels, so it is filled whatever the brush style.
        Image_.fill(ToQRgb(Canvas_.BrushColor()));
    } else {
        Image_ = QImage();
    }
    PixelMemoryChanged();
}

void TBitmap::CopyTo(QPainter& painter, int32_t x, int32_t y) const {
    if (!Image_.isNull()) {
        painter.drawImage(x, y, Image_);
    }
}

int32_t TScanBitmap::GetPixel(int32_t x, int32_t y) {
    // Drops the top byte; the rest is in the image's order, 0xRRGGBB, not in that of TColor.
    return static_cast<int32_t>(*PixelPtr(x, y) & 0xFFFFFF);
}

void TScanBitmap::SetPixel(int32_t x, int32_t y, int32_t value) {
    *PixelPtr(x, y) = static_cast<uint32_t>(value);
}

uint32_t* TScanBitmap::PixelPtrOrNil(int32_t x, int32_t y) {
    if (x < 0 || y < 0 || x >= Width() || y >= Height()) {
        return nullptr;
    }
    // bits() also unshares the picture if a copy of it was taken; that moves the memory too.
    QImage& image = MutableImage();
    const uchar* base = image.bits();
    if (base != CacheBase_ || static_cast<int32_t>(RowCache_.size()) != Height()) {
        RowCache_.assign(static_cast<size_t>(Height()), nullptr);
        CacheBase_ = base;
    }
    uint32_t*& row = RowCache_[static_cast<size_t>(y)];
    if (row == nullptr) {
        row = reinterpret_cast<uint32_t*>(image.scanLine(y));
    }
    // Valid only until the picture is resized or unshared, so callers must not keep it.
    return row + x;
}

uint32_t* TScanBitmap::PixelPtr(int32_t x, int32_t y) {
    uint32_t* pixel = PixelPtrOrNil(x, y);
    if (pixel == nullptr) {
        throw Exception("Pixel (" + std::to_string(x) + "," + std::to_string(y) +
                        ") is off the bitmap.");
    }
    return pixel;
}

void TScanBitmap::PixelMemoryChanged() {
    // PixelPtrOrNil compares only address and height. A new picture could get the old address and
    // height with another width, and stale row pointers would then pass that check.
    RowCache_.clear();
    CacheBase_ = nullptr;
}

}  // namespace quillon
