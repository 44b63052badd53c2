/*
 * Scores candidate corners by how much of the window they would hide and returns the one that
 * hides least. PlaceBeside passes each candidate through PullOntoScreen before Cover measures it,
 * so the score belongs to the final position. Nothing is kept between calls.
 */
#include "ui/ToolWindowPlacement.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace quillon {

QPoint PullOntoScreen(QPoint at, const QSize& tool, const QRect& screen) {
    // QRect's right() is left() + width() - 1, hence the + 1: on a screen 1920 wide from 0, a tool
    // 300 wide asked to stand at 1800 goes to 1620. The outer max wins when the tool is too wide.
    const int left = std::max(screen.left(), std::min(at.x(), screen.right() + 1 - tool.width()));
    const int top = std::max(screen.top(), std::min(at.y(), screen.bottom() + 1 - tool.height()));
    return {left, top};
}

static int64_t Cover(const QRect& window, QPoint at, const QSize& tool) {
    const QRect common = window.intersected(QRect(at, tool));
    return common.isEmpty() ? 0 : int64_t{common.width()} * common.height();
}

QPoint PlaceBeside(const QRect& window, const QSize& tool, const QRect& screen) {
    const std::array<QPoint, 4> tries = {
        QPoint(window.right() + 1, window.top()),
        QPoint(window.left() - tool.width(), window.top()),
        QPoint(screen.right() + 1 - tool.width(), screen.top()),
        screen.topLeft(),
    };
    QPoint best;
    int64_t bestCover = INT64_MAX;
    for (const QPoint& at : tries) {
        const QPoint onScreen = PullOntoScreen(at, tool, screen);
        const int64_t cover = Cover(window, onScreen, tool);
        // Strictly less, so a tie keeps the earlier candidate.
        if (cover < bestCover) {
            best = onScreen;
            bestCover = cover;
        }
    }
    return best;
}

}  // namespace quillon
