#pragma once

#include <QCoreApplication>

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

// Reads the application's arguments. --help and --version print their text, and an unknown
// option its error, then end the program; a Windows program without a console shows them in a
// message box instead.
TStartOptions ReadStartOptions(const QCoreApplication& app);

}  // namespace quillon
