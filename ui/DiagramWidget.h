#pragma once

#include <QWidget>
#include <functional>

#include "model/TestPlan.h"
#include "ui/DiagramView.h"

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

// The timing diagram: the window's area above the progress bar. It owns its picture, redraws
// it at the paint after a request found it out of date, and copies it at every paint.
class TDiagramWidget : public QWidget {
  public:
    // redrawn runs after every redraw of the picture, whatever brought it about.
    TDiagramWidget(QWidget* parent, const TDiagramSource& source, std::function<void()> redrawn);

    // Marks the picture out of date and asks for a paint, unless the picture already shows
    // what it would draw: a burst of requests costs at most one redraw.
    void RequestRepaint();

    const TDiagramView& View() const { return View_; }

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    const TDiagramSource& Source_;
    std::function<void()> Redrawn_;
    TDiagramView View_;
};

}  // namespace quillon
