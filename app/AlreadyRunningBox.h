#pragma once

#include <QMessageBox>
#include <memory>

namespace quillon {

// The message a second copy shows before it ends: a warning without an owner window.
std::unique_ptr<QMessageBox> MakeAlreadyRunningBox();

}  // namespace quillon
