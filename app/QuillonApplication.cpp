/*
 * Catches what event handlers throw at the one point where Qt delivers events, and passes the
 * message to the reporter through a queued call.
 */
#include "app/QuillonApplication.h"

#include <exception>

#include "platform/Exceptions.h"

namespace quillon {

TQuillonApplication::TQuillonApplication(int& argc, char** argv) : QApplication(argc, argv) {}

void TQuillonApplication::SetErrorReporter(std::function<void(const std::string&)> reporter) {
    Reporter_ = std::move(reporter);
}

bool TQuillonApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        // ReportLater copies the text, since the exception is gone by the time the queued call
        // runs.
        ReportLater(error.what());
    } catch (...) {
        ReportLater("Unknown error");
    }
    return false;
}

void TQuillonApplication::ReportLater(const std::string& message) {
    // Showing a box from inside the failing handler would re-enter it; Qt aborts on that.
    QMetaObject::invokeMethod(
        this,
        [this, message] {
            // Looked up when the call is delivered; with no reporter set, the message is dropped.
            if (Reporter_) {
                Reporter_(message);
            }
        },
        Qt::QueuedConnection);
}

}  // namespace quillon
