#pragma once

#include <QMessageBox>
#include <memory>
#include <string>

namespace quillon {

// The message a second copy shows before it ends: a warning without an owner window, with
// which lock refused it (a line of app/CopyLocks.h) in its details.
std::unique_ptr<QMessageBox> MakeAlreadyRunningBox(const std::string& refusal);

}  // namespace quillon
