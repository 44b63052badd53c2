/*
 * Gives a window an F1 key that builds a fresh message box on each press, filled with the
 * program's version and that of the Qt it runs with, and shows it without blocking.
 */
#include "app/AboutBox.h"

#include <QMessageBox>
#include <QShortcut>
#include <QWidget>

#include "app/ProgramVersion.h"

namespace quillon {

void AddAboutKey(QWidget& window) {
    auto* key = new QShortcut(QKeySequence(Qt::Key_F1), &window);
    // The window is also the connection's context, so the captured reference is not used after the
    // window is gone.
    QObject::connect(key, &QShortcut::activated, &window, [&window] {
        // Window-modal: while it shows, the window takes no second F1.
        auto* box = new QMessageBox(
            QMessageBox::NoIcon, QStringLiteral("About Vandrel Quillon 6"),
            QStringLiteral("<p><b>Vandrel Quillon 6</b><br>Version %1</p>"
                           "<p>A bench test controller for power-switching relays.</p>"
                           "<p>Qt %2</p>")
                .arg(QString::fromLatin1(kProgramVersion), QString::fromLatin1(qVersion())),
            QMessageBox::Ok, &window);
        // open() returns at once, so the box deletes itself when closed; otherwise each F1 would
        // leave another child on the window.
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setIconPixmap(window.windowIcon().pixmap(64));
        box->open();
    });
}

}  // namespace quillon
