/*
 * Gathers the folders, INI entries and settings store a command works with, and turns the settings
 * lock's outcome into an exit code.
 */
#include "app/headless/CommandPlace.h"

#include <filesystem>

#include "app/CopyLocks.h"
#include "model/Settings.h"
#include "platform/DataFiles.h"
#include "platform/SettingsStore.h"

namespace quillon {

// Members initialise in declaration order: WorkingFolder must precede Ini, and SettingsFolder must
// precede JournalPath.
TCommandPlace::TCommandPlace()
    : WorkingFolder(std::filesystem::current_path().string()),
      Ini(ReadIniFile(WorkingFolder + "/" + kIniFileName)),
      Registry(MakeSettingsStore()),
      SettingsFolder(UserDataFolder()),
      JournalPath(SettingsFolder + "/run-journal.json") {}

int TakeSettingsLock(const TCommandPlace& Place, const TSingleInstanceLock& Lock) {
    return Taken(Lock, SettingsInUseText(Place.SettingsFolder, Lock.HolderId()));
}

}  // namespace quillon
