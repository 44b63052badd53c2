/*
 * Asks for a plan file with Qt's standard dialogs, one for saving and one for opening, and returns
 * the chosen path as UTF-8 text.
 */
#include "app/PlanFileDialog.h"

#include <QFileDialog>

namespace quillon {

std::string ChoosePlanFileWithDialog(QWidget* Parent, bool Save) {
    const QString Filter = QStringLiteral("Plan files (*.json);;All files (*)");
    const QString File = Save
                             ? QFileDialog::getSaveFileName(Parent, QStringLiteral("Save the plan"),
                                                            QStringLiteral("plan.json"), Filter)
                             : QFileDialog::getOpenFileName(Parent, QStringLiteral("Open a plan"),
                                                            QString(), Filter);
    // A cancelled dialog gives a null QString, which becomes the empty string that callers take as
    // a cancel.
    return File.toStdString();
}

}  // namespace quillon
