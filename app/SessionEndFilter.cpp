/*
 * Looks for the session's end among native Windows messages and passes its reason to OnEnd_.
 */
#include "app/SessionEndFilter.h"

#include <QByteArray>

#include "platform/EndRequests.h"

namespace quillon {

bool TSessionEndFilter::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType == QByteArrayLiteral("windows_generic_MSG")) {
        if (const std::optional<std::string> reason = SessionEndOf(message)) {
            OnEnd_(*reason);
        }
    }
    // Not consumed, so Qt still handles the message.
    return false;
}

}  // namespace quillon
