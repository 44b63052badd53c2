#include "ui/DiagramWidget.h"

#include <QPainter>

namespace quillon {

TDiagramWidget::TDiagramWidget(QWidget* parent, const TDiagramSource& source,
                               std::function<void()> redrawn)
    : QWidget(parent), Source_(source), Redrawn_(std::move(redrawn)) {}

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
    const bool redrew = View_.Paint(width(), height(), Source_.DiagramPlan(), Source_.RunActive(),
                                    Source_.CycleSecs());
    QPainter painter(this);
    View_.CopyTo(painter);
    if (redrew) {
        Redrawn_();
    }
}

}  // namespace quillon
