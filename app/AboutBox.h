#pragma once

class QWidget;

namespace quillon {

// F1 in the window opens the About box over it: the program's name, version and icon.
void AddAboutKey(QWidget& window);

}  // namespace quillon
