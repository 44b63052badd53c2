#include "app/DocumentsFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/common/ScratchFiles.h"

namespace quillon {
namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& path) {
    std::ifstream file(path);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

void Write(const fs::path& path, const std::string& text) {
    std::ofstream(path) << text;
}

// A documents folder and a program folder with its INI file; the current folder is put back.
class DocumentsFolderTest : public testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(Program);
        Write(Program / "Quillon_6.ini", "[DEVICES]\nLIBRARY=\n");
    }
    void TearDown() override { fs::current_path(Before); }

    std::string Enter() {
        return EnterDocumentsFolder(QString::fromStdString(Documents.string()),
                                    QString::fromStdString(Program.string()));
    }

    const fs::path Before = fs::current_path();
    const testkit::TScratchFolder Scratch;
    const fs::path Documents = fs::path(Scratch.Path()) / "home" / "Documents";
    const fs::path Program = fs::path(Scratch.Path()) / "program";
    const fs::path Folder = Documents / "Quillon 6";
};

// The first start makes the folder (and a missing documents folder) with a copy of the
// program's INI file and works there; the user's edited copy and logs are kept at every start.
TEST_F(DocumentsFolderTest, MadeWhenMissingWithTheProgramsIniAndKeptAfterwards) {
    ASSERT_EQ(Enter(), "");
    EXPECT_TRUE(fs::equivalent(fs::current_path(), Folder));
    EXPECT_EQ(Read(Folder / "Quillon_6.ini"), "[DEVICES]\nLIBRARY=\n");

    Write(Folder / "Quillon_6.ini", "[DEVICES]\nLIBRARY=SIMULATOR\n");
    Write(Folder / "Log 2026.12.16.csv", "row\n");
    fs::current_path(Before);
    ASSERT_EQ(Enter(), "");
    EXPECT_TRUE(fs::equivalent(fs::current_path(), Folder));
    EXPECT_EQ(Read(Folder / "Quillon_6.ini"), "[DEVICES]\nLIBRARY=SIMULATOR\n");
    EXPECT_EQ(Read(Folder / "Log 2026.12.16.csv"), "row\n");
}

TEST_F(DocumentsFolderTest, WithoutAnIniBesideTheProgramTheFolderHasNone) {
    fs::remove(Program / "Quillon_6.ini");
    ASSERT_EQ(Enter(), "");
    EXPECT_TRUE(fs::equivalent(fs::current_path(), Folder));
    EXPECT_FALSE(fs::exists(Folder / "Quillon_6.ini"));
}

// A folder that cannot be made, or an unknown documents folder, is an error naming the
// folder and the reason; the current folder stays.
TEST_F(DocumentsFolderTest, AFolderThatCannotBeMadeIsAnErrorNamingIt) {
    fs::create_directories(Documents);
    Write(Folder, "a file in the way");
    const std::string error = Enter();
    EXPECT_EQ(error.rfind("Quillon_6 cannot work in " + Folder.string() + ": ", 0), 0u) << error;
    EXPECT_TRUE(fs::equivalent(fs::current_path(), Before));

    EXPECT_EQ(EnterDocumentsFolder(QString(), QString::fromStdString(Program.string())),
              "Quillon_6 cannot find your documents folder to work in.");
    EXPECT_TRUE(fs::equivalent(fs::current_path(), Before));
}

}  // namespace
}  // namespace quillon
