/*
 * Checks the arithmetic that places a tool window next to the main one, using plain rectangles and
 * no real windows. PlaceBeside picks a spot from the window, the tool's size and the screen;
 * PullOntoScreen corrects a position that already exists.
 */
#include "ui/ToolWindowPlacement.h"

#include <gtest/gtest.h>

namespace quillon {
namespace {

TEST(PlaceBeside, LeastCoverOfTheWindowFirstInOrder) {
    const QRect fullHD(0, 0, 1920, 1040);
    const QRect small(0, 0, 1280, 1024);
    const QSize tool(575, 370);
    struct TCase {
        const char* Name;
        QRect Window;
        QRect Screen;
        QPoint Expected;
    };
    // On the right the tool starts at 500 + 785 = 1285 and ends at 1860, within 1920. From 1885 it
    // would not fit, so it goes left, to 1100 - 575 = 525. With neither side free its right edge
    // meets the screen's: 1280 - 575 = 705, or 3200 - 575 = 2625 on the shifted screen.
    const TCase cases[] = {
        {"room on the right", QRect(500, 263, 785, 513), fullHD, QPoint(1285, 263)},
        {"room on the left only", QRect(1100, 263, 785, 513), fullHD, QPoint(525, 263)},
        // Centred on a small screen: neither side is free; the top right corner covers a
        // corner of the diagram only.
        {"no room beside", QRect(247, 255, 785, 513), small, QPoint(705, 0)},
        {"window at the top", QRect(247, 0, 785, 513), small, QPoint(705, 0)},
        {"screen not at the origin", QRect(2000, 100, 785, 513), QRect(1920, 0, 1280, 1024),
         QPoint(2625, 0)},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const QPoint at = PlaceBeside(c.Window, tool, c.Screen);
        EXPECT_EQ(at, c.Expected);
        EXPECT_TRUE(c.Screen.contains(QRect(at, tool)));
    }
}

TEST(PlaceBeside, ToolLargerThanTheScreenKeepsItsTopLeftOnIt) {
    const QRect screen(0, 0, 800, 600);
    EXPECT_EQ(PlaceBeside(QRect(0, 0, 785, 513), QSize(900, 700), screen), QPoint(0, 0));
    EXPECT_EQ(PlaceBeside(QRect(0, 0, 785, 513), QSize(900, 700), screen.translated(100, 50)),
              QPoint(100, 50));
}

TEST(PullOntoScreen, MovesOnlyAsFarAsItTakes) {
    const QRect screen(0, 0, 1280, 1024);
    const QSize tool(623, 367);
    EXPECT_EQ(PullOntoScreen(QPoint(100, 60), tool, screen), QPoint(100, 60));
    // 705 + 623 is 48 pixels past the right edge, so x drops by 48 to 657.
    EXPECT_EQ(PullOntoScreen(QPoint(705, 0), tool, screen), QPoint(657, 0));
    EXPECT_EQ(PullOntoScreen(QPoint(-40, 900), tool, screen), QPoint(0, 657));
    EXPECT_EQ(PullOntoScreen(QPoint(30, 40), QSize(1400, 1100), screen), QPoint(0, 0));
}

}  // namespace
}  // namespace quillon
