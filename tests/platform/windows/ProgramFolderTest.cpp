/*
 * Checks that ProgramFolder gives an absolute path to the folder where the running
 * tests_platform.exe lies.
 */
#include "platform/ProgramFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace quillon {
namespace {

TEST(ProgramFolderTest, IsTheFullFolderOfThisTestProgram) {
    const std::filesystem::path folder = ProgramFolder();
    EXPECT_TRUE(folder.is_absolute()) << folder;
    EXPECT_TRUE(std::filesystem::exists(folder / "tests_platform.exe")) << folder;
}

}  // namespace
}  // namespace quillon
