/*
 * Joins the deciding of alarms to their sending. Run events and a timer feed the decider; what it
 * raises gets an id and the bench's name and goes into the sender's queue. Outcomes arise on the
 * sender's thread and come back through CallSoon, which marks the place as failing or not and
 * passes the outcome on. What is told before TellTo is called is kept and handed over then.
 * Without a place there is neither timer nor sender, so a null sender means there is nothing to
 * do.
 */
#include "alarms/Alarms.h"

#include <algorithm>
#include <random>

#include "run/record/RunReport.h"
#include "support/JsonText.h"

namespace quillon {

namespace {

// How often the states that last are looked at.
constexpr int kTickMs = 1000;

}  // namespace

TAlarms::TAlarms(TAlarmServices Services)
    : Services_(std::move(Services)),
      Places_(AlarmPlaces(Services_.Settings)),
      Decider_(Services_.Settings),
      Failing_(Places_.size()) {
    if (Places_.empty()) {
        return;
    }
    Tick_ = Services_.MakeTimer(kTickMs, [this] {
        // Drops a tick that still arrives after Raise has switched the timer off.
        if (Tick_->Enabled()) {
            Raise(Decider_.Tick(NowMs(), Services_.Clock.Now()));
        }
    });
    // Made after the timer and Failing_, because its thread starts at once and may soon have an
    // outcome to report.
    Sender_ = std::make_unique<TAlarmSender>(
        TAlarmSenderPlace{Services_.QueuePath, Places_, Services_.Delivery, Services_.Clock,
                          [this](TAlarmOutcome Outcome) {
                              Services_.CallSoon([this, Outcome = std::move(Outcome)] {
                                  // Trouble with the queue file or an alarm given up names no
                                  // place, so it leaves the failing marks as they are.
                                  if (Outcome.Place) {
                                      Failing_[*Outcome.Place] = Outcome.Kind == reAlarmFailed;
                                  }
                                  Tell(Outcome.Kind, Outcome.Detail);
                              });
                          }});
    if (!Sender_->QueueFault().empty()) {
        // Tell_ cannot be set yet, so the fault waits for TellTo.
        Untold_.emplace_back(reAlarmFailed, Sender_->QueueFault());
    }
}

TAlarms::~TAlarms() {
    Sender_.reset();
}

void TAlarms::TellTo(std::function<void(TRunEventKind, const std::string&)> Tell,
                     const std::vector<std::string>& Faults) {
    Tell_ = std::move(Tell);
    for (const std::string& Fault : Faults) {
        Tell_(reAlarmFailed, Fault);
    }
    for (const auto& [Kind, Detail] : Untold_) {
        Tell_(Kind, Detail);
    }
    Untold_.clear();
}

void TAlarms::Tell(TRunEventKind Kind, const std::string& Detail) {
    if (Tell_) {
        Tell_(Kind, Detail);
    } else {
        Untold_.emplace_back(Kind, Detail);
    }
}

std::string TAlarms::StateWords() const {
    const bool Any = std::find(Failing_.begin(), Failing_.end(), true) != Failing_.end();
    return Any ? "alarms: failing" : "";
}

int64_t TAlarms::NowMs() const {
    const TPerformanceCounter& Counter = Services_.Counter;
    const int64_t Count = Counter.Count();
    const int64_t Frequency = Counter.Frequency();
    // Whole seconds and the rest are scaled apart, so that a large count times 1000 cannot
    // overflow. With a frequency of 10000000, a count of 25000000 gives 2 * 1000 + 500 = 2500.
    return Count / Frequency * 1000 + Count % Frequency * 1000 / Frequency;
}

void TAlarms::Event(const TRunEvent& Event) {
    if (Sender_) {
        Raise(Decider_.Event(Event, NowMs()));
    }
}

void TAlarms::InterruptedRunFound(const TRunJournal& Journal) {
    if (!Sender_) {
        return;
    }
    TRunEvent Found;
    Found.Time = Services_.Clock.Now();
    Found.RunSecs = static_cast<int32_t>(Journal.OverallSecs);
    Found.CyclesDone = Journal.CyclesDone;
    Found.Kind = reInterrupted;
    Found.Detail = InterruptedDetail(Journal, Found.Time);
    Raise(Decider_.FoundInterrupted(Found));
}

// Needs the timer and the sender, so callers from outside check Sender_ first. An empty list still
// matters: it sets the timer to what the decider now waits for.
void TAlarms::Raise(std::vector<TAlarm> Alarms) {
    // Ticks only while a state that lasts is watched: an idle bench wakes nobody.
    Tick_->SetEnabled(Decider_.Waiting());
    for (TAlarm& Alarm : Alarms) {
        Alarm.Id = Services_.NewId();
        Alarm.Bench = Services_.Bench;
        if (Alarm.Kind == akRunEnd && !Alarm.Report.empty()) {
            // Read here, as the run is over: its report was just written.
            Alarm.Verdict = ReportVerdict(Alarm.Report);
        }
        Sender_->Raise(std::move(Alarm));
    }
}

// Goes past the queue and calls the delivery directly, one place after another, so the caller
// waits for each. A failure is returned but neither tried again nor marked in Failing_.
std::vector<TAlarms::TTestOutcome> TAlarms::SendTest() {
    TAlarm Test;
    Test.Kind = akTest;
    Test.Raised = Services_.Clock.Now();
    Test.Bench = Services_.Bench;
    Test.Detail = "sent by quillon-run alarm test; no action needed";
    std::vector<TTestOutcome> Outcomes;
    for (const TAlarmPlace& Place : Places_) {
        Test.Id = Services_.NewId();
        Outcomes.push_back({Place.Where, Services_.Delivery.Send(Place, Test)});
    }
    return Outcomes;
}

bool TAlarms::WaitSettled(std::chrono::milliseconds Wait) {
    return !Sender_ || Sender_->WaitSettled(Wait);
}

std::string RandomAlarmId() {
    std::random_device Source;
    std::string Id;
    for (int Word = 0; Word < 4; ++Word) {
        // Eight digits and the closing null; %08x keeps leading zeros, so 0x1f becomes 0000001f
        // and the id's length stays fixed.
        char Hex[9];
        std::snprintf(Hex, sizeof Hex, "%08x", static_cast<unsigned>(Source()));
        Id += Hex;
    }
    return Id;
}

std::string ReportVerdict(const std::string& ReportFiles) {
    std::string Fault;
    const std::optional<TJson> Report = ReportJsonOfEvent(ReportFiles, Fault);
    const TJson* Verdict = Report ? Report->Find("Verdict") : nullptr;
    // A missing verdict or one that is no string gives the same empty answer as an unreadable
    // report; the reason in Fault is dropped.
    return Verdict != nullptr && Verdict->Kind() == TJson::jkString ? Verdict->AsString() : "";
}

}  // namespace quillon
