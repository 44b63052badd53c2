/*
 * Words the lock failure and wraps a text in an error box as separate steps, so the text can also
 * be used without a box; neither step shows anything.
 */
#include "app/LockFailureBox.h"

namespace quillon {

std::string LockFailureText(const std::string& place, const std::string& systemText) {
    // For place "/tmp" and reason "Permission denied" it ends "in /tmp: Permission denied."
    return "Quillon_6 cannot tell whether another copy is running: its lock cannot be made "
           "in " +
           place + ": " + systemText + ".";
}

std::unique_ptr<QMessageBox> MakeLockFailureBox(const std::string& text) {
    return std::make_unique<QMessageBox>(QMessageBox::Critical, QStringLiteral("Quillon_6"),
                                         QString::fromStdString(text), QMessageBox::Ok);
}

}  // namespace quillon
