#include "ui/FittingLabel.h"

#include <QFontInfo>
#include <QFontMetrics>

namespace quillon {

namespace {

// Below this the text would be too small to read; it is clipped instead.
constexpr int kSmallestPixelSize = 8;

}  // namespace

TFittingLabel::TFittingLabel(QWidget* parent) : TLabel(parent) {}

void TFittingLabel::SetFittingText(const QString& text) {
    QFont fitting = parentWidget() != nullptr ? parentWidget()->font() : font();
    int size = QFontInfo(fitting).pixelSize();
    fitting.setPixelSize(size);
    while (size > kSmallestPixelSize &&
           QFontMetrics(fitting).horizontalAdvance(text) > contentsRect().width()) {
        fitting.setPixelSize(--size);
    }
    setFont(fitting);
    setText(text);
}

}  // namespace quillon
