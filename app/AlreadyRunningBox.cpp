/*
 * Builds the warning box for a second copy and leaves showing it to the caller.
 */
#include "app/AlreadyRunningBox.h"

namespace quillon {

std::unique_ptr<QMessageBox> MakeAlreadyRunningBox(const std::string& refusal) {
    auto box = std::make_unique<QMessageBox>(
        QMessageBox::Warning, QStringLiteral("Quillon_6 Running"),
        QStringLiteral("Quillon_6 is already running; please close it before running another. "
                       "(You might need to kill it in Task Manager.)"),
        QMessageBox::Ok);
    QString details = QString::fromStdString(refusal);
    // An empty refusal has no first letter to raise; otherwise "lock held" is shown as "Lock
    // held."
    if (!details.isEmpty()) {
        details[0] = details[0].toUpper();
        box->setInformativeText(details + QLatin1Char('.'));
    }
    return box;
}

}  // namespace quillon
