#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "hardware/DeviceLibrary.h"
#include "model/BenchState.h"
#include "model/TestPlan.h"
#include "platform/LocalClock.h"
#include "platform/PerformanceCounter.h"
#include "platform/RegistryStore.h"
#include "platform/Timer.h"
#include "run/CycleTick.h"
#include "run/RunControl.h"
#include "run/RunFiles.h"
#include "run/RunTexts.h"
#include "run/RunTrend.h"
#include "run/RunWatch.h"
#include "run/RunWindow.h"
#include "run/files/DailyCsvFile.h"
#include "run/record/RecordTee.h"
#include "run/record/RunJournal.h"
#include "run/record/RunRecorder.h"
#include "run/record/RunReport.h"
#include "run/record/RunState.h"
#include "run/record/RunTally.h"

namespace quillon {

// What a session uses outside itself. The programs build the real ones; tests build fakes.
struct TBenchSessionServices {
    TDeviceLibrary& Devices;
    const TPerformanceCounter& Counter;
    const TLocalClock& Clock;
    // Where the tare's offset is stored.
    TRegistryStore& Registry;
    TTimerFactory MakeTimer;
    // The folder the log and events files go in.
    std::string WorkingFolder;
    // The run journal's path.
    std::string JournalPath;
    // The Date field of the files as the locale writes it.
    std::function<std::string(const TLocalTime&)> DateText;
    // Runs a call on the session's thread once that is free, from any thread; a call still
    // waiting when the session goes must not run.
    std::function<void(std::function<void()>)> CallSoon;
    // Creates the files of the day's log and events; tests stand in slow or failing disks.
    TCsvFileOpener OpenCsvFile = CreateCsvFile;
    // Hear the run's rows and events as they go to the files.
    std::vector<TRunWatch*> Watches{};
    // The program's name and version, and what draws a run report's PDF, for the report of
    // each run that ends; without it the report is JSON alone.
    std::string Program{};
    TReportPdfWriter WriteReportPdf{};
    TReportHeading ReportHeading{};
};

// A bench and its run: the test plan, the boards and relay words, the run's state, run control
// with its relay recovery, the cycle tick and their timers, the run's files and record, and the
// texts the run reports. It shows itself through a TRunWindow and takes the operator's actions
// from whoever drives it; it needs no window of its own.
class TBenchSession {
  public:
    // Window must outlive the session; nothing is shown before the first action.
    TBenchSession(TBenchSessionServices Services, TRunWindow& Window);
    // Close first, to have the queued rows written.
    ~TBenchSession();
    TBenchSession(const TBenchSession&) = delete;
    TBenchSession& operator=(const TBenchSession&) = delete;

    // A run is active: from its start until its end is done, halts and recoveries included.
    bool Running() const { return TestTime_->Enabled(); }
    // Paused or faulted: the run's clocks stand still.
    bool Halted() const { return Run_.Halted; }
    // The relay recovery is opening relays.
    bool Recovering() const { return RecoverTime_->Enabled(); }
    // A run may start: the plan is valid and both boards are there.
    bool CanStart() const;

    const TTestPlan& Plan() const { return Plan_; }
    // The plan to change; the fields that change the plan are not to during a run.
    TTestPlan& EditPlan() { return Plan_; }
    const TBenchState& Bench() const { return Bench_; }
    const TRunState& Run() const { return Run_; }
    const TRunTexts& Texts() const { return Texts_; }
    // The run's voltage trend, kept until the next start.
    const TRunTrend& Trend() const { return Trend_; }
    // What the run's report will tell of its relays and events.
    const TTallyState& Tally() const { return Tally_.State(); }

    // Start: nothing during a run; false, and nothing done, unless a run may start and its
    // files can be made (the log's folder and the journal's), which the status line then says.
    bool Start();
    // An end asked for before the run began: a start that waits for the relays to be opened
    // does not happen; they are opened all the same.
    void CancelStart();
    // The relay recovery has been refused long enough to have told that relays may still be
    // closed.
    bool RelaysStuck() const { return Run_.StuckToldAt.has_value(); }
    void Pause();
    void End();
    // Ends a halted run for the program itself rather than for the operator: it is told as
    // ended at its halt.
    void EndAtHalt();
    void Reset();
    void Resume();
    // Finds the boards again, outside a run; closed relays are opened.
    void Redetect();
    // Takes channel 0 as the A/D's zero. The new offset is stored at once; a failed store
    // raises ERegistryException, the offset in effect all the same.
    void Tare();
    // A device message from outside the session: why the chosen library cannot be used.
    void ReportDeviceError(const std::string& Message);
    // Trouble with one of the program's files outside the session's own, as the run journal
    // found at start.
    void ReportFileFault(const std::string& Message);
    // An outside link's news (the lab's broker) for the events file, and what it has to say on
    // the status line while it is not well (empty once it is).
    void TellOutside(TRunEventKind Kind, const std::string& Detail);
    void SetLinkReport(const std::string& Text, const std::string& Detail = "");
    // The settings were saved: told to the run's record during a run.
    void SettingsSaved();

    // Goes on with a run the program's end interrupted, outside a run: its plan back, its
    // relays opened first, its clocks where its journal left them. False, and nothing done,
    // as for Start: during a run, unless both boards are there and its files can be made.
    bool ResumeInterrupted(const TRunJournal& Journal);
    // Finishes the end of a run whose program stopped while the end waited for its relays: its
    // plan back, it ends once its relays are open, with its report; of one whose end was told,
    // the report is made. False, and nothing done, during a run, without the relay board for
    // relays still to open, or when its files cannot be made.
    bool ResumeEnding(const TRunJournal& Journal);
    // Lets an interrupted run go: told, its report made from its journal, and the journal
    // removed.
    void DiscardInterrupted(const TRunJournal& Journal);

    // The program ends, for Reason: a run still on is told as ended with the program and its
    // journal marked interrupted; nothing is sent to the boards. Ends the timers and writes
    // the rows still queued, waiting a bounded time. Returns what could not be written; none
    // when all went in.
    std::optional<std::string> Close(const std::string& Reason);
    // Waits until the files have handled every row posted so far; false after Wait.
    bool WaitWritten(std::chrono::milliseconds Wait) { return Files_.WaitWritten(Wait); }

  private:
    friend class TBenchSessionProbe;  // tests arrange the state and fire the timers

    TRunContext Context();
    // Whether the log's folder and the journal's take files; the status line says why not.
    bool FilesCanBeMade();
    // The plan a journal kept, to run again, stored at the next save.
    void TakePlanOf(const TRunJournal& Journal);
    void TestTimeTimer();
    void ShowFileReports();

    TBenchSessionServices Services_;
    TTestPlan Plan_;
    TBenchState Bench_;
    TRunState Run_;
    float TickPeriod_;
    int64_t HalfSecondTicks_;
    TRunWindow& Window_;
    TRunTexts Texts_;
    TRunTally Tally_;
    TRunFiles Files_;
    TRunTrend Trend_;
    TRecordTee Heard_;  // the run's events go to the files, the trend and the tally
    TRunRecorder Recorder_;
    std::unique_ptr<TTimer> TestTime_;
    std::unique_ptr<TTimer> RecoverTime_;
    TRunControl Control_;
    TCycleTick Tick_;
};

}  // namespace quillon
