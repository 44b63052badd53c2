#pragma once

#include <functional>
#include <memory>

#include "platform/Timer.h"

namespace quillon {

// A precise Qt timer, the programs' timers.
std::unique_ptr<TTimer> MakeQtTimer(int intervalMs, std::function<void()> onTimer);

}  // namespace quillon
