// The simulated bench as a shared library with the seven calls of the maker's library
// (ExportedCalls.cpp), so the program's loader meets a real library. A C interface without
// handles has one bench per process, so this file alone holds it at namespace scope. Like the
// program, it reads its settings from ./Quillon_6.ini, when it is loaded.

#include "hardware/simulator/ExportedCalls.h"
#include "hardware/simulator/SimulatedBench.h"
#include "platform/IniFile.h"

namespace quillon {

namespace {

TMonotonicCounter Clock;
TThreadSleeper Sleeper;
TSimulatedBench Bench(SimulatorSettingsFromIni(ReadIniFile("Quillon_6.ini")), Clock, Sleeper);

}  // namespace

TDeviceLibrary& ExportedDeviceLibrary() {
    return Bench;
}

}  // namespace quillon
