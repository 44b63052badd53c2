#pragma once

#include <QCoreApplication>
#include <optional>
#include <string>
#include <vector>

namespace quillon {

// What the command line asks for.
struct TStartOptions {
    // --simulator: the built-in simulated bench, whatever Quillon_6.ini names.
    bool Simulator = false;
    // --simulated-bench: the simulated bench's panel opened at start.
    bool BenchPanel = false;
    // --trend: the voltage trend window opened at start.
    bool Trend = false;
    // --documents-folder: the folder of DocumentsFolder.h as the working folder.
    bool DocumentsFolder = false;
};

// The answer to -h or --help (also -?), else to -v or --version, anywhere among the arguments
// after the program's name; none when neither is asked for. Made without the application,
// which on Linux cannot start without a display.
std::optional<std::string> HelpOrVersionText(const std::vector<std::string>& Args);

// The text of --help: the program, what it reads and writes, and its options.
std::string WindowHelpText();

// Reads the application's arguments. --help-all prints its text (Qt's own options too, which
// only the application knows), and an unknown option its error, then end the program; a
// Windows program without a console shows them in a message box instead.
TStartOptions ReadStartOptions(const QCoreApplication& app);

}  // namespace quillon
