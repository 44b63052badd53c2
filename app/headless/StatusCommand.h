#pragma once

#include "app/headless/CommandPlace.h"

namespace quillon {

// quillon-run status: the journal's run, and whether the copy that runs it still does, on
// standard output as a line or as one JSON object; the code to exit with.
int Status(const TCommandPlace& Place, bool Json);

}  // namespace quillon
