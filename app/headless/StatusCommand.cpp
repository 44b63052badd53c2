#include "app/headless/StatusCommand.h"

#include <iostream>

#include "app/CopyLocks.h"
#include "app/headless/ConsoleLines.h"
#include "model/Settings.h"
#include "run/record/RunJournal.h"

namespace quillon {

int Status(const TCommandPlace& Place, bool Json) {
    // The journal is judged against the relays the bench offers.
    TTestPlan Bench;
    ApplyIniSettings(Place.Ini, Bench);
    const std::optional<TJournalRead> Read = ReadJournalFile(Place.JournalPath, Bench.PSMAX);
    // Whether the journal's copy still runs: it holds the settings folder's lock while it does.
    const TLockLook Copy = TSingleInstanceLock::Look(Place.SettingsFolder, kSettingsLockName);
    std::cout << (Json ? JournalStatusJson(Read, Place.JournalPath, Copy)
                       : JournalStatusText(Read, Place.JournalPath, Copy))
              << '\n';
    return 0;
}

}  // namespace quillon
