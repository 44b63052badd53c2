#pragma once

#include "run/files/DailyCsvFile.h"
#include "run/files/StoreFile.h"
#include "run/record/RunFileNames.h"

namespace quillon {

// The writer's day's files that a run writes.
struct TRunDataFiles {
    TDailyCsvFile& Log;
    TDailyCsvFile& Events;
    TDailyCsvFile& Stats;
    TStoreFile& Store;

    // The files the rows went into since BeginUse.
    TRunFileNames Used() const;
    // From now on the rows' files are a run's: the files of Seed, where the run went before an
    // interruption, and those the rows go into next; its store Seed's.
    void BeginUse(const TRunFileNames& Seed = {}) const;
};

}  // namespace quillon
