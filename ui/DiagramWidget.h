#pragma once

#include <QWidget>
#include <cstdint>
#include <functional>

#include "model/EdgeDrag.h"
#include "model/TestPlan.h"
#include "ui/DiagramView.h"

class QMouseEvent;

namespace quillon {

// What the diagram shows besides the plan, read afresh at every request and paint.
class TDiagramSource {
  public:
    virtual const TTestPlan& DiagramPlan() const = 0;
    virtual bool RunActive() const = 0;
    virtual float CycleSecs() const = 0;

  protected:
    ~TDiagramSource() = default;
};

// What an edge drag needs of the window around the diagram.
class TEdgeDragHost {
  public:
    // The plan the drag edits: the one the diagram shows.
    virtual TTestPlan& DraggedPlan() = 0;
    // Every press or held move that tries to grab, hit or not: the plan's correction must
    // not move the plan under the mouse.
    virtual void GrabTried() = 0;
    // An edge was grabbed: no run may start until the drag ends.
    virtual void DragBegan() = 0;
    // The plan is to be judged again.
    virtual void DragEnded() = 0;

  protected:
    ~TEdgeDragHost() = default;
};

// The timing diagram: the window's area above the progress bar. It owns its picture, redraws
// it at the paint after a request found it out of date, and copies it at every paint. Its
// rise and fall lines are dragged with the left button, in whole seconds; nothing of the
// mouse counts during a run.
class TDiagramWidget : public QWidget {
  public:
    // redrawn runs after every redraw of the picture, whatever brought it about.
    TDiagramWidget(QWidget* parent, const TDiagramSource& source, TEdgeDragHost& host,
                   std::function<void()> redrawn);

    // Marks the picture out of date and asks for a paint, unless the picture already shows
    // what it would draw: a burst of requests costs at most one redraw.
    void RequestRepaint();

    const TDiagramView& View() const { return View_; }

    bool Dragging() const { return Dragging_; }
    TPlanEdge DragEdge() const { return DragEdge_; }
    int32_t DragRelay() const { return DragRelay_; }
    // The mouse's x minus the grabbed line's x when it was grabbed.
    int64_t DragGrabX() const { return DragGrabX_; }

    // Tries to grab the line at (x, y), ending a drag first.
    void BeginDrag(int32_t x, int32_t y);
    void EndDrag();
    // The arrow again, as a run starts.
    void SetDefaultCursor() { SetCursorShape(Qt::ArrowCursor); }

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    TDiagramMetrics Metrics() const;
    // Sets the cursor only when it changes.
    void SetCursorShape(Qt::CursorShape shape);
    void DragStep(int32_t x, const TDiagramMetrics& m);

    const TDiagramSource& Source_;
    TEdgeDragHost& Host_;
    std::function<void()> Redrawn_;
    TDiagramView View_;
    bool Dragging_ = false;
    TPlanEdge DragEdge_ = peRise;
    int32_t DragRelay_ = 0;
    int64_t DragGrabX_ = 0;
};

}  // namespace quillon
