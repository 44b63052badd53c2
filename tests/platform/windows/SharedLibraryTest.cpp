/*
 * Tries library loading with kernel32.dll, which is already in the process: looking up its calls,
 * refusing paths that are not full, and reporting a failed load. A null result marks failure, and
 * for a load the string passed in says why.
 */
#include "platform/SharedLibrary.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

namespace quillon {
namespace {

std::string SystemFolder() {
    char Folder[MAX_PATH] = {};
    // The length leaves out the closing zero, and is 0 on failure.
    const UINT Length = GetSystemDirectoryA(Folder, MAX_PATH);
    return std::string(Folder, Length);
}

TEST(SharedLibrary, FindsTheCallsALibraryExports) {
    for (const std::string& Path :
         {SystemFolder() + "\\kernel32.dll", SystemFolder() + "/kernel32.dll"}) {
        SCOPED_TRACE(Path);
        std::string Error;
        const std::unique_ptr<TSharedLibrary> Library = TSharedLibrary::Load(Path, Error);
        ASSERT_NE(Library, nullptr) << Error;
        // Loading a library that is already in the process gives the same copy, so the addresses
        // must agree.
        EXPECT_EQ(Library->Find("GetTickCount"), reinterpret_cast<void*>(&GetTickCount))
            << "the very call this program uses";
        EXPECT_EQ(Library->Find("NoSuchCall"), nullptr);
    }
}

// The loader would find kernel32.dll by any of these names, searching; they are refused
// before it is asked.
TEST(SharedLibrary, OnlyAFullPathIsLoaded) {
    // The third path depends on the current folder of drive C and the last on the current drive,
    // so neither is full.
    for (const char* Path : {"kernel32.dll", "system32\\kernel32.dll", "C:kernel32.dll",
                             "\\windows\\system32\\kernel32.dll"}) {
        SCOPED_TRACE(Path);
        std::string Error;
        EXPECT_EQ(TSharedLibrary::Load(Path, Error), nullptr);
        EXPECT_EQ(Error, "not a full path");
    }
}

TEST(SharedLibrary, FailedLoadGivesTheLoadersCodeAndText) {
    std::string Error;
    EXPECT_EQ(TSharedLibrary::Load(SystemFolder() + "\\no-such-library.dll", Error), nullptr);
    // ERROR_MOD_NOT_FOUND is 126, so the text must begin with "error 126: " and go on with the
    // system's words.
    const std::string Expected = "error " + std::to_string(ERROR_MOD_NOT_FOUND) + ": ";
    EXPECT_EQ(Error.substr(0, Expected.size()), Expected);
    EXPECT_GT(Error.size(), Expected.size());
    // The system's message ends in a line break, which must not reach the caller.
    EXPECT_EQ(Error.find('\n'), std::string::npos);
}

}  // namespace
}  // namespace quillon
