#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace quillon {

// Where a tool window of the given size first opens: on the screen, covering as little of the
// main window as it can, and never its bottom by choice, where the controls are. Tried in
// order, the first of the least cover wins: right of the window, left of it, then the screen's
// top right and top left corners; each pulled onto the screen as far as the tool fits.
QPoint PlaceBeside(const QRect& window, const QSize& tool, const QRect& screen);

// The top left corner at, moved as little as it takes to bring the tool onto the screen; one
// larger than the screen keeps its top left corner on it.
QPoint PullOntoScreen(QPoint at, const QSize& tool, const QRect& screen);

}  // namespace quillon
