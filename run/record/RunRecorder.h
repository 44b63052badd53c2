#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "model/TestPlan.h"
#include "platform/LocalClock.h"
#include "platform/PerformanceCounter.h"
#include "run/record/RunRecord.h"
#include "run/record/RunState.h"

namespace quillon {

// Device calls that are tried again at every tick while they fail.
enum TRepeatedCall : uint8_t { rcRelayWrite, rcADScan };

// The files of the writer whose reports the record hears.
enum TRecordedFile : uint8_t { rfLog, rfEvents, rfJournal, rfStats };

// What the recorder stamps its events with and where it sends them; the window owns all.
struct TRunRecorderContext {
    const TLocalClock& Clock;
    const TPerformanceCounter& Counter;
    const TRunState& Run;
    std::function<bool()> RunActive;
    TRunRecord& Sink;
};

// Turns what run control and the window see into the events of the record: stamps each with
// the local time, the run time and the cycles completed, and keeps errors that repeat at every
// tick, and settings saved at every keystroke, down to a row or two.
class TRunRecorder {
  public:
    explicit TRunRecorder(TRunRecorderContext Context) : X_(std::move(Context)) {}

    // One event now; a settings note still waiting goes first.
    void Record(TRunEventKind Kind, const std::string& Detail, const std::string& Relay = "");

    // A run begins with Plan: its row, and the texts that later changes are told against.
    void Started(const TTestPlan& Plan);
    // An interrupted run goes on with Plan, as Detail says.
    void Resumed(const TTestPlan& Plan, const std::string& Detail);

    // A call that fails tick after tick is told when it begins to fail and when its error
    // changes; the first call that works again is told with how many failed.
    void CallFailed(TRepeatedCall Call, const std::string& Text);
    void CallWorked(TRepeatedCall Call);

    // A detection that misses a board is told, and so is the next one that finds both.
    void Detected(const std::string& DetectLabel, bool BothBoards);

    // A report of the writer on a row of File. A failure is told when it begins a run of
    // failures, and the row that went in after them as the log resumed; an events file's
    // failures cannot go into it and are left to the status line.
    void FileReported(TRecordedFile File, bool Written, const std::string& Text);

    // The settings were saved during a run. Typing saves at every key, so the change is told
    // once the texts have been left alone for a while, stamped with the last save, or before
    // the next event.
    void SettingsSaved(const TTestPlan& Plan);
    // From every tick: tells a settings change whose quiet time is over.
    void Tick();
    // Tells a settings change still waiting, as the window closes.
    void Flush();

  private:
    struct TFailures {
        int32_t Count = 0;  // failed since the last call that worked
        std::string Text;   // the error last told
    };
    struct TSettingsNote {
        bool Waiting = false;
        int64_t LastSave = 0;  // counter value
        TRunEvent Row;         // stamped at the last save
        std::string CustomerStr;
        std::string RefNumStr;
    };

    TRunEvent Stamped(TRunEventKind Kind, const std::string& Detail,
                      const std::string& Relay) const;
    // A run's first row; what failed in the run before is that run's story.
    void Began(TRunEventKind Kind, const TTestPlan& Plan, const std::string& Detail);

    TRunRecorderContext X_;
    std::array<TFailures, 2> Calls_;
    std::array<bool, 4> FileFailing_{};
    std::optional<std::string> MissingBoards_;  // the label of the detection that missed one
    TSettingsNote Note_;
    std::string ToldCustomerStr_;
    std::string ToldRefNumStr_;
};

}  // namespace quillon
