#pragma once

#include <QMessageBox>
#include <memory>
#include <string>

namespace quillon {

// Why this copy cannot start when its single-instance lock cannot be made at all: where the
// lock was to be made and the system's reason.
std::string LockFailureText(const std::string& place, const std::string& systemText);

// The error box with that text, without an owner window.
std::unique_ptr<QMessageBox> MakeLockFailureBox(const std::string& text);

}  // namespace quillon
