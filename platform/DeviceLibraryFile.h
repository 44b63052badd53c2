#pragma once

namespace quillon {

// The device library that the program loads from its own folder when the INI file names
// none: the maker's library on Windows, where benches are run; elsewhere none, and the
// built-in simulated bench stands in.
#if defined(_WIN32)
constexpr const char* kDefaultDeviceLibrary = "Kestrix.dll";
#else
constexpr const char* kDefaultDeviceLibrary = "";
#endif

}  // namespace quillon
