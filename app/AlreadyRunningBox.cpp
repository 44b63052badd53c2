/*
 * Builds the warning box without showing it: the caller owns it and runs it, and the QApplication
 * must already exist.
 */
#include "app/AlreadyRunningBox.h"

namespace quillon {

std::unique_ptr<QMessageBox> MakeAlreadyRunningBox() {
    return std::make_unique<QMessageBox>(
        QMessageBox::Warning, QStringLiteral("Quillon_6 Running"),
        QStringLiteral("Quillon_6 is already running; please close it before running another. "
                       "(You might need to kill it in Task Manager.)"),
        QMessageBox::Ok);
}

}  // namespace quillon
