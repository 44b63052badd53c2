/*
 * Works out the main window's size and corner at start, and which values to store for it later.
 * PlaceWindow turns stored values into a placement; PlaceToSave takes the same two again, so that
 * it can tell what the operator changed from what a screen forced.
 */
#include "app/WindowPlacement.h"

#include <algorithm>

#include "app/MainFormControls.h"

namespace quillon {

namespace {

// The least side that shows the panel: the window's minimum width and the panel's height.
constexpr int32_t kLeastWidth = kClientWidth;
constexpr int32_t kLeastHeight = kControlPanelHeight;

bool Usable(std::optional<int32_t> stored, int32_t least) {
    return stored && *stored >= least;
}

// A side never ends below its least, even on a screen smaller still.
int32_t HeldSide(std::optional<int32_t> stored, int32_t least, int32_t start, int32_t area) {
    if (!Usable(stored, least)) {
        return start;
    }
    // With a least of 800, a stored 1200 becomes 1000 on an area 1000 wide, but 800 on one 700
    // wide.
    return std::min(*stored, std::max(area, least));
}

QSize HeldSize(const TStoredPlace& stored, const QRect& area) {
    return {HeldSide(stored.ClientWidth, kLeastWidth, kClientWidth, area.width()),
            HeldSide(stored.ClientHeight, kLeastHeight, kClientHeight, area.height())};
}

}  // namespace

TWindowPlacement PlaceWindow(const TStoredPlace& stored, const QList<QRect>& areas) {
    if (stored.Left && stored.Top) {
        const QPoint corner(*stored.Left, *stored.Top);
        for (const QRect& area : areas) {
            if (area.contains(corner)) {
                const QSize size = HeldSize(stored, area);
                if (area.contains(QRect(corner, size))) {
                    return {size, corner};
                }
                // The corner's screen is found but the window would stick out, as a width of 1000
                // from 1500 does on an area of 1920. No other screen is tried, and the size is
                // held afresh to the primary one.
                break;
            }
        }
    }
    const QRect primary = areas.isEmpty() ? QRect() : areas.front();
    const QSize size = HeldSize(stored, primary);
    // Centre less centre: an area of 1920 by 1040 at 0,0 and a size of 1000 by 600 give the corner
    // 460,220.
    return {size, primary.center() - QRect(QPoint(), size).center()};
}

TWindowPlace PlaceToSave(const TStoredPlace& stored, const TWindowPlacement& given,
                         QSize clientSize, QPoint position) {
    TWindowPlace place{clientSize.width(), clientSize.height(), position.x(), position.y()};
    // Both sides are compared together: a change of the width alone stores the current height too.
    if (clientSize == given.ClientSize) {
        if (Usable(stored.ClientWidth, kLeastWidth)) {
            place.ClientWidth = *stored.ClientWidth;
        }
        if (Usable(stored.ClientHeight, kLeastHeight)) {
            place.ClientHeight = *stored.ClientHeight;
        }
    }
    if (position == given.Position && stored.Left && stored.Top) {
        place.Left = *stored.Left;
        place.Top = *stored.Top;
    }
    return place;
}

}  // namespace quillon
