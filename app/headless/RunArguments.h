#pragma once

#include <optional>
#include <string>
#include <vector>

namespace quillon {

enum TRunCommand : uint8_t {
    rcHelp,
    rcVersion,
    rcStart,
    rcStatus,
    rcPlanExport,
    rcPlanImport,
    rcReportVerify,
    rcReportPdf,
    rcAlarmTest
};

// What a halt does to a run without a window: end it once the relays are open, or hold it
// until it is told to go on.
enum TOnHalt : uint8_t { ohEnd, ohWait };

// What the command line of the program without a window asks for.
struct TRunRequest {
    TRunCommand Command = rcHelp;
    // start: the plan file to run, and the settings that change this run's plan only, as typed.
    std::optional<std::string> PlanFile;
    std::optional<std::string> Cycle;
    std::optional<std::string> Overall;
    std::optional<std::string> LogEvery;
    std::optional<std::string> Relays;
    std::optional<std::string> Customer;
    std::optional<std::string> Reference;
    // start: the unit under test this run's report names, over the INI file's [REPORT] Unit=.
    std::optional<std::string> Unit;
    TOnHalt OnHalt = ohEnd;
    // start: go on with the interrupted run, or let it go and start anew; or go on with it
    // when there is one and start anew when there is none.
    bool Resume = false;
    bool Discard = false;
    bool ResumeOrStart = false;
    // start, status: JSON lines on standard output.
    bool Json = false;
    // plan export, plan import: the plan file; report verify, report pdf: the report.
    std::string File;
};

// The request, or Error naming what is wrong and why, in one line.
struct TArgumentsRead {
    TRunRequest Request;
    std::string Error;
};

// Reads the arguments after the program's name. Options take their value as the next argument
// or after "=". The values of the plan's settings are judged later, against the plan.
TArgumentsRead ReadRunArguments(const std::vector<std::string>& Args);

// The text of --help: the commands, their options and the exit codes.
std::string RunHelpText();

}  // namespace quillon
