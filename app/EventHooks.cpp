/*
 * Turns Qt's event filters into plain callbacks: OnFocusLeft and OnArrowKeys each put a TEventHook
 * on a widget, with a lambda that picks out the events it wants and answers whether they stop
 * there. The widget is also the hook's parent, so the hook is deleted with it and no pointer is
 * kept.
 */
#include "app/EventHooks.h"

#include <QFocusEvent>
#include <QKeyEvent>

namespace quillon {

TEventHook::TEventHook(QObject* watched, std::function<bool(QEvent*)> hook, QObject* parent)
    : QObject(parent), Hook_(std::move(hook)) {
    watched->installEventFilter(this);
}

namespace {

// The cast holds only for key events, so callers test the event type first; a ShortcutOverride is
// a QKeyEvent too.
bool IsArrowKey(const QEvent* event) {
    const int key = static_cast<const QKeyEvent*>(event)->key();
    return key == Qt::Key_Up || key == Qt::Key_Down;
}

}  // namespace

void OnFocusLeft(QWidget* widget, std::function<void()> onExit) {
    new TEventHook(
        widget,
        [onExit = std::move(onExit)](QEvent* event) {
            if (event->type() == QEvent::FocusOut) {
                const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
                if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
                    reason != Qt::MenuBarFocusReason) {
                    onExit();
                }
            }
            // The widget still needs its own FocusOut, to end its editing state.
            return false;
        },
        widget);
}

void OnArrowKeys(QWidget* widget, std::function<void(int& key)> onKeyDown) {
    new TEventHook(
        widget,
        [onKeyDown = std::move(onKeyDown)](QEvent* event) {
            if (event->type() == QEvent::ShortcutOverride && IsArrowKey(event)) {
                // Claimed here, so the key press itself comes to the filter below.
                event->accept();
                return true;
            }
            if (event->type() == QEvent::KeyPress && IsArrowKey(event)) {
                int key = static_cast<QKeyEvent*>(event)->key();
                onKeyDown(key);
                // A key the routine left unchanged goes on to the widget.
                return key == 0;
            }
            return false;
        },
        widget);
}

}  // namespace quillon
