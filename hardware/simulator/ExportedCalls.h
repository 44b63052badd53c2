#pragma once

#include "hardware/DeviceLibrary.h"

namespace quillon {

// The device library behind the seven calls a shared library exports (ExportedCalls.cpp). A C
// interface without handles has one library per process; the file that makes the shared
// library defines this.
TDeviceLibrary& ExportedDeviceLibrary();

}  // namespace quillon
