/*
 * Checks the texts that --help and --version answer with, and the layout of the help. A result of
 * nullopt means that the arguments ask for neither and the program goes on starting.
 */
#include "app/StartOptions.h"

#include <gtest/gtest.h>

#include <sstream>

#include "app/ProgramVersion.h"

namespace quillon {
namespace {

// --help and --version are told from the arguments alone, before any application exists.
TEST(StartOptions, HelpAndVersionAreAnsweredFromTheArgumentsAlone) {
    const std::string version = std::string("Quillon_6 ") + kProgramVersion + "\n";
    const struct {
        std::vector<std::string> args;
        std::optional<std::string> answer;
    } cases[] = {
        {{"--help"}, WindowHelpText()},
        {{"--simulator", "-h"}, WindowHelpText()},
        {{"-?"}, WindowHelpText()},
        {{"--version", "--help"}, WindowHelpText()},
        {{"-v"}, version},
        {{"--trend", "--version"}, version},
        {{"--simulator", "--trend"}, std::nullopt},
        {{"--help-all"}, std::nullopt},
        {{}, std::nullopt},
    };
    // Help wins when both are asked for, an option before the question does not hide it, and
    // --help-all is left unanswered here.
    for (const auto& c : cases) {
        EXPECT_EQ(HelpOrVersionText(c.args), c.answer) << testing::PrintToString(c.args);
    }
}

TEST(StartOptions, TheHelpListsEveryOptionWithin79Columns) {
    const std::string help = WindowHelpText();
    EXPECT_EQ(help.rfind("Usage: quillon6 [options]\n", 0), 0u) << help;
    for (const char* option : {"-h, --help", "--help-all", "-v, --version", "--simulator",
                               "--simulated-bench", "--trend", "--documents-folder"}) {
        // The line break and two spaces before, and the space after, make the option stand at the
        // head of its own entry, so a mention within another description does not count.
        EXPECT_NE(help.find("\n  " + std::string(option) + " "), std::string::npos) << option;
    }
    std::istringstream lines(help);
    std::string line;
    while (std::getline(lines, line)) {
        EXPECT_LE(line.size(), 79u) << line;
    }
}

}  // namespace
}  // namespace quillon
