#pragma once

#include <functional>
#include <string>

class QWidget;

namespace quillon {

// Asks for a plan file, to save to (Save) or to open, over Parent; empty when cancelled.
using TPlanFileChooser = std::function<std::string(QWidget* Parent, bool Save)>;

// The standard file dialogs, for plan files (*.json).
std::string ChoosePlanFileWithDialog(QWidget* Parent, bool Save);

}  // namespace quillon
