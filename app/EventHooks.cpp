#include "app/EventHooks.h"

#include <QFocusEvent>
#include <QKeyEvent>

namespace quillon {

namespace {

// An event filter owned by the widget it watches; true from the hook consumes the event.
class TEventHook final : public QObject {
  public:
    TEventHook(QWidget* widget, std::function<bool(QEvent*)> hook)
        : QObject(widget), Hook(std::move(hook)) {
        widget->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject*, QEvent* event) override { return Hook(event); }

  private:
    std::function<bool(QEvent*)> Hook;
};

bool IsArrowKey(const QEvent* event) {
    const int key = static_cast<const QKeyEvent*>(event)->key();
    return key == Qt::Key_Up || key == Qt::Key_Down;
}

}  // namespace

void OnFocusLeft(QWidget* widget, std::function<void()> onExit) {
    new TEventHook(widget, [onExit = std::move(onExit)](QEvent* event) {
        if (event->type() == QEvent::FocusOut) {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
                reason != Qt::MenuBarFocusReason) {
                onExit();
            }
        }
        return false;
    });
}

void OnArrowKeys(QWidget* widget, std::function<void(int& key)> onKeyDown) {
    new TEventHook(widget, [onKeyDown = std::move(onKeyDown)](QEvent* event) {
        if (event->type() == QEvent::ShortcutOverride && IsArrowKey(event)) {
            // Claimed here, so the key press itself comes to the filter below.
            event->accept();
            return true;
        }
        if (event->type() == QEvent::KeyPress && IsArrowKey(event)) {
            int key = static_cast<QKeyEvent*>(event)->key();
            onKeyDown(key);
            return key == 0;
        }
        return false;
    });
}

}  // namespace quillon
