/*
 * Reduces repeated failures and frequent saves to few event rows and passes them to the sink.
 * Failures are counted per call or flagged per file, and a row goes out when that state changes. A
 * settings change waits in Note_ until Tick finds it quiet or another event is recorded, so rows
 * keep the order in which things happened. Tick has to be called regularly for a lone settings
 * change to be told during the run.
 */
#include "run/record/RunRecorder.h"

#include <cmath>

#include "run/record/EventDetails.h"

namespace quillon {

namespace {

// How long the customer and reference texts must be left alone before a change is told.
constexpr int64_t kSettingsQuietSecs = 2;

std::string WorksAgainText(TRepeatedCall Call, int32_t Failed) {
    const std::string Count = std::to_string(Failed);
    if (Call == rcRelayWrite) {
        return "Relay writes work again after " + Count +
               (Failed == 1 ? " failed write" : " failed writes");
    }
    return "A/D scans work again after " + Count + (Failed == 1 ? " failed scan" : " failed scans");
}

}  // namespace

TRunEvent TRunRecorder::Stamped(TRunEventKind Kind, const std::string& Detail,
                                const std::string& Relay) const {
    TRunEvent Event;
    Event.Time = X_.Clock.Now();
    if (X_.RunActive()) {
        // Rounded down to completed seconds, so 12.9 s is stamped as 12. Outside a run RunSecs
        // stays empty and CyclesDone stays 0.
        Event.RunSecs = static_cast<int32_t>(std::floor(X_.Run.OverallSecs));
        Event.CyclesDone = X_.Run.CyclesDone;
    }
    Event.Kind = Kind;
    Event.Relay = Relay;
    Event.Detail = Detail;
    return Event;
}

void TRunRecorder::Record(TRunEventKind Kind, const std::string& Detail, const std::string& Relay) {
    // The waiting note carries an earlier stamp than this event, so it has to reach the sink
    // first.
    Flush();
    X_.Sink.Record(Stamped(Kind, Detail, Relay));
}

void TRunRecorder::Started(const TTestPlan& Plan) {
    Began(reStarted, Plan, StartedDetail(Plan));
}

void TRunRecorder::Resumed(const TTestPlan& Plan, const std::string& Detail) {
    Began(reResumedAfterInterruption, Plan, Detail);
}

void TRunRecorder::Began(TRunEventKind Kind, const TTestPlan& Plan, const std::string& Detail) {
    Calls_ = {};
    // Record comes before the told texts are replaced: it flushes a note still waiting, which must
    // be compared with the texts of the run before.
    Record(Kind, Detail);
    ToldCustomerStr_ = Plan.CustomerStr;
    ToldRefNumStr_ = Plan.RefNumStr;
}

void TRunRecorder::CallFailed(TRepeatedCall Call, const std::string& Text) {
    TFailures& Failures = Calls_[Call];
    ++Failures.Count;
    // Errors A, A, B in a row give two rows, for the first A and for B, yet the count reaches 3
    // and CallWorked reports all three.
    if (Failures.Count == 1 || Text != Failures.Text) {
        Failures.Text = Text;
        Record(reDeviceError, Text);
    }
}

void TRunRecorder::CallWorked(TRepeatedCall Call) {
    TFailures& Failures = Calls_[Call];
    if (Failures.Count == 0) {
        return;
    }
    const int32_t Failed = Failures.Count;
    Failures = {};
    Record(reDeviceOK, WorksAgainText(Call, Failed));
}

void TRunRecorder::Detected(const std::string& DetectLabel, bool BothBoards) {
    // The same incomplete detection repeated is told once, but a different label is told again.
    if (!BothBoards && MissingBoards_ != DetectLabel) {
        MissingBoards_ = DetectLabel;
        Record(reDeviceError, DetectedDetail(DetectLabel));
    } else if (BothBoards && MissingBoards_) {
        MissingBoards_.reset();
        Record(reDeviceOK, DetectedDetail(DetectLabel));
    }
}

void TRunRecorder::FileReported(TRecordedFile File, bool Written, const std::string& Text) {
    bool& Failing = FileFailing_[File];
    if (!Written) {
        // Each row that fails says so; the row that goes in again counts them.
        if (!Failing && File != rfEvents) {
            Record(reLogError, Text);
        }
        Failing = true;
        return;
    }
    Record(Failing ? reLogResumed : reLogError, Text);
    Failing = false;
}

void TRunRecorder::SettingsSaved(const TTestPlan& Plan) {
    Note_.Waiting = true;
    Note_.LastSave = X_.Counter.Count();
    // Each save overwrites the note and restarts the quiet time, so a burst of typing leaves one
    // row with the stamp of its last save.
    Note_.Row = Stamped(reSettingsSaved, "", "");
    Note_.CustomerStr = Plan.CustomerStr;
    Note_.RefNumStr = Plan.RefNumStr;
}

void TRunRecorder::Tick() {
    if (Note_.Waiting &&
        X_.Counter.Count() - Note_.LastSave >= kSettingsQuietSecs * X_.Counter.Frequency()) {
        Flush();
    }
}

void TRunRecorder::Flush() {
    if (!Note_.Waiting) {
        return;
    }
    Note_.Waiting = false;
    Note_.Row.Detail =
        TextsChangedDetail(ToldCustomerStr_, ToldRefNumStr_, Note_.CustomerStr, Note_.RefNumStr);
    // Typed and typed back: nothing changed.
    if (Note_.Row.Detail.empty()) {
        return;
    }
    ToldCustomerStr_ = Note_.CustomerStr;
    ToldRefNumStr_ = Note_.RefNumStr;
    // Sent straight to the sink: Record would stamp it anew with the present time, and it calls
    // Flush itself.
    X_.Sink.Record(Note_.Row);
}

}  // namespace quillon
