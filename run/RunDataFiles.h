#pragma once

#include <string>
#include <vector>

#include "run/DailyCsvFile.h"
#include "support/JsonText.h"

namespace quillon {

// The day's files a run's rows went into, by kind, oldest first: the files its report names.
struct TRunFilePaths {
    std::vector<std::string> Log;
    std::vector<std::string> Events;
    std::vector<std::string> Stats;
};

TJson RunFilePathsJson(const TRunFilePaths& Paths);
// The paths as RunFilePathsJson writes them; a kind missing, or not a list of texts, has none.
TRunFilePaths ReadRunFilePaths(const TJson& Json);

// The writer's day's files that a run writes.
struct TRunDataFiles {
    TDailyCsvFile& Log;
    TDailyCsvFile& Events;
    TDailyCsvFile& Stats;

    // The files the rows went into since BeginUse.
    TRunFilePaths Used() const;
    // From now on the rows' files are a run's: the files of Seed, where the run went before an
    // interruption, and those the rows go into next.
    void BeginUse(const TRunFilePaths& Seed = {}) const;
};

}  // namespace quillon
