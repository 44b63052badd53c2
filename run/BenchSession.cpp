/*
 * Holds one bench's plan, boards, run state, files and timers, and passes the operator's actions
 * on to run control. Whether a run is on is read from the test timer being enabled, so no separate
 * flag has to be kept in step with it. Actions that begin or take up a run check for a running
 * one, the boards and the folders before they change anything. Run control and the cycle tick
 * share the session's plan, bench and run state through one context, and their events reach the
 * files, trend and tally through the recorder.
 */
#include "run/BenchSession.h"

#include <filesystem>
#include <utility>

#include "hardware/ADConfiguration.h"
#include "hardware/Detection.h"
#include "model/Settings.h"
#include "platform/DataFiles.h"
#include "run/record/EventDetails.h"

namespace quillon {

namespace {

// The tick measures elapsed time by the counter, so this period sets how finely switching and log
// points are resolved, not how fast the clocks run.
constexpr int kTestTimeMs = 15;
constexpr int kRecoverTimeMs = 1000;

// How long closing waits for queued rows to reach the disk.
constexpr std::chrono::milliseconds kCloseWait{3000};

}  // namespace

// Initialisation follows the order of the members in the header: Services_ comes first because the
// others read it, and Context() dereferences both timers, so they must exist before Control_ and
// Tick_. The timer callbacks name those two before they are built, so neither timer may fire
// during construction. With a counter of 10,000,000 counts a second, TickPeriod_ is 0.0000001 and
// HalfSecondTicks_ 5,000,000.
TBenchSession::TBenchSession(TBenchSessionServices Services, TRunWindow& Window)
    : Services_(std::move(Services)),
      TickPeriod_(static_cast<float>(1.0 / static_cast<double>(Services_.Counter.Frequency()))),
      HalfSecondTicks_(Services_.Counter.Frequency() / 2),
      Window_(Window),
      Texts_(Window),
      Files_(TRunFilesPlace{Services_.WorkingFolder, Services_.JournalPath, Services_.Clock,
                            Services_.DateText,
                            [this] { Services_.CallSoon([this] { ShowFileReports(); }); },
                            Services_.OpenCsvFile, Services_.Watches, Services_.Program,
                            Services_.WriteReportPdf, Services_.ReportHeading},
             Tally_),
      Trend_(Plan_, Run_, &Files_),
      Heard_({&Files_, &Trend_, &Tally_}),
      Recorder_(TRunRecorderContext{Services_.Clock, Services_.Counter, Run_,
                                    [this] { return Running(); }, Heard_}),
      TestTime_(Services_.MakeTimer(kTestTimeMs, [this] { TestTimeTimer(); })),
      RecoverTime_(Services_.MakeTimer(kRecoverTimeMs, [this] { Control_.RecoverTimeTimer(); })),
      Control_(Context()),
      Tick_(Context(), Control_) {}

TBenchSession::~TBenchSession() = default;

TRunContext TBenchSession::Context() {
    return TRunContext{
        Plan_,           Bench_,     Run_,          Services_.Devices, Services_.Counter,
        Services_.Clock, *TestTime_, *RecoverTime_, Recorder_,         Files_,
        Texts_,          Window_,    TickPeriod_,   HalfSecondTicks_,  Trend_,
        Tally_};
}

bool TBenchSession::CanStart() const {
    return Plan_.PlanState() == psValid && Bench_.RelayDevice != kNoDevice &&
           Bench_.ADDevice != kNoDevice;
}

bool TBenchSession::Start() {
    // A repeated start counts as success and leaves the run under way untouched.
    if (Running()) {
        return true;
    }
    // The boards and plan are tested first, so the folders are not probed for a start that cannot
    // happen anyway.
    if (!CanStart() || !FilesCanBeMade()) {
        return false;
    }
    Control_.StartRun();
    return true;
}

void TBenchSession::CancelStart() {
    if (!Running()) {
        Control_.CancelStart();
    }
}

bool TBenchSession::FilesCanBeMade() {
    const std::string JournalFolder =
        std::filesystem::path(Services_.JournalPath).parent_path().string();
    for (const auto& [Folder, What] : {std::pair{Services_.WorkingFolder, "its log"},
                                       std::pair{JournalFolder, "its run journal"}}) {
        // An empty reason means the folder takes files. The first refusal ends the loop, so at
        // most one folder is reported.
        if (const std::string Why = FolderTakesFiles(Folder); !Why.empty()) {
            const std::string Text = "The run cannot start: the folder " + Folder + " for " + What +
                                     " cannot be written: " + Why;
            Texts_.SetUSBReport(Text);
            Recorder_.Record(reLogError, Text);
            return false;
        }
    }
    return true;
}

void TBenchSession::Pause() {
    Control_.Pause();
}

void TBenchSession::End() {
    Control_.End();
}

void TBenchSession::EndAtHalt() {
    if (Running() && Run_.Halted) {
        Run_.EndCause = ecAtHalt;
        Control_.End();
    }
}

void TBenchSession::Reset() {
    Control_.Reset();
}

void TBenchSession::Resume() {
    Control_.Resume();
}

void TBenchSession::Redetect() {
    // The tick addresses the boards by the device numbers replaced below, so they must not change
    // under a run.
    if (Running()) {
        return;
    }
    const TDetection Found = DetectDevices(Services_.Devices, Bench_.RelayOut);
    Bench_.RelayDevice = Found.RelayDevice;
    Bench_.ADDevice = Found.ADDevice;
    Bench_.RelayOut = Found.RelayOut;
    Bench_.DetectLabel = Found.DetectLabel;
    Bench_.DetectedBoards = Found.Boards;
    Window_.ShowDetection(Found.DetectLabel, Bench_.ADDevice != kNoDevice);
    Recorder_.Detected(Found.DetectLabel,
                       Bench_.RelayDevice != kNoDevice && Bench_.ADDevice != kNoDevice);
    // Nothing is switched here: a relay word other than the goal only starts the recovery, which
    // acts when its timer fires.
    if (Bench_.RelayDevice != kNoDevice && Bench_.RelayOut != Bench_.RelayGoal) {
        RecoverTime_->SetEnabled(true);
    }
}

void TBenchSession::Tare() {
    const TTareOutcome Tare = TareAD(Services_.Devices, Bench_.ADDevice, Plan_.ADTareV);
    // The message and the taken offset are handled independently, so an outcome carrying both is
    // reported and still applied.
    if (!Tare.Message.empty()) {
        Texts_.SetUSBReport(Tare.Message);
        Recorder_.Record(reDeviceError, Tare.Message);
    }
    if (Tare.Taken) {
        // The detail needs the old and the new offset, so it is made before the plan's is
        // overwritten. The store comes last because it can raise, and the event is recorded by
        // then.
        Recorder_.Record(reTare, TareDetail(Plan_.ADTareV, Tare.TareV));
        Plan_.ADTareV = Tare.TareV;
        WriteADTareV(Services_.Registry, Plan_.ADTareV);
    }
}

void TBenchSession::ReportDeviceError(const std::string& Message) {
    Texts_.SetUSBReport(Message);
    Recorder_.Record(reDeviceError, Message);
}

void TBenchSession::TellOutside(TRunEventKind Kind, const std::string& Detail) {
    Recorder_.Record(Kind, Detail);
}

void TBenchSession::SetLinkReport(const std::string& Text, const std::string& Detail) {
    Texts_.SetLinkReport(Text, Detail);
}

void TBenchSession::ReportFileFault(const std::string& Message) {
    Texts_.SetUSBReport(Message);
    Recorder_.Record(reLogError, Message);
}

void TBenchSession::SettingsSaved() {
    if (Running()) {
        Recorder_.SettingsSaved(Plan_);
    }
}

// Copies only what the journal decides: channel names, the A/D offset and channels from PSCount
// upwards keep their present values. With a PSCount of 3, channels 0 to 2 are replaced.
void TBenchSession::TakePlanOf(const TRunJournal& Journal) {
    const TTestPlan& Kept = Journal.Plan;
    Plan_.RepeatCycleSecs = Kept.RepeatCycleSecs;
    Plan_.CountdownTotalSecs = Kept.CountdownTotalSecs;
    Plan_.LogDivisor = Kept.LogDivisor;
    Plan_.PSCount = Kept.PSCount;
    Plan_.CustomerStr = Kept.CustomerStr;
    Plan_.RefNumStr = Kept.RefNumStr;
    for (int32_t i = 0; i < Kept.PSCount; ++i) {
        Plan_.Plan[i].On = Kept.Plan[i].On;
        Plan_.Plan[i].Off = Kept.Plan[i].Off;
        Plan_.Plan[i].TarV = Kept.Plan[i].TarV;
        Plan_.Plan[i].TolV = Kept.Plan[i].TolV;
    }
    // Derived from the plan, so it has to follow the copying above.
    Plan_.ViewSpanSecs = Plan_.TargetSpanSecs();
    Plan_.SettingsDirty = true;
}

bool TBenchSession::ResumeInterrupted(const TRunJournal& Journal) {
    // Unlike Start, this does not ask for a valid present plan, since the journal's replaces it.
    if (Running() || Bench_.RelayDevice == kNoDevice || Bench_.ADDevice == kNoDevice ||
        !FilesCanBeMade()) {
        return false;
    }
    Recorder_.Record(reInterrupted, InterruptedDetail(Journal, Services_.Clock.Now()));
    // Run control works from Plan_, so the journal's plan must be in place before it takes over.
    TakePlanOf(Journal);
    Control_.ResumeInterrupted(Journal);
    return true;
}

bool TBenchSession::ResumeEnding(const TRunJournal& Journal) {
    const bool Ended = Journal.State == jsEnded;
    // A run already told as ended has no relays left to open, so it needs no relay board. The A/D
    // board is not required in either case.
    if (Running() || (!Ended && Bench_.RelayDevice == kNoDevice) || !FilesCanBeMade()) {
        return false;
    }
    if (!Ended) {
        Recorder_.Record(reInterrupted, InterruptedDetail(Journal, Services_.Clock.Now()));
    }
    TakePlanOf(Journal);
    Control_.ResumeEnding(Journal);
    return true;
}

void TBenchSession::DiscardInterrupted(const TRunJournal& Journal) {
    const std::string Detail = InterruptedRunText(Journal);
    Recorder_.Record(reInterruptedDiscarded, Detail);
    // The cycle count comes from the journal, since Run_ does not describe the discarded run.
    Control_.ReportDiscarded(Journal, {Services_.Clock.Now(), std::nullopt, Journal.CyclesDone,
                                       reInterruptedDiscarded, "", Detail});
}

std::optional<std::string> TBenchSession::Close(const std::string& Reason) {
    // Has to come before the timers are stopped: disabling TestTime_ makes Running() false, and
    // the interruption would go unrecorded.
    if (Running()) {
        Recorder_.Record(reProgramEnded, Reason);
        Files_.WriteJournal(Plan_, Bench_, Run_, Reason);
    }
    TestTime_->SetEnabled(false);
    RecoverTime_->SetEnabled(false);
    // The recorder feeds the files, so it is flushed while they can still take its rows.
    Recorder_.Flush();
    return Files_.Close(kCloseWait);
}

void TBenchSession::TestTimeTimer() {
    // The same condition as the tick's own, so reports are collected here only on ticks that do
    // work.
    if (TestTime_->Enabled() && !RecoverTime_->Enabled()) {
        ShowFileReports();
    }
    Tick_.TestTimeTimer();
}

void TBenchSession::ShowFileReports() {
    Files_.TakeReports(Texts_, Recorder_);
}

}  // namespace quillon
