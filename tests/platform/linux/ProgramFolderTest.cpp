/*
 * Checks that ProgramFolder gives an absolute path to the folder that holds the running test
 * program, tests_platform.
 */
#include "platform/ProgramFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace quillon {
namespace {

TEST(ProgramFolderTest, IsTheFolderOfThisTestProgram) {
    const std::string folder = ProgramFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.front(), '/');
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(folder) / "tests_platform"));
}

}  // namespace
}  // namespace quillon
