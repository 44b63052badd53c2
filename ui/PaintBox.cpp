/*
 * Calls the owner's OnPaint with a painter open on the box; without a handler it draws nothing.
 */
#include "ui/PaintBox.h"

#include <QPainter>

namespace quillon {

void TPaintBox::paintEvent(QPaintEvent*) {
    if (OnPaint) {
        QPainter painter(this);
        OnPaint(painter);
    }
}

}  // namespace quillon
