/*
 * Turns a bench's stream of run events into the few alarms people should get. Halts, stuck relays
 * and interrupted runs are told at once and remembered, so that a repeat stays silent until some
 * other event resets the memory. A run's end is held back until its report is written, a minute
 * passes or another run begins. Device errors and a lost lab link must last first: an event only
 * updates their state, and one shared judgement, made after such events and on each tick, decides
 * on alarm and all-clear.
 */
#include "alarms/AlarmDecider.h"

#include <utility>

namespace quillon {

namespace {

// How long a run's end waits for its report before it is told without one.
constexpr int64_t kReportWaitMs = 60'000;

TAlarm AlarmOf(TAlarmKind Kind, const TRunEvent& Event, bool Cleared = false) {
    TAlarm Alarm;
    Alarm.Kind = Kind;
    Alarm.Cleared = Cleared;
    Alarm.Raised = Event.Time;
    Alarm.RunSecs = Event.RunSecs;
    Alarm.Relay = Event.Relay;
    Alarm.Detail = Event.Detail;
    return Alarm;
}

bool EndsRun(TRunEventKind Kind) {
    return Kind == reEndedByOperator || Kind == reEndedByTime || Kind == reEndedAtHalt ||
           Kind == reInterruptedDiscarded;
}

// A run begins or goes on: its devices answer, and a halt before is over.
bool BeginsRun(TRunEventKind Kind) {
    return Kind == reStarted || Kind == reResumedAfterInterruption;
}

}  // namespace

TAlarmDecider::TAlarmDecider(const TAlarmSettings& Settings) : Settings_(Settings) {}

std::vector<TAlarm> TAlarmDecider::Event(const TRunEvent& Event, int64_t NowMs) {
    std::vector<TAlarm> Raised;
    // The end still waiting goes out first, so the alarms keep the order of the runs and the new
    // run's report cannot be put to the old one.
    if (BeginsRun(Event.Kind) && RunEnd_) {
        RunEndWithout(Raised);
    }
    if (BeginsRun(Event.Kind) || EndsRun(Event.Kind) || Event.Kind == reResumed ||
        Event.Kind == reReset) {
        HaltsTold_.clear();
    }
    switch (Event.Kind) {
        case reHalted:
            // The set's insert tells whether the relay is new to it: a second halt of the same
            // relay gives false and no alarm. With the kind switched off nothing is remembered.
            if (IsOn(akHalt) && HaltsTold_.insert(Event.Relay).second) {
                TAlarm Alarm = AlarmOf(akHalt, Event);
                const THaltReading Reading = HaltReadingOf(Event.Detail);
                Alarm.Reading = Reading.Reading;
                Alarm.Limits = Reading.Limits;
                Raised.push_back(std::move(Alarm));
            }
            break;
        case reEndedByOperator:
        case reEndedByTime:
        case reEndedAtHalt:
        case reInterruptedDiscarded:
            InterruptedTold_ = false;
            EndedRun(Event, NowMs);
            break;
        case reReportWritten:
            // A report is dropped when no end waits: run-end alarms are off, or the end was
            // already told without it.
            if (RunEnd_) {
                RunEnd_->Report = Event.Detail;
                Raised.push_back(std::move(*RunEnd_));
                RunEnd_.reset();
            }
            break;
        case reInterrupted:
            // The exchange uses up the mark FoundInterrupted left, so just one such event is kept
            // silent; the next is told again.
            if (IsOn(akInterrupted) && !std::exchange(InterruptedTold_, false)) {
                Raised.push_back(AlarmOf(akInterrupted, Event));
            }
            break;
        case reRelaysMayBeClosed:
            if (IsOn(akRelaysStuck) && !RelaysStuckTold_) {
                RelaysStuckTold_ = true;
                Raised.push_back(AlarmOf(akRelaysStuck, Event));
            }
            break;
        case reRelaysOpened:
            // No look at the switch is needed: the flag is set only with the kind on, and an
            // all-clear needs an alarm before it.
            if (RelaysStuckTold_) {
                RelaysStuckTold_ = false;
                Raised.push_back(AlarmOf(akRelaysStuck, Event, true));
            }
            break;
        default:
            break;
    }
    // The states that last: what sets them and what clears them.
    const struct {
        TLasting& State;
        TAlarmKind Kind;
        bool Sets;
        bool Clears;
        int32_t Secs;
    } Lasting[] = {
        {Devices_, akDeviceError, Event.Kind == reDeviceError,
         Event.Kind == reDeviceOK || BeginsRun(Event.Kind), Settings_.DeviceErrorSecs},
        {LabLink_, akLabLink, Event.Kind == reLabLinkLost, Event.Kind == reLabLinkBack,
         Settings_.LabLinkSecs},
    };
    for (const auto& L : Lasting) {
        if (!IsOn(L.Kind) || (!L.Sets && !L.Clears)) {
            continue;
        }
        if (L.Sets) {
            // Since stays at the first event through short recoveries. With 30 s to last, an error
            // at 0 s, an answer at 10 s and an error at 20 s still raise the alarm at 30 s.
            if (!L.State.Since) {
                L.State.Since = NowMs;
                L.State.First = Event;
            }
            L.State.Present = true;
            L.State.Last = Event;
        } else if (L.State.Since && L.State.Present) {
            // Only the first clearing event sets GoneSince; if each further one moved it, steady
            // good answers would put off the all-clear without end.
            L.State.Present = false;
            L.State.GoneSince = NowMs;
            L.State.Last = Event;
            // A run's start tells of its plan; what clears the error is that it could start.
            if (BeginsRun(Event.Kind)) {
                L.State.Last.Detail = "a run started, both boards answering";
            }
        }
        // Judged in the same call, so a wait of 0 s tells at once, without a tick.
        Judge(L.State, L.Kind, L.Secs, NowMs, Event.Time, Raised);
    }
    return Raised;
}

std::vector<TAlarm> TAlarmDecider::FoundInterrupted(const TRunEvent& Event) {
    if (!IsOn(akInterrupted)) {
        return {};
    }
    InterruptedTold_ = true;
    return {AlarmOf(akInterrupted, Event)};
}

std::vector<TAlarm> TAlarmDecider::Tick(int64_t NowMs, const TLocalTime& Now) {
    std::vector<TAlarm> Raised;
    // A kind that is switched off never gets its Since, so Judge returns at once for it.
    Judge(Devices_, akDeviceError, Settings_.DeviceErrorSecs, NowMs, Now, Raised);
    Judge(LabLink_, akLabLink, Settings_.LabLinkSecs, NowMs, Now, Raised);
    if (RunEnd_ && NowMs - RunEndAt_ >= kReportWaitMs) {
        RunEndWithout(Raised);
    }
    return Raised;
}

// Needs the wait to pass twice over: present that long since the first event for the alarm, gone
// that long for the all-clear. A state that went away untold is forgotten in silence after the
// same wait.
void TAlarmDecider::Judge(TLasting& State, TAlarmKind Kind, int64_t Secs, int64_t NowMs,
                          const TLocalTime& Now, std::vector<TAlarm>& Raised) {
    if (!State.Since) {
        return;
    }
    const int64_t Wait = Secs * 1000;
    if (State.Present && !State.Told && NowMs - *State.Since >= Wait) {
        State.Told = true;
        TAlarm Alarm = AlarmOf(Kind, State.Last);
        // The alarm bears the time it was judged, while detail, relay and run time stay those of
        // the last event.
        Alarm.Raised = Now;
        Raised.push_back(std::move(Alarm));
    } else if (!State.Present && NowMs - State.GoneSince >= Wait) {
        if (State.Told) {
            TAlarm Alarm = AlarmOf(Kind, State.Last, true);
            Alarm.Raised = Now;
            Raised.push_back(std::move(Alarm));
        }
        State = {};
    }
}

void TAlarmDecider::EndedRun(const TRunEvent& Event, int64_t NowMs) {
    if (!IsOn(akRunEnd)) {
        return;
    }
    TAlarm Alarm = AlarmOf(akRunEnd, Event);
    // Several events end a run but share one alarm kind, so the event's name goes before its
    // detail.
    Alarm.Detail = std::string(EventName(Event.Kind)) + ": " + Event.Detail;
    RunEnd_ = std::move(Alarm);
    RunEndAt_ = NowMs;
}

void TAlarmDecider::RunEndWithout(std::vector<TAlarm>& Raised) {
    // RunEnd_ must hold an alarm here; both callers check it first.
    Raised.push_back(std::move(*RunEnd_));
    RunEnd_.reset();
}

THaltReading HaltReadingOf(const std::string& Detail) {
    // In "PS2, expected 5V, got 5.4V, limits 4.9V to 5.1V" the marks stand at 16 and 26. They are
    // 6 and 9 characters long, so the reading is the 4 characters from 22 and the limits all from
    // 35.
    const size_t Got = Detail.find(", got ");
    const size_t Limits = Detail.find(", limits ");
    if (Got == std::string::npos || Limits == std::string::npos || Limits < Got) {
        return {};
    }
    return {Detail.substr(Got + 6, Limits - Got - 6), Detail.substr(Limits + 9)};
}

}  // namespace quillon
