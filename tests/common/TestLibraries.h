#pragma once

#include <filesystem>
#include <string>

#include "platform/ProgramFolder.h"

namespace quillon::testkit {

// A library the build made for the tests: path is where it was built, or on Windows its bare
// file name, for it sits beside the test program there (every program and DLL shares one
// folder, and wine would not see the build path as it is).
inline std::string TestLibrary(const std::string& path) {
    const std::filesystem::path given(path);
    return given.is_absolute() ? path : (std::filesystem::path(ProgramFolder()) / given).string();
}

}  // namespace quillon::testkit
