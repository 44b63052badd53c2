#include "platform/ResumeRequests.h"

namespace quillon {

// Windows has no such signal: a halted run there waits for Ctrl-C.
TResumeRequests::TResumeRequests() = default;

TResumeRequests::~TResumeRequests() = default;

bool TResumeRequests::Take() {
    return false;
}

}  // namespace quillon
