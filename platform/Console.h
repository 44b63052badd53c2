#pragma once

#include <string>

namespace quillon {

// Whether standard output is a terminal (a console on Windows), which can take a line
// rewritten in place.
bool StandardOutputIsTerminal();

// A reader of standard output that goes away (the end of a pipe closed) leaves the writes
// failing instead of ending the program, which may be in the middle of a run.
void KeepRunningWhenOutputCloses();

// The width of the terminal standard output shows in, in characters; 0 when unknown.
int TerminalColumns();

// Writes Text, an answer such as --help's, where its reader sees it: on standard output; a
// Windows window program started without a console, whose standard output leads nowhere, shows
// it in a message box titled Title instead. False when it could not be written (a full disk, a
// closed pipe).
bool TellOnStandardOutput(const std::string& Title, const std::string& Text);

}  // namespace quillon
