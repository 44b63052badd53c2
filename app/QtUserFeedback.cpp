/*
 * Puts errors and two-way questions to the user in modal Qt message boxes. A question runs its own
 * event loop, and while it does, Asking_ points at the box so that code run from that loop can
 * withdraw it.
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

TChoice TQtUserFeedback::Choose(const std::string& text, const std::string& first,
                                const std::string& second) {
    // The box lives on the stack, so Asking_ must be cleared before this method returns.
    QMessageBox box(QMessageBox::Question, QApplication::applicationName(),
                    QString::fromStdString(text));
    QPushButton* firstButton =
        box.addButton(QString::fromStdString(first), QMessageBox::AcceptRole);
    QPushButton* secondButton =
        box.addButton(QString::fromStdString(second), QMessageBox::RejectRole);
    box.setDefaultButton(firstButton);
    Asking_ = &box;
    box.exec();
    Asking_ = nullptr;
    // Escape picks the only reject button and so counts as the second choice. A withdrawn box has
    // no clicked button and matches neither.
    return box.clickedButton() == firstButton    ? chFirst
           : box.clickedButton() == secondButton ? chSecond
                                                 : chWithdrawn;
}

void TQtUserFeedback::WithdrawQuestion() {
    if (Asking_ != nullptr) {
        Asking_->done(QMessageBox::Cancel);
    }
}

}  // namespace quillon
