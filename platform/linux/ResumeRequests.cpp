#include "platform/ResumeRequests.h"

#include <signal.h>

#include "platform/linux/SignalPipe.h"

namespace quillon {

namespace {

constexpr int kSignals[] = {SIGUSR1};

}  // namespace

TResumeRequests::TResumeRequests() {
    CatchSignals(kSignals, Read_, Write_);
}

TResumeRequests::~TResumeRequests() {
    ReleaseSignals(kSignals, Read_, Write_);
}

bool TResumeRequests::Take() {
    bool Came = false;
    while (TakeSignal(Read_)) {
        Came = true;
    }
    return Came;
}

}  // namespace quillon
