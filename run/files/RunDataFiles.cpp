/*
 * Turns the paths of a run's CSV files into bare names in Used and back into paths in BeginUse,
 * where each file's own folder is put before the seeded names.
 */
#include "run/files/RunDataFiles.h"

#include <filesystem>

namespace quillon {

namespace {

std::vector<std::string> NamesOf(const std::vector<std::string>& Paths) {
    std::vector<std::string> Names;
    for (const std::string& Path : Paths) {
        Names.push_back(std::filesystem::path(Path).filename().string());
    }
    return Names;
}

std::vector<std::string> PathsIn(const std::string& Folder, const std::vector<std::string>& Names) {
    std::vector<std::string> Paths;
    for (const std::string& Name : Names) {
        Paths.push_back((std::filesystem::path(Folder) / Name).string());
    }
    return Paths;
}

}  // namespace

TRunFileNames TRunDataFiles::Used() const {
    return {NamesOf(Log.Used()), NamesOf(Events.Used()), NamesOf(Stats.Used()), Store.Used()};
}

void TRunDataFiles::BeginUse(const TRunFileNames& Seed) const {
    Log.BeginUse(PathsIn(Log.Folder(), Seed.Log));
    Events.BeginUse(PathsIn(Events.Folder(), Seed.Events));
    Stats.BeginUse(PathsIn(Stats.Folder(), Seed.Stats));
    // The store gets the bare name, as TStoreFile joins it to its folder itself; an empty one
    // leaves the run without a store.
    Store.BeginUse(Seed.Store);
}

}  // namespace quillon
