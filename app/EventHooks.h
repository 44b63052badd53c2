#pragma once

#include <QObject>
#include <QWidget>
#include <functional>

class QEvent;

namespace quillon {

// Hands the events of the watched object to a routine before the object sees them; true from
// the routine consumes the event. A parent owns it, or whoever made it.
class TEventHook final : public QObject {
  public:
    TEventHook(QObject* watched, std::function<bool(QEvent*)> hook, QObject* parent = nullptr);

  protected:
    bool eventFilter(QObject*, QEvent* event) override { return Hook_(event); }

  private:
    std::function<bool(QEvent*)> Hook_;
};

// Runs onExit when the focus leaves widget for another control of the window; the window
// itself losing the focus to another program or a popup is no exit.
void OnFocusLeft(QWidget* widget, std::function<void()> onExit);

// Hands Up and Down to onKeyDown before widget or a shortcut sees them. onKeyDown sets the
// key to 0 to consume it.
void OnArrowKeys(QWidget* widget, std::function<void(int& key)> onKeyDown);

}  // namespace quillon
