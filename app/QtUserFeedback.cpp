#include "app/QtUserFeedback.h"

#include <QApplication>
#include <QMessageBox>

namespace quillon {

void TQtUserFeedback::Beep() {
    QApplication::beep();
}

void TQtUserFeedback::ShowError(const std::string& text) {
    QMessageBox::critical(nullptr, QApplication::applicationName(), QString::fromStdString(text));
}

}  // namespace quillon
