#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWindow>
#include <vector>

#include "tests/window/WindowFixture.h"

namespace quillon {
namespace {

using TSecs = std::vector<int32_t>;

// Counts the events of one type a widget receives.
class TEventCounter : public QObject {
  public:
    TEventCounter(QWidget& widget, QEvent::Type type) : Type(type) {
        widget.installEventFilter(this);
    }
    int Count = 0;

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == Type) {
            ++Count;
        }
        return false;
    }

  private:
    QEvent::Type Type;
};

// The start-up window (diagram 785 x 200, six relays, 1800 s across: about 2.3 s a pixel) on
// both boards, shown and settled, so Start and End are enabled. Mouse events go to the
// window, as the window system would send them; PS1's band is y 19..37, its fall line at x 7.
class EdgeDragTest : public WindowTest {
  protected:
    void SetUp() override {
        AddBothBoards();
        MakeForm();
        Form->show();
        SettlePlan();
        QCoreApplication::processEvents();
        ASSERT_TRUE(C().GoButton->isEnabled());
        Registry.WriteLog.clear();
        // The pointer starts where no test presses: Qt sends a press at the pointer's last
        // place, which an earlier test may have left anywhere, without the move before it.
        Move(780, 5);
    }

    QWindow* Window() const { return Form->windowHandle(); }
    void Press(int x, int y, Qt::MouseButton button = Qt::LeftButton) const {
        QTest::mousePress(Window(), button, {}, QPoint(x, y));
    }
    void Move(int x, int y) const { QTest::mouseMove(Window(), QPoint(x, y)); }
    void Release(int x, int y, Qt::MouseButton button = Qt::LeftButton) const {
        QTest::mouseRelease(Window(), button, {}, QPoint(x, y));
    }

    TDiagramWidget& Diagram() const { return F().DiagramWidget(); }
    Qt::CursorShape Cursor() const { return Diagram().cursor().shape(); }
    bool StartAndEndEnabled() const {
        EXPECT_EQ(C().GoButton->isEnabled(), C().StopButton->isEnabled());
        return C().GoButton->isEnabled();
    }
    TSecs Ons() const {
        TSecs secs;
        for (int i = 0; i < F().Settings().PSCount; ++i) {
            secs.push_back(F().Settings().Plan[i].On);
        }
        return secs;
    }
    TSecs Offs() const {
        TSecs secs;
        for (int i = 0; i < F().Settings().PSCount; ++i) {
            secs.push_back(F().Settings().Plan[i].Off);
        }
        return secs;
    }
    // The stored times of the relays in use, rise lines then fall lines.
    TSecs Stored() const {
        TSecs secs;
        for (const char* edge : {".On", ".Off"}) {
            for (int i = 0; i < F().Settings().PSCount; ++i) {
                secs.push_back(
                    Registry.Integer("PS" + std::to_string(i + 1) + edge).value_or(INT32_MIN));
            }
        }
        return secs;
    }
    TSecs Held() const {
        TSecs secs = Ons();
        const TSecs offs = Offs();
        secs.insert(secs.end(), offs.begin(), offs.end());
        return secs;
    }
    // The diagram's background, where no line or text is drawn.
    int32_t Background() const {
        QCoreApplication::processEvents();
        return const_cast<TDiagramView&>(F().Diagram()).DiagramBitmap.GetPixel(780, 5);
    }
    // A mouse event the test's mouse cannot make: straight to the diagram.
    void Send(QEvent::Type type, int x, int y, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent event(type, QPointF(x, y), Diagram().mapToGlobal(QPointF(x, y)), button, held,
                          {});
        QCoreApplication::sendEvent(&Diagram(), &event);
    }
};

TEST_F(EdgeDragTest, APressOnALineGrabsItUntilTheRelease) {
    Press(5, 30);
    EXPECT_TRUE(Diagram().Dragging());
    EXPECT_EQ(Diagram().DragEdge(), peFall);
    EXPECT_EQ(Diagram().DragRelay(), 0);
    EXPECT_EQ(Diagram().DragGrabX(), -2);
    EXPECT_EQ(Cursor(), Qt::SizeHorCursor);
    EXPECT_FALSE(StartAndEndEnabled());
    Release(5, 30);
    EXPECT_FALSE(Diagram().Dragging());
    EXPECT_TRUE(StartAndEndEnabled());
    EXPECT_EQ(Offs(), (TSecs{16, 15, 14, 13, 12, 11})) << "grabbed, never moved";
    EXPECT_FALSE(F().Settings().SettingsDirty);
    EXPECT_TRUE(Registry.WriteLog.empty());

    Press(2, 30);
    EXPECT_EQ(Diagram().DragEdge(), peRise);
    EXPECT_EQ(Diagram().DragGrabX(), 2);
    Release(2, 30);
}

TEST_F(EdgeDragTest, Relay0FallLineInwardPullsEveryRelayBelowAlong) {
    Press(5, 30);
    Move(3, 30);  // 11 s
    EXPECT_EQ(Offs(), (TSecs{11, 10, 9, 8, 7, 6}));
    EXPECT_EQ(Ons(), (TSecs{0, 1, 2, 3, 4, 5}));
    Move(9, 30);  // 25 s: the relays below stay where they were pulled
    EXPECT_EQ(Offs(), (TSecs{25, 10, 9, 8, 7, 6}));
    EXPECT_TRUE(Registry.WriteLog.empty()) << "nothing is saved during the drag";
    Release(9, 30);
    EXPECT_FALSE(Timers.CorrectDragTime().Enabled());
    EXPECT_TRUE(StartAndEndEnabled());
    EXPECT_FALSE(F().Settings().SettingsDirty);
    EXPECT_EQ(Stored(), (TSecs{0, 1, 2, 3, 4, 5, 25, 10, 9, 8, 7, 6}));
}

TEST_F(EdgeDragTest, RiseLineDraggedRightIsInvalidUntilTheCorrectionAfterTheRelease) {
    Press(1, 30);
    Move(5, 30);  // 9 s
    EXPECT_EQ(Ons(), (TSecs{9, 10, 11, 12, 13, 14}));
    EXPECT_EQ(Offs(), (TSecs{20, 19, 18, 17, 16, 15}));
    EXPECT_EQ(Background(), 0x100000);
    Timers.CorrectDragTime().Fire();  // a late tick of the stopped timer
    EXPECT_EQ(Ons(), (TSecs{9, 10, 11, 12, 13, 14})) << "no correction under the mouse";
    Release(5, 30);
    EXPECT_TRUE(Timers.CorrectDragTime().Enabled());
    EXPECT_FALSE(StartAndEndEnabled());
    EXPECT_TRUE(Registry.WriteLog.empty());
    TSecs firstOn;
    while (Timers.CorrectDragTime().Enabled() && firstOn.size() < 10) {
        Timers.CorrectDragTime().Fire();
        firstOn.push_back(F().Settings().Plan[0].On);
    }
    EXPECT_EQ(firstOn, (TSecs{4, 2, 1, 0}));
    EXPECT_EQ(Held(), (TSecs{0, 1, 2, 3, 4, 5, 11, 10, 9, 8, 7, 6}));
    EXPECT_EQ(Stored(), Held());
    EXPECT_TRUE(StartAndEndEnabled());
    EXPECT_EQ(Background(), 0x000000);
}

// Past the cycle's end and before second 0, on the window or off it: after the release and
// the correction the plan is valid, nested and saved.
TEST_F(EdgeDragTest, DragsPastEitherEndEndValidAndSaved) {
    struct TCase {
        const char* What;
        QPoint Grab;
        int ToX;
        TSecs Settled;  // rise lines, then fall lines
    };
    const TCase cases[] = {
        {"PS1's fall line off the window's right edge",
         {5, 30},
         900,
         {0, 1, 2, 3, 4, 5, 300, 10, 9, 8, 7, 6}},
        {"PS6's rise line off the left edge",
         {2, 159},
         -50,
         {0, 1, 2, 3, 4, 5, 136, 135, 134, 133, 132, 131}},
    };
    for (const TCase& c : cases) {
        Form.reset();
        Registry = TMemoryRegistryStore();  // each from the default plan
        MakeForm();
        Form->show();
        SettlePlan();
        Press(c.Grab.x(), c.Grab.y());
        ASSERT_TRUE(Diagram().Dragging()) << c.What;
        Move(c.ToX, c.Grab.y());
        Release(c.ToX, c.Grab.y());
        SettlePlan();
        EXPECT_EQ(F().Settings().PlanState(), psValid) << c.What;
        EXPECT_EQ(Held(), c.Settled) << c.What;
        EXPECT_EQ(Stored(), c.Settled) << c.What;
        EXPECT_TRUE(StartAndEndEnabled()) << c.What;
    }
}

TEST_F(EdgeDragTest, AMoveToTheSameSecondRequestsNoRepaint) {
    TEventCounter paints(Diagram(), QEvent::Paint);
    Press(5, 30);
    Move(3, 30);
    QCoreApplication::processEvents();
    EXPECT_EQ(paints.Count, 1);
    F().Settings().SettingsDirty = false;
    Move(3, 35);  // the same x: the same second
    QCoreApplication::processEvents();
    EXPECT_EQ(paints.Count, 1);
    EXPECT_FALSE(F().Settings().SettingsDirty);
    EXPECT_FALSE(F().Diagram().DiagramDirty);
    Move(4, 35);  // the next pixel is the next second but two
    QCoreApplication::processEvents();
    EXPECT_EQ(paints.Count, 2);
    EXPECT_TRUE(F().Settings().SettingsDirty);
    Release(4, 35);
}

TEST_F(EdgeDragTest, AHeldMoveOntoALineGrabsItAndOnlyTheNextMoveDrags) {
    Press(4, 30);  // between the lines
    EXPECT_FALSE(Diagram().Dragging());
    Move(5, 30);
    EXPECT_TRUE(Diagram().Dragging());
    EXPECT_EQ(Diagram().DragGrabX(), -2);
    EXPECT_EQ(Offs()[0], 16);
    Move(3, 30);
    EXPECT_EQ(Offs()[0], 11);
    Release(3, 30);
}

TEST_F(EdgeDragTest, GrabAttemptsStopTheCorrectionButTheRightButtonDoesNothing) {
    F().Settings().ViewSpanSecs = 1700;  // settling: the correction runs
    F().CheckPlan();
    ASSERT_TRUE(Timers.CorrectDragTime().Enabled());
    Press(5, 30, Qt::RightButton);
    EXPECT_FALSE(Diagram().Dragging());
    EXPECT_TRUE(Timers.CorrectDragTime().Enabled());
    Move(1, 30);
    Release(1, 30, Qt::RightButton);
    EXPECT_EQ(Held(), (TSecs{0, 1, 2, 3, 4, 5, 16, 15, 14, 13, 12, 11}));
    EXPECT_TRUE(Timers.CorrectDragTime().Enabled());

    Press(4, 30);  // misses every line
    EXPECT_FALSE(Diagram().Dragging());
    EXPECT_FALSE(Timers.CorrectDragTime().Enabled());
    Release(4, 30);
    EXPECT_FALSE(Timers.CorrectDragTime().Enabled()) << "only the next plan check restarts it";
    F().CheckPlan();
    EXPECT_TRUE(Timers.CorrectDragTime().Enabled());
}

TEST_F(EdgeDragTest, ReleasingAnyButtonEndsTheDrag) {
    Press(5, 30);
    Press(5, 30, Qt::RightButton);
    EXPECT_TRUE(Diagram().Dragging());
    Release(5, 30, Qt::RightButton);
    EXPECT_FALSE(Diagram().Dragging());
    EXPECT_TRUE(StartAndEndEnabled());
    Move(3, 30);  // still held, but it grabs nothing there
    EXPECT_FALSE(Diagram().Dragging());
    EXPECT_EQ(Offs()[0], 16);
    Release(3, 30);
}

TEST_F(EdgeDragTest, AMoveWithoutTheLeftButtonEndsTheDragWithoutAStep) {
    Press(5, 30);
    Send(QEvent::MouseMove, 3, 30, Qt::NoButton, Qt::NoButton);  // its release went elsewhere
    EXPECT_FALSE(Diagram().Dragging());
    EXPECT_TRUE(StartAndEndEnabled());
    EXPECT_EQ(Offs()[0], 16);
    EXPECT_EQ(Cursor(), Qt::ArrowCursor);
    Release(3, 30);
}

TEST_F(EdgeDragTest, ANewLeftPressEndsTheDragAndGrabsAgain) {
    Press(5, 30);
    Send(QEvent::MouseButtonPress, 2, 30, Qt::LeftButton, Qt::LeftButton);
    EXPECT_TRUE(Diagram().Dragging());
    EXPECT_EQ(Diagram().DragEdge(), peRise);
    EXPECT_EQ(Diagram().DragGrabX(), 2);
    Release(5, 30);
}

TEST_F(EdgeDragTest, HoverShowsTheResizeCursorOverALineSetOnlyWhenItChanges) {
    TEventCounter changes(Diagram(), QEvent::CursorChange);
    Move(20, 30);
    EXPECT_EQ(Cursor(), Qt::ArrowCursor);
    EXPECT_EQ(changes.Count, 0);
    Move(5, 30);
    EXPECT_EQ(Cursor(), Qt::SizeHorCursor);
    Move(6, 30);
    Move(9, 30);
    EXPECT_EQ(Cursor(), Qt::SizeHorCursor);
    EXPECT_EQ(changes.Count, 1);
    Move(10, 30);
    Move(12, 30);
    EXPECT_EQ(Cursor(), Qt::ArrowCursor);
    EXPECT_EQ(changes.Count, 2);
    Move(9, 40);  // the gap below PS1's band
    EXPECT_EQ(Cursor(), Qt::ArrowCursor);
}

TEST_F(EdgeDragTest, NothingDuringARun) {
    Move(5, 30);
    ASSERT_EQ(Cursor(), Qt::SizeHorCursor);
    C().GoButton->click();
    ASSERT_TRUE(Timers.TestTime().Enabled());
    EXPECT_EQ(Cursor(), Qt::ArrowCursor) << "a run starts with the arrow";
    Move(6, 30);
    Press(5, 30);
    Move(3, 30);
    EXPECT_FALSE(Diagram().Dragging());
    Release(3, 30);
    EXPECT_EQ(Cursor(), Qt::ArrowCursor);
    EXPECT_EQ(Held(), (TSecs{0, 1, 2, 3, 4, 5, 16, 15, 14, 13, 12, 11}));
    EXPECT_FALSE(Timers.CorrectDragTime().Enabled());
}

}  // namespace
}  // namespace quillon
