#pragma once

#include "app/headless/CommandPlace.h"
#include "app/headless/RunArguments.h"

class QCoreApplication;

namespace quillon {

// quillon-run start: a run of the stored plan, as Request changes it for this run, or the
// journal's interrupted run gone on with, taken to its end on App's event loop and shown on the
// console; a run that ended before without its report gets it first. The code to exit with.
int StartRun(QCoreApplication& App, TCommandPlace& Place, const TRunRequest& Request);

}  // namespace quillon
