#pragma once

#include <QWidget>
#include <functional>

namespace quillon {

// Runs onExit when the focus leaves widget for another control of the window; the window
// itself losing the focus to another program or a popup is no exit.
void OnFocusLeft(QWidget* widget, std::function<void()> onExit);

// Hands Up and Down to onKeyDown before widget or a shortcut sees them. onKeyDown sets the
// key to 0 to consume it.
void OnArrowKeys(QWidget* widget, std::function<void(int& key)> onKeyDown);

}  // namespace quillon
