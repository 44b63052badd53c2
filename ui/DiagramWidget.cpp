/*
 * Shows the diagram and lets the mouse move its edges. A left press, or a move with that button
 * held, tries to grab a line through BeginDrag; later moves turn x into a second for DragEdgeTo,
 * and a changed plan reaches the screen through RequestRepaint, update() and paintEvent. The
 * widget's own height serves as the progress bar's top in the metrics.
 */
#include "ui/DiagramWidget.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <climits>
#include <cmath>

#include "ui/EdgeHitTest.h"

namespace quillon {

TDiagramWidget::TDiagramWidget(QWidget* parent, const TDiagramSource& source, TEdgeDragHost& host,
                               std::function<void()> redrawn)
    : QWidget(parent), Source_(source), Host_(host), Redrawn_(std::move(redrawn)) {
    setMouseTracking(true);  // the cursor changes over a line without a button held
    // The picture covers the whole widget: nothing need be painted under it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TDiagramWidget::RequestRepaint() {
    if (View_.RequestRepaint(DiagramInputs(width(), height(), Source_.DiagramPlan(),
                                           Source_.RunActive(), Source_.CycleSecs()))) {
        update();
    }
}

TDiagramMetrics TDiagramWidget::Metrics() const {
    const TTestPlan& plan = Source_.DiagramPlan();
    return GetDiagramMetrics(width(), height(), plan.PSCount, plan.ViewSpanSecs);
}

void TDiagramWidget::BeginDrag(int32_t x, int32_t y) {
    if (Dragging_) {
        EndDrag();
    }
    Host_.GrabTried();
    const TDiagramMetrics m = Metrics();
    const std::optional<TEdgeHit> hit =
        HitTestEdge(x, y, m.RowPitch, m.PixelsPerSec, m.Amplitude, Source_.DiagramPlan());
    if (!hit) {
        return;
    }
    DragEdge_ = hit->Edge;
    DragRelay_ = hit->Relay;
    // The offset keeps the line from jumping to the mouse: a line at x = 100 grabbed at 103 gives
    // 3, which DragStep takes off again.
    DragGrabX_ = hit->Dx;
    Dragging_ = true;
    Host_.DragBegan();
}

void TDiagramWidget::EndDrag() {
    Dragging_ = false;
    Host_.DragEnded();
}

void TDiagramWidget::mousePressEvent(QMouseEvent* event) {
    if (Source_.RunActive() || event->button() != Qt::LeftButton) {
        return;
    }
    if (Dragging_) {
        EndDrag();
    }
    const QPoint at = event->position().toPoint();
    BeginDrag(at.x(), at.y());
}

void TDiagramWidget::mouseMoveEvent(QMouseEvent* event) {
    if (Source_.RunActive()) {
        return;
    }
    const QPoint at = event->position().toPoint();
    const bool leftHeld = (event->buttons() & Qt::LeftButton) != 0;
    bool step = false;
    if (Dragging_ && leftHeld) {
        step = true;
    } else if (Dragging_) {
        // A move with the button up ends a drag whose release was not handled here.
        EndDrag();
    } else if (leftHeld) {
        // A press that missed can still pick up a line by moving onto it with the button held.
        // This move only grabs; stepping starts with the next one.
        BeginDrag(at.x(), at.y());
    }
    const TDiagramMetrics m = Metrics();
    const bool overLine = Dragging_ || HitTestEdge(at.x(), at.y(), m.RowPitch, m.PixelsPerSec,
                                                   m.Amplitude, Source_.DiagramPlan());
    SetCursorShape(overLine ? Qt::SizeHorCursor : Qt::ArrowCursor);
    if (step) {
        DragStep(at.x(), m);
    }
}

void TDiagramWidget::mouseReleaseEvent(QMouseEvent*) {
    if (Source_.RunActive()) {
        return;
    }
    if (Dragging_) {
        EndDrag();
    }
}

void TDiagramWidget::DragStep(int32_t x, const TDiagramMetrics& m) {
    // No second can be worked out without a scale, which only a damaged settings file takes away.
    if (!(m.PixelsPerSec > 0.0f)) {
        return;
    }
    // With 10 pixels a second and a grab offset of 3, the mouse at x = 147 gives 144 / 10 = 14.4,
    // so second 14.
    const double secs =
        std::nearbyint(static_cast<double>(x - DragGrabX_) / static_cast<double>(m.PixelsPerSec));
    // Converting a double outside the int32_t range is undefined, so the value is limited before
    // the cast.
    const auto t = static_cast<int32_t>(std::clamp<double>(secs, INT32_MIN, INT32_MAX));
    if (DragEdgeTo(Host_.DraggedPlan(), DragRelay_, DragEdge_, t)) {
        RequestRepaint();
    }
}

void TDiagramWidget::SetCursorShape(Qt::CursorShape shape) {
    if (cursor().shape() != shape) {
        setCursor(shape);
    }
}

// Only sets a mark: the next paint re-creates the bitmap, so several resizes before it cost one
// new bitmap.
void TDiagramWidget::resizeEvent(QResizeEvent*) {
    View_.Resize();
}

void TDiagramWidget::paintEvent(QPaintEvent*) {
    const bool redrew = View_.Paint(width(), height(), Source_.DiagramPlan(), Source_.RunActive(),
                                    Source_.CycleSecs());
    QPainter painter(this);
    View_.CopyTo(painter);
    // Runs after the copy and must hold a callable: an empty std::function throws when called.
    if (redrew) {
        Redrawn_();
    }
}

}  // namespace quillon
