#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "model/ReportHeading.h"
#include "model/TestPlan.h"
#include "platform/LocalClock.h"
#include "run/record/RunRecord.h"
#include "run/record/RunTally.h"
#include "support/JsonText.h"

namespace quillon {

// How a run came to its end.
enum TRunEnding : uint8_t {
    rnByTime,
    rnByOperator,
    rnByOperatorWhileHalted,
    rnAtHalt,
    rnDiscarded
};

// "Ended by its overall time", "Ended by the operator", "Ended by the operator while halted",
// "Ended by the program at its halt", "Discarded after an interruption".
const char* RunEndingText(TRunEnding Ending);
// "time", "operator", "operator-halted", "halt", "discarded": the word a program reading the
// JSON compares.
const char* RunEndingWord(TRunEnding Ending);

// One data file of the run as the report found it: its name beside the report, its size then
// and the SHA-256 of those bytes. The day's files go on taking rows after the report, so a file
// is checked by its first Bytes.
struct TReportedFile {
    std::string Kind;  // "Log", "Events", "Stats", "Store"
    std::string Name;
    uint64_t Bytes = 0;
    std::string Sha256;
};

// What the report of an ended run says: what was tested, how, and with what result.
struct TRunReport {
    std::string Program;  // the program's name and version
    // The device library by what it is ("simulated bench (built in)" or its file's name) and
    // what the detection found, on one line.
    std::string Devices;
    // Run on the built-in simulated bench: no unit was tested.
    bool Simulated = false;
    // The lab's name and the unit under test, free texts; empty when not given.
    std::string Lab;
    std::string Unit;
    // The lab's logo for the PDF's first page, a PNG or SVG file's path.
    std::string Logo;
    TTestPlan Plan;
    TLocalTime Started;
    TLocalTime Ended;
    double RunSecs = 0;
    int32_t CyclesDone = 0;
    TRunEnding Ending = rnByTime;
    TTallyState Tally;
    std::vector<TReportedFile> Files;
};

// Draws the report's PDF at Path; empty when done, else why not.
using TReportPdfWriter =
    std::function<std::string(const TRunReport& Report, const std::string& Path)>;

// A relay's closest approach to its lower and upper limits, in volts: how far its lowest reading
// lay above TarV - TolV and its highest below TarV + TolV; negative beyond a limit.
double LowMargin(const TPData& Relay, const TReadingStats& Stats);
double HighMargin(const TPData& Relay, const TReadingStats& Stats);

// The plan of a plan file's JSON (PlanFileJson's), as a report or a run's store keeps it, on the
// defaults for what it does not keep; Fault says why not.
TTestPlan ReadPlanFilePlan(const TJson& PlanFile, std::string& Fault);

// The report as JSON, with its format and version, its verdict first.
TJson ReportJson(const TRunReport& Report);

// The report as ReportJson writes it, or as the program's first report version did, for drawing
// its PDF again; Fault says why not.
TRunReport ReadReportJson(const TJson& Json, std::string& Fault);

// A report's JSON holds a run's events with its facts: a few kilobytes, never near this.
constexpr size_t kMostReportBytes = size_t{64} << 20;

// The report in the file at Path, as ReadReportJson reads it; Fault says why not, the file
// unread when it is no regular file or longer than kMostReportBytes.
TRunReport ReadReportFile(const std::string& Path, std::string& Fault);

// The JSON of the report a "Report written" event names in its Detail ("….json, ….pdf"), for
// whoever hands it on; Fault says why it cannot be read.
std::optional<TJson> ReportJsonOfEvent(const std::string& Detail, std::string& Fault);

// What checking a report's files found: a line per file, and whether every file still holds
// what the report says.
struct TReportCheck {
    bool Unchanged = false;
    std::vector<std::string> Lines;
    // Why the report itself could not be read; then nothing was checked.
    std::string Fault;
};

// Reads the report at Path and checks each file it names, looked for beside it, against its
// size and SHA-256. Rows added to a file after the report do not change what it holds.
TReportCheck CheckReport(const std::string& Path);

}  // namespace quillon
