/*
 * Turns the argument list into a request, keeping the first fault found as one line of text.
 * ReadRunArguments picks the command from the first argument and hands the rest to the function
 * that reads that command. Those for start and status share the work with a TOptionReader, a
 * cursor over the arguments that writes faults straight into the result and reports itself done
 * once there is one. A result with Error set may therefore hold a request that is only partly
 * filled.
 */
#include "app/headless/RunArguments.h"

#include <algorithm>
#include <map>

#include "app/headless/ExitCodes.h"

namespace quillon {

namespace {

constexpr const char* kSeeHelp = " (quillon-run --help lists them)";
// Shown both for a missing and for an unknown command. A command added to ReadRunArguments has to
// be added here and in RunHelpText by hand.
constexpr const char* kCommands =
    "start, status, plan export, plan import, report verify, report pdf or alarm test";

// The start options that take a value, and where it goes.
using TValueSlot = std::optional<std::string> TRunRequest::*;
// Pointers to members let one branch of ReadStart fill all these fields. Being listed here also
// makes an option a plan setting, which --resume refuses; --unit is kept out of the table and so
// may go with --resume.
const std::map<std::string, TValueSlot> kStartValues = {
    {"--plan", &TRunRequest::PlanFile},       {"--cycle", &TRunRequest::Cycle},
    {"--overall", &TRunRequest::Overall},     {"--log-every", &TRunRequest::LogEvery},
    {"--relays", &TRunRequest::Relays},       {"--customer", &TRunRequest::Customer},
    {"--reference", &TRunRequest::Reference},
};

// Reads the options of one command; Error is set at the first fault.
class TOptionReader {
  public:
    // Keeps references to Args and Read, so both must outlive the reader. From is the first
    // argument to read: 1 skips the command word.
    TOptionReader(const std::vector<std::string>& Args, size_t From, TArgumentsRead& Read)
        : Args_(Args), At_(From), Read_(Read) {}

    // Also true after a fault, which is what ends the reading loops. Next does not check the
    // bounds itself, so this has to be asked before each call of it.
    bool Done() const { return At_ >= Args_.size() || !Read_.Error.empty(); }

    // The next argument, split at "=" when it is an option with its value attached.
    std::string Next() {
        std::string Arg = Args_[At_++];
        // An attached value belongs to one option alone; left standing, it would be taken as the
        // value of the next option too.
        Attached_.reset();
        if (Arg.rfind("--", 0) == 0) {
            // The first "=" splits, so --customer=A=B gives the option --customer with the value
            // A=B. With --customer= the value is there but empty, which is not the same as a
            // missing one.
            if (const size_t Equals = Arg.find('='); Equals != std::string::npos) {
                Attached_ = Arg.substr(Equals + 1);
                Arg.resize(Equals);
            }
        }
        return Arg;
    }
    // The value of the option Next has just returned: the attached one if there is one, else the
    // following argument, which is then used up. No value comes back only together with a fault.
    std::optional<std::string> Value(const std::string& Option) {
        if (Attached_) {
            return Attached_;
        }
        if (At_ >= Args_.size()) {
            Fail(Option + " needs a value");
            return std::nullopt;
        }
        // Taken whatever it looks like: in "--customer --json" the customer text is --json and no
        // switch is seen.
        return Args_[At_++];
    }
    // A switch takes no value.
    bool Switch(const std::string& Option, bool& Flag) {
        // Next has already cut the value off, so --json=1 arrives here as --json and would pass
        // for the plain switch without this test.
        if (Attached_) {
            Fail(Option + " takes no value");
        } else if (Flag) {
            Fail(Option + " is given twice");
        }
        Flag = true;
        return Read_.Error.empty();
    }
    void Fail(const std::string& Error) {
        // The first fault is kept because later ones may only follow from it. In "--unit A --unit"
        // the second option first fails for want of a value and then as given twice; the user is
        // told of the missing value.
        if (Read_.Error.empty()) {
            Read_.Error = Error;
        }
    }

  private:
    const std::vector<std::string>& Args_;
    size_t At_;
    // What followed "=" in the argument Next last returned; unset when there was none.
    std::optional<std::string> Attached_;
    TArgumentsRead& Read_;
};

// Stores the values as typed, judging only that of --on-halt. Rules between options wait until the
// loop is over, so that the order in which options are given does not matter.
void ReadStart(TOptionReader& Options, TArgumentsRead& Read) {
    TRunRequest& Request = Read.Request;
    // OnHalt starts with a default, so the field cannot show whether the option was given; this
    // flag can.
    bool OnHaltGiven = false;
    bool PlanSettingGiven = false;
    while (!Options.Done()) {
        const std::string Arg = Options.Next();
        if (const auto Slot = kStartValues.find(Arg); Slot != kStartValues.end()) {
            std::optional<std::string>& Field = Request.*(Slot->second);
            if (Field) {
                // The repeated option's value is left unread. The fault ends the loop, so that
                // value is not mistaken for an option.
                Options.Fail(Arg + " is given twice");
            } else if ((Field = Options.Value(Arg))) {
                // Reached only when a value was stored: the condition assigns the field and tests
                // it in one, and a missing value leaves it unset with Error set.
                PlanSettingGiven = true;
            }
        } else if (Arg == "--unit") {
            const std::optional<std::string> Value = Options.Value(Arg);
            if (Request.Unit) {
                Options.Fail("--unit is given twice");
            }
            Request.Unit = Value;
        } else if (Arg == "--on-halt") {
            const std::optional<std::string> Value = Options.Value(Arg);
            if (OnHaltGiven) {
                Options.Fail("--on-halt is given twice");
            } else if (Value && *Value != "end" && *Value != "wait") {
                Options.Fail("--on-halt " + *Value + ": it is end or wait");
            } else if (Value) {
                Request.OnHalt = *Value == "wait" ? ohWait : ohEnd;
            }
            OnHaltGiven = true;
        } else if (Arg == "--resume") {
            Options.Switch(Arg, Request.Resume);
        } else if (Arg == "--discard") {
            Options.Switch(Arg, Request.Discard);
        } else if (Arg == "--resume-or-start") {
            Options.Switch(Arg, Request.ResumeOrStart);
        } else if (Arg == "--json") {
            Options.Switch(Arg, Request.Json);
        } else {
            Options.Fail("start: unknown option " + Arg + kSeeHelp);
        }
    }
    if (!Read.Error.empty()) {
        return;
    }
    // The switches are added as 0 or 1: --resume with --discard gives 2 and is refused, while none
    // or one of them passes.
    if (int{Request.Resume} + int{Request.Discard} + int{Request.ResumeOrStart} > 1) {
        Read.Error =
            "--resume, --discard and --resume-or-start: one of them at most, for the "
            "interrupted run";
    } else if (Request.Resume && PlanSettingGiven) {
        // Only --resume is barred from plan settings. --discard and --resume-or-start may come
        // with them, since either can lead to a new run.
        Read.Error =
            "--resume goes on with the interrupted run's own plan: it takes no --plan, "
            "--cycle, --overall, --log-every, --relays, --customer or --reference";
    }
}

void ReadStatus(TOptionReader& Options, TArgumentsRead& Read) {
    while (!Options.Done()) {
        const std::string Arg = Options.Next();
        if (Arg == "--json") {
            Options.Switch(Arg, Read.Request.Json);
        } else {
            // A bare word ends up here as well, because status takes no arguments besides its
            // switch.
            Options.Fail("status: unknown option " + Arg + kSeeHelp);
        }
    }
}

// A command of two words and a file: "plan export FILE", "report verify FILE".
struct TFileCommand {
    const char* Word;
    TRunCommand Command;
};

// Finds the second word among Commands, then wants exactly one file name after it. Args must not
// be empty, as Args[0] is used in the messages. The command is stored before the name is looked
// at, so it is set even when the name is at fault.
void ReadFileCommand(const std::vector<std::string>& Args, std::vector<TFileCommand> Commands,
                     const char* Usage, TArgumentsRead& Read) {
    const auto Found = std::find_if(Commands.begin(), Commands.end(), [&](const TFileCommand& C) {
        // The size is tested first so that "plan" alone matches nothing and gets the usage text,
        // instead of being read past its end.
        return Args.size() >= 2 && Args[1] == C.Word;
    });
    if (Found == Commands.end()) {
        Read.Error = Args[0] + ": " + Usage;
        return;
    }
    Read.Request.Command = Found->Command;
    const std::string Named = Args[0] + " " + Args[1];
    // An empty name counts as none. This test also has to come first because the branches after it
    // read Args[2].
    if (Args.size() < 3 || Args[2].empty()) {
        Read.Error =
            Named + " needs the " + (Args[0] == "plan" ? "plan" : "report") + " file's name";
    } else if (Args[2].rfind("--", 0) == 0) {
        // Two dashes make an option, so a single "-" passes as a file name; plan export takes it
        // for standard output, as the help says.
        Read.Error = Named + ": unknown option " + Args[2] + kSeeHelp;
    } else if (Args.size() > 3) {
        Read.Error = Named + " takes one file, not also " + Args[3];
    } else {
        Read.Request.File = Args[2];
    }
}

}  // namespace

TArgumentsRead ReadRunArguments(const std::vector<std::string>& Args) {
    TArgumentsRead Read;
    // Help is looked for in all arguments before anything is judged, so "start --bogus --help"
    // shows the help and no fault, and -h counts even where an option's value would stand. Read
    // goes back untouched: its command is rcHelp by default and its Error is empty.
    for (const std::string& Arg : Args) {
        if (Arg == "--help" || Arg == "-h") {
            return Read;
        }
    }
    // Has to come before Args[0] is read below. No arguments at all is a fault, not a request for
    // help.
    if (Args.empty()) {
        Read.Error = "no command: " + std::string(kCommands) + std::string(kSeeHelp);
        return Read;
    }
    const std::string& Command = Args[0];
    if (Command == "--version" || Command == "-v") {
        Read.Request.Command = rcVersion;
        if (Args.size() > 1) {
            Read.Error = "--version takes nothing more, not " + Args[1];
        }
    } else if (Command == "start" || Command == "status") {
        // The reader is given the index 1, just past the command word, and shares Read, so its
        // faults appear in the result without being passed back.
        Read.Request.Command = Command == "start" ? rcStart : rcStatus;
        TOptionReader Options(Args, 1, Read);
        if (Command == "start") {
            ReadStart(Options, Read);
        } else {
            ReadStatus(Options, Read);
        }
    } else if (Command == "plan") {
        ReadFileCommand(Args, {{"export", rcPlanExport}, {"import", rcPlanImport}},
                        "export FILE or import FILE", Read);
    } else if (Command == "alarm") {
        if (Args.size() < 2 || Args[1] != "test") {
            Read.Error = "alarm: test";
        } else if (Args.size() > 2) {
            Read.Error = "alarm test takes nothing more, not " + Args[2];
        }
        // Set whether or not the words after "alarm" were right; Error alone tells a good request
        // from a bad one.
        Read.Request.Command = rcAlarmTest;
    } else if (Command == "report") {
        ReadFileCommand(Args, {{"verify", rcReportVerify}, {"pdf", rcReportPdf}},
                        "verify FILE or pdf FILE", Read);
    } else {
        Read.Error = "unknown command " + Command + ": " + kCommands + kSeeHelp;
    }
    return Read;
}

// The pieces join into one text, so a line breaks only at "\n" and not where the source does.
// Options, ranges and defaults are written out by hand and must follow changes to ReadStart and
// kStartValues; the exit codes come from ExitCodesHelp.
std::string RunHelpText() {
    return "Usage: quillon-run COMMAND [OPTIONS]\n"
           "\n"
           "Runs the bench test controller's runs without a window: from a terminal, a script or "
           "a service.\nIt reads Quillon_6.ini from, and writes its logs and events files to, the "
           "folder it starts in,\nkeeps the same settings and run journal as quillon6, and runs "
           "only while no other copy does.\n"
           "\n"
           "Commands:\n"
           "  start [OPTIONS]          Runs one run to its end on the stored plan, changed by "
           "the options for\n"
           "                           this run only (nothing is stored).\n"
           "    --plan FILE            the plan of a plan file instead of the stored one\n"
           "    --cycle H:MM:SS        the repeat cycle\n"
           "    --overall H:MM:SS      the overall time\n"
           "    --log-every N          a log row every N cycles (1 to 100)\n"
           "    --relays N             the relays in use (1 to PSMAX)\n"
           "    --customer TEXT        the customer text (15 characters at most)\n"
           "    --reference TEXT       the reference text (15 characters at most)\n"
           "    --unit TEXT            the unit under test, for the run's report (over [REPORT] "
           "Unit=)\n"
           "    --on-halt end|wait     a halt ends the run once the relays are open (end, the "
           "default), or\n"
           "                           holds it until SIGUSR1 resumes it (wait; Linux)\n"
           "    --resume               go on with the run the program's end interrupted\n"
           "    --discard              let an interrupted run go and start a new one\n"
           "    --resume-or-start      go on with the interrupted run when there is one, else "
           "start a new one\n"
           "                           (for a service that is to survive a reboot)\n"
           "    --json                 one JSON object per log row and per event on standard "
           "output\n"
           "                           (otherwise a status line on a terminal, or a line per row "
           "and event)\n"
           "  status [--json]          Tells the run journal's state: no run, a run going, or "
           "one interrupted.\n"
           "  plan export FILE         Writes the stored plan to a plan file (JSON); - writes it "
           "to standard\n"
           "                           output.\n"
           "  plan import FILE         Checks a plan file as the window's fields would and "
           "stores its plan.\n"
           "  report verify FILE       Checks that the files a run report (JSON) names still "
           "hold what it says,\n"
           "                           by their SHA-256; rows added after the report do not "
           "count.\n"
           "  report pdf FILE          Draws a run report's PDF again from its JSON, beside "
           "it.\n"
           "  alarm test               Sends what the alarm queue still holds, then a test "
           "alarm to every place\n"
           "                           [ALARMS] names, and says per place whether it went.\n"
           "\n"
           "Ctrl-C ends a run as End does: the relays are opened one a second, the last row "
           "and event are\nwritten, then the program ends. SIGTERM and SIGHUP (a shutdown, a "
           "service stopped, the terminal\ngone) stop the program and leave the run in its "
           "journal, for start --resume to go on with.\n"
           "\n"
           "Options: -h, --help shows this; -v, --version tells the version.\n"
           "\n" +
           ExitCodesHelp();
}

}  // namespace quillon
