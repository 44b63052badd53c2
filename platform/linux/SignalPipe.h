#pragma once

#include <optional>
#include <span>

namespace quillon {

// Catches Signals into a new pipe, for an event loop to watch its read end: each signal's
// handler writes the signal's number into it, all that a handler may safely do. Read and Write
// are the pipe's ends; they stay -1, and nothing is caught, when no pipe can be made. A signal
// is caught into one pipe at a time.
void CatchSignals(std::span<const int> Signals, int& Read, int& Write);
// Gives Signals back their default actions and closes the pipe, its ends -1 again.
void ReleaseSignals(std::span<const int> Signals, int& Read, int& Write);
// The number of the next signal that came, taken from the pipe at Read; none when none waits.
std::optional<int> TakeSignal(int Read);

}  // namespace quillon
