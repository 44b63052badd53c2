#include "ui/DiagramWidget.h"

#include <QPainter>

namespace quillon {

TDiagramWidget::TDiagramWidget(QWidget* parent, const TDiagramSource& source)
    : QWidget(parent), Source_(source) {}

void TDiagramWidget::RequestRepaint() {
    if (View_.RequestRepaint(DiagramInputs(width(), height(), Source_.DiagramPlan(),
                                           Source_.RunActive(), Source_.CycleSecs()))) {
        update();
    }
}

void TDiagramWidget::resizeEvent(QResizeEvent*) {
    View_.Resize();
}

void TDiagramWidget::paintEvent(QPaintEvent*) {
    View_.Paint(width(), height(), Source_.DiagramPlan(), Source_.RunActive(), Source_.CycleSecs());
    QPainter painter(this);
    View_.CopyTo(painter);
}

}  // namespace quillon
