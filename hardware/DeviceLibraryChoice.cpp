/*
 * Decides which device library the program talks to: the built-in simulated bench, a shared
 * library loaded from a file, or a placeholder with an error message. ChooseDeviceLibrary takes
 * the configured value, or the default when that is blank, checks for the simulator first, and
 * only then resolves a path and loads it. Both failure paths go through Unusable, so the result
 * holds a library object in every case.
 */
#include "hardware/DeviceLibraryChoice.h"

#include <filesystem>
#include <string_view>

#include "hardware/NoDeviceLibrary.h"
#include "hardware/SharedDeviceLibrary.h"
#include "hardware/simulator/SimulatedBench.h"
#include "platform/DeviceLibraryFile.h"

namespace quillon {

static std::string TrimBlanks(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) {
        return {};
    }
    // For "  ab " first is 2 and the last non-blank 3, giving length 2.
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

constexpr std::string_view kSimulator = "SIMULATOR";

static bool NamesSimulator(const std::string& value) {
    // Equal lengths keep the index into kSimulator in range below.
    if (value.size() != kSimulator.size()) {
        return false;
    }
    for (size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        // Folds only a to z, so "Simulator" matches whatever the locale.
        if ((c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c) != kSimulator[i]) {
            return false;
        }
    }
    return true;
}

static TDeviceLibraryChoice Unusable(std::string message) {
    return {std::make_unique<TNoDeviceLibrary>(), std::move(message)};
}

TDeviceLibraryChoice ChooseDeviceLibrary(const std::vector<TIniEntry>& entries,
                                         const std::string& programFolder,
                                         const TPerformanceCounter& counter, TSleeper& sleeper,
                                         TDeviceLibraryRequest request) {
    std::string value;
    for (const TIniEntry& entry : entries) {
        if (entry.Section == "DEVICES" && entry.Key == "LIBRARY") {
            // No break: the last matching entry wins, even a blank one, which then falls back to
            // the default.
            value = TrimBlanks(entry.Value);
        }
    }
    if (value.empty()) {
        value = kDefaultDeviceLibrary;
    }
    if (request == drSimulator || value.empty() || NamesSimulator(value)) {
        auto bench =
            std::make_unique<TSimulatedBench>(SimulatorSettingsFromIni(entries), counter, sleeper);
        // Taken before the move empties bench; it does not own the simulator and is valid only
        // while the returned library lives.
        TSimulatedBench* simulator = bench.get();
        return {std::move(bench), {}, simulator, "simulated bench (built in)"};
    }
    std::filesystem::path path = value;
    if (!path.is_absolute()) {
        // Never the current folder, nor the loader's search path: a bare name would send
        // the loader searching.
        if (programFolder.empty()) {
            return Unusable("Cannot load device library " + value +
                            ": the program's folder is unknown");
        }
        path = std::filesystem::path(programFolder) / path;
    }
    std::string message;
    std::unique_ptr<TSharedDeviceLibrary> library =
        TSharedDeviceLibrary::Load(path.string(), message);
    if (!library) {
        return Unusable(message);
    }
    return {std::move(library), {}, nullptr, path.filename().string()};
}

}  // namespace quillon
