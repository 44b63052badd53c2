/*
 * Beeps and shows modal message boxes titled with the application's name. A box holds up its
 * caller until it is closed, while its own event loop goes on handling events.
 */
#include "app/QtUserFeedback.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace quillon {

void TQtUserFeedback::Beep() {
    QApplication::beep();
}

void TQtUserFeedback::ShowError(const std::string& text) {
    QMessageBox::critical(nullptr, QApplication::applicationName(), QString::fromStdString(text));
}

bool TQtUserFeedback::Choose(const std::string& text, const std::string& first,
                             const std::string& second) {
    QMessageBox box(QMessageBox::Question, QApplication::applicationName(),
                    QString::fromStdString(text));
    QPushButton* firstButton =
        box.addButton(QString::fromStdString(first), QMessageBox::AcceptRole);
    box.addButton(QString::fromStdString(second), QMessageBox::RejectRole);
    box.setDefaultButton(firstButton);
    box.exec();
    // Closing the box with Escape counts as the second button, which has the reject role, so the
    // result is false.
    return box.clickedButton() == firstButton;
}

}  // namespace quillon
