#include <gtest/gtest.h>

#include <filesystem>

#include "run/files/StoreFile.h"
#include "run/record/RunFileNames.h"
#include "tests/common/ScratchFiles.h"

namespace quillon {
namespace {

constexpr TLocalTime kStarted{2027, 1, 2, 9, 5, 7, 0};

TEST(StoreFile, ANewRunsStoreIsNamedByItsStartAndNeverTakesAnotherOne) {
    const testkit::TScratchFolder Folder;
    EXPECT_EQ(FreeRunStoreName(Folder.Path(), kStarted), "Run 2027.01.02 09.05.07.sqlite");
    testkit::WriteWholeFile(Folder / "Run 2027.01.02 09.05.07.sqlite", "");
    std::filesystem::create_directory(Folder / "Run 2027.01.02 09.05.07_1.sqlite");
    EXPECT_EQ(FreeRunStoreName(Folder.Path(), kStarted), "Run 2027.01.02 09.05.07_2.sqlite");
}

// The journal keeps the store's name among the run's files; a name that leads out of the
// folder is refused as the others' are.
TEST(StoreFile, TheJournalsFileNamesKeepTheStore) {
    std::string Fault;
    const TRunFileNames Names{{"Log 2027.01.02.csv"}, {}, {}, "Run 2027.01.02 09.05.07.sqlite"};
    const TRunFileNames Read = ReadRunFileNames(RunFileNamesJson(Names), Fault);
    EXPECT_EQ(Fault, "");
    EXPECT_EQ(Read.Store, Names.Store);
    EXPECT_EQ(Read.Log, Names.Log);
    for (const char* Name : {"../Run.sqlite", "C:Run.sqlite", ""}) {
        Fault.clear();
        ReadRunFileNames(TJson::Object().Set("Store", Name), Fault);
        EXPECT_EQ(Fault, "RunFiles: Store is not a file's name in the working folder") << Name;
    }
    Fault.clear();
    EXPECT_EQ(ReadRunFileNames(TJson::Object(), Fault).Store, "") << "a journal of before";
    EXPECT_EQ(Fault, "");
}

// A store that cannot be made is told once, with the path and the reason, and the run's rows
// for it after are let go without a word until the next run.
TEST(StoreFile, AStoreThatCannotBeMadeIsToldOnce) {
    const testkit::TScratchFolder Folder;
    TStoreFile Store(Folder / "missing folder");
    Store.BeginUse("Run 2027.01.02 09.05.07.sqlite");
    Store.Hand({TStoreRow::srOpen, {"{}", "2027-01-02T09:05:07"}, {}, nullptr});
    const TRowOutcome Opened = Store.Append(kStarted, "");
    EXPECT_FALSE(Opened.Written);
    ASSERT_TRUE(Opened.Report);
    EXPECT_EQ(Opened.Report->Text, "Store error: cannot open Run 2027.01.02 09.05.07.sqlite");
    const std::string Path =
        (std::filesystem::path(Folder / "missing folder") / "Run 2027.01.02 09.05.07.sqlite")
            .string();
    EXPECT_EQ(Opened.Report->Detail.rfind("Store error: cannot open " + Path + ": ", 0), 0u)
        << Opened.Report->Detail;
    Store.Hand({TStoreRow::srBatch, {}, {{TStoreSecond{0, {}}}, {}}, nullptr});
    EXPECT_FALSE(Store.Append(kStarted, "").Report);
    EXPECT_EQ(Store.Used(), "");
}

}  // namespace
}  // namespace quillon
