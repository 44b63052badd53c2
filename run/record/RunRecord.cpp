/*
 * Maps each event kind to the fixed text that stands for it in the record. EventJson stores this
 * text and ReadEventJson finds the kind again by comparing against it, so the texts serve as
 * stored keys as well as labels.
 */
#include "run/record/RunRecord.h"

namespace quillon {

// Each text must differ from the others, because ReadEventJson takes the first kind whose text
// matches. Changing one makes events stored under the old text unreadable: they end in the fault
// "is no event".
const char* EventName(TRunEventKind kind) {
    switch (kind) {
        case reStarted:
            return "Started";
        case rePaused:
            return "Paused";
        case reResumed:
            return "Resumed";
        case reReset:
            return "Reset";
        case reEndedByOperator:
            return "Ended by operator";
        case reEndedByTime:
            return "Ended by time";
        case reHalted:
            return "Halted";
        case reRelaysOpened:
            return "Relays opened";
        case reDeviceError:
            return "Device error";
        case reDeviceOK:
            return "Device OK";
        case reLogError:
            return "Log error";
        case reLogResumed:
            return "Log resumed";
        case reTare:
            return "Tare";
        case reSettingsSaved:
            return "Settings saved";
        case reProgramEnded:
            return "Program ended during a run";
        case reInterrupted:
            return "Interrupted";
        case reResumedAfterInterruption:
            return "Resumed after interruption";
        case reInterruptedDiscarded:
            return "Interrupted run discarded";
        case reReportWritten:
            return "Report written";
        case reEndedAtHalt:
            return "Ended at halt";
        case rePlanNotCarriedOut:
            return "Plan not carried out";
        case reRelaysMayBeClosed:
            return "Relays may be closed";
        case reLabLinkLost:
            return "Lab link lost";
        case reLabLinkBack:
            return "Lab link back";
        case reLabCommand:
            return "Lab command";
        case reAlarmSent:
            return "Alarm sent";
        case reAlarmFailed:
            return "Alarm failed";
        case reStoreError:
            return "Store error";
    }
    // Reached only by a value that is none of the kinds above. Without a default case, a compiler
    // can warn when a new kind has no text here.
    return "";
}

}  // namespace quillon
