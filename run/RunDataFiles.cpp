/*
 * Carries the names of a run's day files between the files themselves, a report and a JSON form
 * from which a run gone on with is seeded.
 */
#include "run/RunDataFiles.h"

namespace quillon {

namespace {

TJson PathsJson(const std::vector<std::string>& Paths) {
    TJson List = TJson::Array();
    for (const std::string& Path : Paths) {
        List.Add(Path);
    }
    return List;
}

// One entry that is not a text drops the whole list: "a.csv" followed by the number 3 gives no
// path at all, not just the first.
std::vector<std::string> ReadPaths(const TJson& Json, const char* Key) {
    std::vector<std::string> Paths;
    const TJson* List = Json.Find(Key);
    if (List == nullptr || List->Kind() != TJson::jkArray) {
        return Paths;
    }
    for (const TJson& Path : List->Items()) {
        if (Path.Kind() != TJson::jkString) {
            return {};
        }
        Paths.push_back(Path.AsString());
    }
    return Paths;
}

}  // namespace

TJson RunFilePathsJson(const TRunFilePaths& Paths) {
    return TJson::Object()
        .Set("Log", PathsJson(Paths.Log))
        .Set("Events", PathsJson(Paths.Events))
        .Set("Stats", PathsJson(Paths.Stats));
}

TRunFilePaths ReadRunFilePaths(const TJson& Json) {
    return {ReadPaths(Json, "Log"), ReadPaths(Json, "Events"), ReadPaths(Json, "Stats")};
}

TRunFilePaths TRunDataFiles::Used() const {
    return {Log.Used(), Events.Used(), Stats.Used()};
}

// Const covers only the references held here; the three files themselves do change.
void TRunDataFiles::BeginUse(const TRunFilePaths& Seed) const {
    Log.BeginUse(Seed.Log);
    Events.BeginUse(Seed.Events);
    Stats.BeginUse(Seed.Stats);
}

}  // namespace quillon
