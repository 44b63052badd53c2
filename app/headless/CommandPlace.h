#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/headless/CommandFailure.h"
#include "platform/IniFile.h"
#include "platform/RegistryStore.h"
#include "platform/SingleInstanceLock.h"

namespace quillon {

// Where the commands of quillon-run work: the folder it starts in with its INI file, and the
// settings store and folder.
struct TCommandPlace {
    TCommandPlace();

    std::string WorkingFolder;
    std::vector<TIniEntry> Ini;
    std::unique_ptr<TRegistryStore> Registry;
    // The settings folder, with the run journal and the lock every copy holds.
    std::string SettingsFolder;
    std::string JournalPath;
};

// 0 when the lock is ours; else the code to exit with, told: another copy holds it (Refusal
// says which lock), or it cannot be made at all.
template <typename TLock>
int Taken(const TLock& Lock, const std::string& Refusal) {
    if (Lock.Outcome() == loHeldElsewhere) {
        return Fail(exAlreadyRunning, Refusal);
    }
    if (Lock.Outcome() == loFailed) {
        return Fail(exBadInput, "the lock against a second copy cannot be made in " + Lock.Place() +
                                    ": " + Lock.SystemText());
    }
    return 0;
}

// The settings folder's lock, held wherever the runtime folder points, so that no two copies
// ever share the run journal: 0 when Lock is ours, else the code to exit with, told.
int TakeSettingsLock(const TCommandPlace& Place, const TSingleInstanceLock& Lock);

}  // namespace quillon
