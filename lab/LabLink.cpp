/*
 * Ties a bench session to the lab's broker in both directions. Outward, session events and a
 * one-second timer build messages from the session's present state and post them to the link.
 * Inward, the link's handlers hand connection news and commands to OnSessionThread, so they meet
 * the session on its own thread. Nothing is sent before Attach creates the link, and after Close
 * the object stays valid but silent.
 */
#include "lab/LabLink.h"

#include <cmath>
#include <span>

#include "platform/HostName.h"
#include "run/RunControl.h"
#include "run/record/JsonTime.h"
#include "run/record/RunJson.h"
#include "run/record/RunReport.h"

namespace quillon {

namespace {

// For topics where only the latest message counts: an MQTT broker keeps a retained message and
// gives it to whoever subscribes later.
TLabMessage Retained(std::string Topic, std::string Payload) {
    return TLabMessage{std::move(Topic), std::move(Payload), 1, true};
}

}  // namespace

TLabLink::TLabLink(TLabSettings Settings, TLabBench Bench, TLabLinkServices Services)
    : Settings_(std::move(Settings)), Bench_(std::move(Bench)), Services_(std::move(Services)) {}

TLabLink::~TLabLink() {
    *Alive_ = false;
}

// Session and Commands are kept as plain pointers, so both must outlive the link's use of them.
// They are set before the link exists, because its handlers lead to code that uses them.
void TLabLink::Attach(TBenchSession& Session, TLabCommands& Commands) {
    Session_ = &Session;
    Commands_ = &Commands;
    // The handlers capture Why and Payload by value, since the queued call runs after the handler
    // has returned and its references may be gone.
    TMqttLinkHandlers Handlers{[this](bool Up, const std::string& Why) {
                                   OnSessionThread([this, Up, Why] { LinkState(Up, Why); });
                               },
                               [this](const std::string&, const std::string& Payload) {
                                   OnSessionThread([this, Payload] { Command(Payload); });
                               }};
    // The offline message given here is the last will, which the broker publishes if the
    // connection breaks. It has no time because it is composed now, long before it may be told.
    Link_ = std::make_unique<TMqttLink>(
        Settings_, Retained(Settings_.Topic("status"), LabOfflineMessage(Bench_, std::nullopt)),
        Settings_.Commands ? Settings_.Topic("command") : "", std::move(Handlers));
    PutStatus(true);
    Second_ = Services_.MakeTimer(1000, [this] { EverySecond(); });
    Second_->SetEnabled(true);
}

// A second call, or one before Attach, finds no link and returns. The timer stops first so that no
// tick posts to the link while it goes away.
void TLabLink::Close(std::chrono::milliseconds Wait) {
    if (!Link_) {
        return;
    }
    Second_->SetEnabled(false);
    PutStatus(true);
    Link_->Close(
        Retained(Settings_.Topic("status"), LabOfflineMessage(Bench_, Services_.Clock.Now())),
        Wait);
    Link_.reset();
    // The link's news still on their way have nobody to tell.
    *Alive_ = false;
}

std::string TLabLink::StateWords() const {
    // Lost_ is asked first and is set by a failed first attempt too, so "connecting" lasts only
    // until the first news of either kind.
    return Lost_ ? "lab: lost" : Up_ ? "lab: on" : "lab: connecting";
}

void TLabLink::OnSessionThread(std::function<void()> Call) {
    // The flag is tested when the call runs, not when it is queued. The weak pointer covers a link
    // that has been destroyed, and the false value one that is closed but still there; LinkState
    // and Command rely on this, as they use Link_ without a test.
    Services_.CallSoon([Alive = std::weak_ptr<bool>(Alive_), Call = std::move(Call)] {
        if (const std::shared_ptr<bool> Still = Alive.lock(); Still && *Still) {
            Call();
        }
    });
}

TLabState TLabLink::State() const {
    // A pause is a halt whose report is kPausedReport; that text alone tells the two apart.
    const TRunState& Run = Session_->Run();
    return LabStateOf(TLabPhase{Session_->Running(), Session_->Recovering(), Session_->Halted(),
                                Run.PendingAction, Run.HaltReport == kPausedReport, false,
                                Run.EndTold});
}

void TLabLink::Event(const TRunEvent& Event) {
    if (!Link_) {
        return;
    }
    Link_->PostEvent(
        TLabMessage{Settings_.Topic("event"), LabEventMessage(Bench_, Event), 1, false});
    // The remembered facts are updated before the status is put at the end, so that status already
    // shows this event as its last one.
    LastEvent_ = EventJson(Event);
    if (Event.Kind == reHalted) {
        HaltedAt_ = JsonTimeText(Event.Time);
    }
    if (Event.Kind == reReportWritten) {
        PutReport(Event.Detail);
    }
    PutStatus(true);
}

void TLabLink::EverySecond() {
    // Guards against a tick that arrives after Close has disabled the timer, when Link_ is null.
    if (!Second_->Enabled()) {
        return;
    }
    const bool Running = Session_->Running();
    // During a run, halted or not, the status goes out at each tick; otherwise only when its text
    // has changed.
    PutStatus(Running);
    if (Running) {
        PutReadings();
    }
}

void TLabLink::PutStatus(bool Always) {
    const TLabStatusFacts Facts{State(),
                                Session_->Plan(),
                                Session_->Plan().PlanState() == psValid,
                                Session_->Run(),
                                Session_->Bench().RelayOut,
                                LastEvent_,
                                HaltedAt_,
                                EventsDropped_};
    if (Always) {
        // Forgetting the last text makes the next unforced call send once more, even if nothing
        // has changed since.
        LastStatus_.clear();
    } else {
        // Built with a constant time, so that two texts differ only when a fact does. The finish
        // time then depends on the seconds left alone.
        std::string Unstamped = LabStatusMessage(Bench_, Facts, TLocalTime{});
        if (Unstamped == LastStatus_) {
            return;
        }
        LastStatus_ = std::move(Unstamped);
    }
    Link_->PostNewest(Retained(Settings_.Topic("status"),
                               LabStatusMessage(Bench_, Facts, Services_.Clock.Now())));
}

void TLabLink::PutReadings() {
    const TTrendData& Trend = Session_->Trend().Data();
    // The last whole second kept; a tick late by a moment leaves it for the next time.
    const double Second = std::floor(Trend.EndSecs()) - 1;
    if (Second < 0 || Second <= LastReadingsSecs_) {
        return;
    }
    LastReadingsSecs_ = Second;
    std::array<TTrendSummary, kRelayCount> Summaries{};
    // Bounded by the array as well as by the trend; a lane not filled here keeps its initial
    // summary.
    for (int32_t Lane = 0; Lane < Trend.LaneCount() && Lane < kRelayCount; ++Lane) {
        Trend.Columns(Lane, Second, 1.0,
                      std::span<TTrendSummary>(&Summaries[static_cast<size_t>(Lane)], 1));
    }
    Link_->PostNewest(TLabMessage{
        Settings_.Topic("readings"),
        LabReadingsMessage(Bench_, Session_->Plan(), Second, Summaries, Services_.Clock.Now()), 0,
        false});
}

void TLabLink::PutReport(const std::string& Detail) {
    std::string Fault;
    const std::optional<TJson> Report = ReportJsonOfEvent(Detail, Fault);
    // A report that cannot be read is told to the operator only. Nothing is posted, so the broker
    // keeps the report of an earlier run if it has one.
    if (!Report) {
        Session_->SetLinkReport("Lab link: the run report was not sent", Fault);
        return;
    }
    Link_->PostNewest(Retained(Settings_.Topic("report"), Report->Line()));
}

void TLabLink::LinkState(bool Up, const std::string& Why) {
    Up_ = Up;
    if (!Up) {
        // Repeated failures within one outage refresh the report shown, but give only one event.
        if (!Lost_) {
            Lost_ = true;
            Session_->TellOutside(reLabLinkLost, Settings_.Host + ": " + Why);
        }
        Session_->SetLinkReport("Lab link lost: " + Why,
                                "Lab link to " + Settings_.Host + " lost: " + Why);
        return;
    }
    // The broker may have told the last will meanwhile.
    PutStatus(true);
    // A first connection without a failure before it is no return, so it gives no event.
    if (!Lost_) {
        return;
    }
    Lost_ = false;
    const uint64_t Dropped = Link_->TakeDropped();
    // A total over all outages, which the status carries as EventsDropped.
    EventsDropped_ += Dropped;
    Session_->TellOutside(reLabLinkBack, Dropped == 0
                                             ? Settings_.Host
                                             : Settings_.Host + "; " + std::to_string(Dropped) +
                                                   " events were not kept while it was lost");
    Session_->SetLinkReport("");
}

void TLabLink::Command(const std::string& Payload) {
    std::string Id, Name, Fault;
    const std::optional<TLabCommand> Asked = ReadLabCommand(Payload, Id, Name, Fault);
    std::string Refusal = Asked ? LabCommandRefusal(Asked->Kind, State()) : Fault;
    // What cannot be read is told as far as it can: its sender is not known.
    const std::string Told = (Name.empty() ? std::string("a command") : Name) +
                             (Asked ? " by " + Asked->By : "") +
                             (Id.empty() ? "" : " (" + Id + ")");
    Session_->TellOutside(reLabCommand, Told + (Refusal.empty() ? "" : ": refused, " + Refusal));
    // The reply is posted before the command is carried out, so "done" tells the sender that it
    // was accepted. An unreadable message gets a reply too, with the fault as its reason.
    Link_->PostEvent(TLabMessage{Settings_.Topic("reply"),
                                 LabReplyMessage(Bench_, Id, Name, Refusal), 1, false});
    if (Asked && Refusal.empty()) {
        if (Asked->Kind == lcPause) {
            Commands_->Pause();
        } else {
            Commands_->End(Asked->By);
        }
    }
}

std::unique_ptr<TLabLink> LabLinkFromIni(const std::vector<TIniEntry>& Ini,
                                         const std::string& Folder, TLabBench Bench,
                                         TLabLinkServices Services, std::string& Fault) {
    std::optional<TLabSettings> Settings = LabSettingsFromIni(Ini, Folder, HostName(), Fault);
    if (!Settings) {
        return nullptr;
    }
    // Copied before Settings is moved from in the return. The link made here does not connect
    // until Attach is called.
    Bench.Bench = Settings->Bench;
    Bench.Commands = Settings->Commands;
    return std::make_unique<TLabLink>(std::move(*Settings), std::move(Bench), std::move(Services));
}

}  // namespace quillon
