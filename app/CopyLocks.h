#pragma once

#include <cstdint>
#include <string>

// The locks that keep a second copy of the program (the window or quillon-run) off a bench, and
// what a copy refused by one says.

namespace quillon {

// The lock file in the settings folder, beside the run journal, that every copy holds: named
// as the original program's mutex.
inline constexpr const char* kSettingsLockName = "Quillon RunOnce Mutex";
// The machine-wide lock that a copy driving real boards holds.
inline constexpr const char* kBoardsLockName = "quillon6-bench";

// Another copy holds the settings folder's lock: which one, when its process id is known
// (HolderId not 0), and the folder. One line, without a full stop.
std::string SettingsInUseText(const std::string& Folder, uint32_t HolderId);
// Another copy holds the lock of this machine's boards, at Place.
std::string BoardsInUseText(const std::string& Place);

}  // namespace quillon
