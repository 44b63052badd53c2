#include "app/WindowPlacement.h"

#include <algorithm>

#include "app/MainFormControls.h"

namespace quillon {

namespace {

// A side never ends below the least that shows the panel, even on a screen smaller still:
// the window's minimum width and the panel's height.
int32_t HeldSide(std::optional<int32_t> stored, int32_t least, int32_t start, int32_t area) {
    if (!stored || *stored < least) {
        return start;
    }
    return std::min(*stored, std::max(area, least));
}

QSize HeldSize(const TStoredPlace& stored, const QRect& area) {
    return {HeldSide(stored.ClientWidth, kClientWidth, kClientWidth, area.width()),
            HeldSide(stored.ClientHeight, kControlPanelHeight, kClientHeight, area.height())};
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
                break;
            }
        }
    }
    const QRect primary = areas.isEmpty() ? QRect() : areas.front();
    const QSize size = HeldSize(stored, primary);
    return {size, primary.center() - QRect(QPoint(), size).center()};
}

}  // namespace quillon
