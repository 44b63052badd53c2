#pragma once

namespace quillon {

// Whether standard output is a terminal (a console on Windows), which can take a line
// rewritten in place.
bool StandardOutputIsTerminal();

// A reader of standard output that goes away (the end of a pipe closed) leaves the writes
// failing instead of ending the program, which may be in the middle of a run.
void KeepRunningWhenOutputCloses();

// The width of the terminal standard output shows in, in characters; 0 when unknown.
int TerminalColumns();

}  // namespace quillon
