#pragma once

#include <memory>
#include <string>
#include <vector>

#include "hardware/DeviceLibrary.h"
#include "platform/IniFile.h"
#include "platform/PerformanceCounter.h"
#include "platform/Sleeper.h"

namespace quillon {

class TSimulatedBench;

// What the command line asks of the choice: the INI file's library, or the simulated bench
// whatever the INI file says (for trying the program without hardware).
enum TDeviceLibraryRequest { drAsIniSays, drSimulator };

struct TDeviceLibraryChoice {
    std::unique_ptr<TDeviceLibrary> Library;  // never null
    std::string Message;  // why the chosen library cannot be used (for USBReportLabel); or empty
    // Library itself when it is the built-in simulated bench, to be changed live; otherwise null.
    TSimulatedBench* Bench = nullptr;
    // What the library is, for the run's report: "simulated bench (built in)" or the file's
    // name.
    std::string Name{};
};

// The device library the INI file's [DEVICES] LIBRARY asks for (the last such line counts;
// the value is trimmed of blanks). Absent or empty: the system's default library
// (kDefaultDeviceLibrary, Kestrix.dll on Windows), or where there is none the simulated bench.
// "SIMULATOR" (any case): the simulated bench, wired by the [SIMULATOR] entries and running on
// counter and sleeper, which must outlive it. Anything else is the path of a shared library, a
// relative one taken from programFolder, never from the current folder. A library that does
// not load or lacks a call gives a library without devices and the reason in Message; never
// the simulator. drSimulator gives the simulated bench, still wired by [SIMULATOR], whatever
// LIBRARY says.
TDeviceLibraryChoice ChooseDeviceLibrary(const std::vector<TIniEntry>& entries,
                                         const std::string& programFolder,
                                         const TPerformanceCounter& counter, TSleeper& sleeper,
                                         TDeviceLibraryRequest request = drAsIniSays);

}  // namespace quillon
