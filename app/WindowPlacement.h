#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <cstdint>
#include <optional>

#include "model/Settings.h"

namespace quillon {

// The window's size and place as the settings store holds them; what is absent there is
// absent here.
struct TStoredPlace {
    std::optional<int32_t> ClientWidth;
    std::optional<int32_t> ClientHeight;
    std::optional<int32_t> Left;
    std::optional<int32_t> Top;
};

// The client size and the top-left corner the window takes.
struct TWindowPlacement {
    QSize ClientSize;
    QPoint Position;
};

// Where the window goes among the screens' available areas (the primary screen's first).
// Each stored side is held to the area of the screen the window goes to; one too small to
// show the control panel gives the start size, as does a side not stored. The stored place
// is kept when the whole window lies on one screen there; otherwise, and when no place is
// stored, the window is centred on the primary screen, its designed place.
TWindowPlacement PlaceWindow(const TStoredPlace& stored, const QList<QRect>& areas);

// What the full save keeps of the window's place. While the window keeps the size, or the
// corner, that PlaceWindow gave it, the stored values are saved again: a smaller screen, or
// one that is gone, must not overwrite what was kept for another. Once the operator resizes
// the window its size is saved, once they move it its corner. A stored side too small to show
// the control panel is not kept.
TWindowPlace PlaceToSave(const TStoredPlace& stored, const TWindowPlacement& given,
                         QSize clientSize, QPoint position);

}  // namespace quillon
