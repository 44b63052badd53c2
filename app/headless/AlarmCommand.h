#pragma once

#include "app/headless/CommandPlace.h"

namespace quillon {

// quillon-run alarm test: sends what the alarm queue still holds, as every start does, then a
// test alarm to every place [ALARMS] names, saying per place on standard output whether it went.
// The code to exit with.
int AlarmTest(const TCommandPlace& Place);

}  // namespace quillon
