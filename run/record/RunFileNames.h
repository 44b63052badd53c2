#pragma once

#include <string>
#include <vector>

#include "support/JsonText.h"

namespace quillon {

// The day's files a run's rows went into, by kind, oldest first, by their names in the folder
// the files are kept in: the files its report names.
struct TRunFileNames {
    std::vector<std::string> Log;
    std::vector<std::string> Events;
    std::vector<std::string> Stats;
    // The run's store; none before the run has one.
    std::string Store;
};

TJson RunFileNamesJson(const TRunFileNames& Names);
// The names as RunFileNamesJson writes them; a kind missing has none. Fault says what is wrong
// when one is not a list of names, or a name is no plain file name: a name read back never
// leads out of the folder.
TRunFileNames ReadRunFileNames(const TJson& Json, std::string& Fault);

// A name that stays in its folder: not empty, no folder part, not "." or "..".
bool PlainFileName(const std::string& Name);

}  // namespace quillon
