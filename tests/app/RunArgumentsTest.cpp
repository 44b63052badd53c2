/*
 * Checks how the words of a quillon-run command line become a request, or one error text that
 * names the wrong word and the reason. Each test hands ReadRunArguments a list without the
 * program's name and looks at the Request and Error that come back together; an empty Error means
 * the words were accepted. The last test holds the help text against the options and the exit
 * codes, so that one isn't changed without the other.
 */
#include "app/headless/RunArguments.h"

#include <gtest/gtest.h>

#include "app/headless/ExitCodes.h"

namespace quillon {
namespace {

TEST(RunArguments, StartTakesItsOptionsEitherWay) {
    // Both spellings are mixed on purpose: --cycle=0:00:20 carries its value in the same word,
    // --overall takes the next one. After --reference= the value is already complete though empty,
    // so --on-halt behind it is still read as an option and not swallowed as the reference.
    const TArgumentsRead read = ReadRunArguments(
        {"start", "--plan", "p.json", "--cycle=0:00:20", "--overall", "0:10:00", "--log-every", "3",
         "--relays", "4", "--customer", "ACME", "--reference=", "--on-halt", "wait", "--json"});
    ASSERT_EQ(read.Error, "");
    const TRunRequest& r = read.Request;
    EXPECT_EQ(r.Command, rcStart);
    EXPECT_EQ(r.PlanFile, "p.json");
    // Times and numbers stay the text that was typed; this step does not turn them into seconds or
    // counts.
    EXPECT_EQ(r.Cycle, "0:00:20");
    EXPECT_EQ(r.Overall, "0:10:00");
    EXPECT_EQ(r.LogEvery, "3");
    EXPECT_EQ(r.Relays, "4");
    EXPECT_EQ(r.Customer, "ACME");
    EXPECT_EQ(r.Reference, "") << "an empty text is a text";
    EXPECT_EQ(r.OnHalt, ohWait);
    EXPECT_TRUE(r.Json);
    EXPECT_FALSE(r.Resume);

    // An option not given leaves its field without a value, which keeps "not given" apart from a
    // given but empty text. The choice for a halt has a default instead, ohEnd.
    const TRunRequest plain = ReadRunArguments({"start"}).Request;
    EXPECT_FALSE(plain.Cycle);
    EXPECT_EQ(plain.OnHalt, ohEnd);
    EXPECT_FALSE(plain.Json);
}

TEST(RunArguments, EachCommandIsKnownByItsWords) {
    // Help wins over the command before it, so start with --help gives rcHelp. A lone "-" is
    // passed on as the file's name, and a name with spaces stays one argument. Commands that take
    // no file leave File empty.
    const struct {
        std::vector<std::string> args;
        TRunCommand command;
        std::string file;
    } cases[] = {
        {{"start", "--resume"}, rcStart, ""},
        {{"status", "--json"}, rcStatus, ""},
        {{"plan", "export", "a b.json"}, rcPlanExport, "a b.json"},
        {{"plan", "import", "-"}, rcPlanImport, "-"},
        {{"report", "pdf", "r.json"}, rcReportPdf, "r.json"},
        {{"report", "verify", "Report 2026.12.16 10.00.00.json"},
         rcReportVerify,
         "Report 2026.12.16 10.00.00.json"},
        {{"alarm", "test"}, rcAlarmTest, ""},
        {{"--version"}, rcVersion, ""},
        {{"start", "--cycle", "1", "--help"}, rcHelp, ""},
        {{"-h"}, rcHelp, ""},
    };
    for (const auto& c : cases) {
        const TArgumentsRead read = ReadRunArguments(c.args);
        EXPECT_EQ(read.Error, "") << c.args[0];
        EXPECT_EQ(read.Request.Command, c.command) << c.args[0];
        EXPECT_EQ(read.Request.File, c.file) << c.args[0];
    }
}

TEST(RunArguments, WhatIsWrongIsNamedWithWhy) {
    // Repeats are caught across both spellings, as in --on-halt end --on-halt=wait, and the three
    // choices for an interrupted run exclude each other in either order. After plan import, --json
    // is refused as an option and not taken for a file, and a bare word after start is reported as
    // an unknown option.
    const struct {
        std::vector<std::string> args;
        const char* error;
    } cases[] = {
        {{},
         "no command: start, status, plan export, plan import, report verify, report pdf or "
         "alarm test (quillon-run --help lists them)"},
        {{"run"},
         "unknown command run: start, status, plan export, plan import, report verify, "
         "report pdf or alarm test (quillon-run --help lists them)"},
        {{"--version", "start"}, "--version takes nothing more, not start"},
        {{"start", "--cycles", "1"},
         "start: unknown option --cycles (quillon-run --help lists "
         "them)"},
        {{"start", "0:00:10"}, "start: unknown option 0:00:10 (quillon-run --help lists them)"},
        {{"start", "--overall"}, "--overall needs a value"},
        {{"start", "--cycle", "1", "--cycle", "2"}, "--cycle is given twice"},
        {{"start", "--json", "--json"}, "--json is given twice"},
        {{"start", "--resume=yes"}, "--resume takes no value"},
        {{"start", "--on-halt", "stop"}, "--on-halt stop: it is end or wait"},
        {{"start", "--on-halt", "end", "--on-halt=wait"}, "--on-halt is given twice"},
        {{"start", "--resume", "--discard"},
         "--resume, --discard and --resume-or-start: one of them at most, for the interrupted "
         "run"},
        {{"start", "--resume-or-start", "--resume"},
         "--resume, --discard and --resume-or-start: one of them at most, for the interrupted "
         "run"},
        {{"start", "--resume", "--relays", "2"},
         "--resume goes on with the interrupted run's own plan: it takes no --plan, --cycle, "
         "--overall, --log-every, --relays, --customer or --reference"},
        {{"status", "--plan", "x"},
         "status: unknown option --plan (quillon-run --help lists "
         "them)"},
        {{"plan"}, "plan: export FILE or import FILE"},
        {{"plan", "save", "x"}, "plan: export FILE or import FILE"},
        {{"plan", "export"}, "plan export needs the plan file's name"},
        {{"plan", "import", "--json"},
         "plan import: unknown option --json (quillon-run --help "
         "lists them)"},
        {{"plan", "import", "a", "b"}, "plan import takes one file, not also b"},
        {{"report", "check", "r.json"}, "report: verify FILE or pdf FILE"},
        {{"report", "verify"}, "report verify needs the report file's name"},
        {{"alarm"}, "alarm: test"},
        {{"alarm", "send"}, "alarm: test"},
        {{"alarm", "test", "now"}, "alarm test takes nothing more, not now"},
    };
    for (const auto& c : cases) {
        // The first case has no words at all, so the failure message must not print c.args[0] as
        // the test above does. The whole error is compared, so rewording one means changing it
        // here too.
        EXPECT_EQ(ReadRunArguments(c.args).Error, c.error);
    }
}

TEST(RunArguments, TheHelpListsEveryOptionAndExitCode) {
    const std::string help = RunHelpText();
    for (const char* word :
         {"--plan FILE", "--cycle H:MM:SS", "--overall H:MM:SS", "--log-every N", "--relays N",
          "--customer TEXT", "--reference TEXT", "--on-halt end|wait", "--resume", "--discard",
          "--resume-or-start", "--json", "status [--json]", "plan export FILE", "plan import FILE",
          "report verify FILE", "report pdf FILE", "SIGUSR1"}) {
        // Searches for each option together with its value's placeholder, so renaming FILE or N in
        // the help fails here as well.
        EXPECT_NE(help.find(word), std::string::npos) << word;
    }
    // Walks the codes as plain numbers, which needs them to be consecutive from exEndedByTime to
    // exNoDevice; a code added after the last one is covered only once this bound moves. The line
    // break and the two spaces on each side pin the number to the start of its own help line, so 1
    // is not found inside 10.
    for (int code = exEndedByTime; code <= exNoDevice; ++code) {
        EXPECT_NE(help.find("\n  " + std::to_string(code) + "  "), std::string::npos) << code;
    }
}

}  // namespace
}  // namespace quillon
