#include "ui/DiagramView.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPainter>
#include <QWidget>

#include "tests/common/SettledPlan.h"
#include "ui/TimingDiagram.h"

namespace quillon {
namespace {

class DiagramView : public testing::Test {
  protected:
    bool Paint(int32_t width = 785, int32_t barTop = 200) {
        return View.Paint(width, barTop, Plan, false, 0.0f);
    }
    bool Request() { return View.RequestRepaint(DiagramInputs(785, 200, Plan, false, 0.0f)); }

    TTestPlan Plan = SettledPlan();
    TDiagramView View;
};

TEST_F(DiagramView, FirstPaintCreatesTheBitmapAndDraws) {
    EXPECT_TRUE(Paint());
    EXPECT_EQ(View.DiagramBitmap.Width(), 785);
    EXPECT_EQ(View.DiagramBitmap.Height(), 200);
    EXPECT_FALSE(View.ResizePending);
    EXPECT_FALSE(View.DiagramDirty);
    EXPECT_EQ(View.DiagramBitmap.GetPixel(100, 37), 0x00C0FF);  // PS1's low level
}

TEST_F(DiagramView, PaintWithoutRequestOnlyKeepsThePicture) {
    Paint();
    View.DiagramBitmap.SetPixel(5, 5, 0x123456);
    Plan.Plan[0].On = 1;  // changed without a request: not drawn
    EXPECT_FALSE(Paint());
    EXPECT_EQ(View.DiagramBitmap.GetPixel(5, 5), 0x123456);
}

TEST_F(DiagramView, RequestsMergeIntoOneRedrawWithTheLatestPlan) {
    Paint();
    Plan.Plan[0].On = 1;  // invalid: the redraw's brush must be solid again after the text
    for (int i = 0; i < 10; ++i) {
        EXPECT_TRUE(Request());
    }
    EXPECT_TRUE(Paint());
    EXPECT_EQ(View.DiagramBitmap.GetPixel(300, 3), 0x100000);
    EXPECT_FALSE(Paint());
    Plan.Plan[0].On = 0;
    EXPECT_TRUE(Request());
    EXPECT_TRUE(Paint());
    EXPECT_EQ(View.DiagramBitmap.GetPixel(300, 3), 0);
}

TEST_F(DiagramView, RequestForThePictureAlreadyDrawnAsksForNothing) {
    Paint();
    EXPECT_FALSE(Request());
    EXPECT_FALSE(View.DiagramDirty);
    // During a run only a move of the time line to another pixel changes the picture.
    const auto run = [this](float cycleSecs) {
        return View.RequestRepaint(DiagramInputs(785, 200, Plan, true, cycleSecs));
    };
    EXPECT_TRUE(run(0.0f));
    View.Paint(785, 200, Plan, true, 0.0f);
    EXPECT_FALSE(run(1.1f));  // 785 / 1800 pixels per second: still x 0
    EXPECT_TRUE(run(1.2f));   // x 1
    View.Resize();
    EXPECT_TRUE(run(0.0f)) << "a resized window is always drawn afresh";
}

TEST_F(DiagramView, ResizeRecreatesAtTheNewSize) {
    Paint();
    View.Resize();
    EXPECT_FALSE(View.DiagramDirty);  // the paint marks it, not the resize
    EXPECT_TRUE(Paint(1000, 300));
    EXPECT_EQ(View.DiagramBitmap.Width(), 1000);
    EXPECT_EQ(View.DiagramBitmap.Height(), 300);
    EXPECT_EQ(View.DiagramBitmap.GetPixel(999, LowY(GetDiagramMetrics(1000, 300, 6, 1800), 0)),
              0x00C0FF);
}

TEST_F(DiagramView, BarAtOrAboveTheTopLeavesAnEmptyBitmap) {
    EXPECT_TRUE(Paint(785, -20));
    EXPECT_EQ(View.DiagramBitmap.Height(), 0);
    QImage target(4, 4, QImage::Format_RGB32);
    target.fill(Qt::red);
    QPainter painter(&target);
    View.CopyTo(painter);
    painter.end();
    EXPECT_EQ(target.pixel(0, 0), QColor(Qt::red).rgb());
    View.Resize();
    Plan.ViewSpanSecs = 0;
    EXPECT_TRUE(Paint(785, 200));
    EXPECT_EQ(View.DiagramBitmap.GetPixel(100, 37), 0);  // background only
}

// The window's way of using it: requests set the flag and call update(); its paint event
// brings the picture up to date and copies it.
class TDiagramWindow : public QWidget {
  public:
    TTestPlan Plan = SettledPlan();
    TDiagramView View;
    int Redraws = 0;

    void Request() {
        if (View.RequestRepaint(DiagramInputs(width(), height() - 24, Plan, false, 0.0f))) {
            update();
        }
    }

  protected:
    void resizeEvent(QResizeEvent* /*event*/) override { View.Resize(); }
    void paintEvent(QPaintEvent* /*event*/) override {
        QPainter painter(this);
        if (View.Paint(width(), height() - 24, Plan, false, 0.0f)) {
            ++Redraws;
        }
        View.CopyTo(painter);
    }
};

TEST(DiagramWindow, TenRequestsBeforeTheLoopRunsGiveOneRedraw) {
    TDiagramWindow window;
    window.resize(785, 224);
    window.show();
    QApplication::processEvents();
    ASSERT_EQ(window.Redraws, 1);
    window.Plan.Plan[0].Off = 15;
    for (int i = 0; i < 10; ++i) {
        window.Request();
    }
    QApplication::processEvents();
    EXPECT_EQ(window.Redraws, 2);
    EXPECT_EQ(window.grab().toImage().pixel(100, 37) & 0xFFFFFF, 0x00C0FFu);
    window.repaint();  // an exposure only copies
    EXPECT_EQ(window.Redraws, 2);
}

}  // namespace
}  // namespace quillon
