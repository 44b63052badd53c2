#pragma once

#include <string>
#include <vector>

#include "run/DailyCsvFile.h"
#include "support/JsonText.h"

namespace quillon {

// The day's files a run's rows went into, by kind, oldest first, by their names in the folder
// the files are kept in: the files its report names.
struct TRunFileNames {
    std::vector<std::string> Log;
    std::vector<std::string> Events;
    std::vector<std::string> Stats;
};

TJson RunFileNamesJson(const TRunFileNames& Names);
// The names as RunFileNamesJson writes them; a kind missing has none. Fault says what is wrong
// when one is not a list of names, or a name is no plain file name: a name read back never
// leads out of the folder.
TRunFileNames ReadRunFileNames(const TJson& Json, std::string& Fault);

// A name that stays in its folder: not empty, no folder part, not "." or "..".
bool PlainFileName(const std::string& Name);

// The writer's day's files that a run writes.
struct TRunDataFiles {
    TDailyCsvFile& Log;
    TDailyCsvFile& Events;
    TDailyCsvFile& Stats;

    // The files the rows went into since BeginUse.
    TRunFileNames Used() const;
    // From now on the rows' files are a run's: the files of Seed, where the run went before an
    // interruption, and those the rows go into next.
    void BeginUse(const TRunFileNames& Seed = {}) const;
};

}  // namespace quillon
