/*
 * Writes run stores into scratch folders, reads them back and checks that head, seconds and marks
 * survive, and that foreign, altered or cut files are refused with a reason. The writer reports a
 * failed opening by a null pointer and a fault text, and a failed Write or Close by a text that is
 * not empty. The reader passes rows to a callback and leaves the rest, its fault included, in a
 * TStoreRead. Rows are calculated from their second alone, so a test can rebuild the expected row
 * instead of keeping it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "store/RunStoreReader.h"
#include "store/RunStoreWriter.h"
#include "store/Sqlite.h"
#include "tests/common/ScratchFiles.h"

namespace quillon {
namespace {

using testkit::TScratchFolder;

const TStoreHead kHead{R"({"Format": "Quillon 6 plan"})", "2027-01-02T10:00:00"};

// Relays differ by 0.001 and neighbouring seconds by only 1e-9, so second 1 of the first relay is
// built on 5.000000001. A store that rounded its values would fail the exact comparisons.
TStoreSecond SecondAt(int64_t Second) {
    TStoreSecond Row;
    Row.Second = Second;
    // Relay 3 reads nothing in odd seconds, as an open relay.
    for (int Relay = 0; Relay < kRelayCount; ++Relay) {
        if (Relay == 2 && Second % 2 == 1) {
            continue;
        }
        const double V =
            5 + 0.001 * static_cast<double>(Relay) + 1e-9 * static_cast<double>(Second);
        Row.Relays[Relay] = {V - 0.0123456789, V + 0.0987654321, V * 67, 67};
    }
    return Row;
}

// Returns the rows and leaves head, marks, count and fault in Read. Callers must look at
// Read.Fault themselves, as the rows alone do not tell a refused file from a store without
// seconds.
std::vector<TStoreSecond> ReadAll(const std::string& Path, TStoreRead& Read) {
    std::vector<TStoreSecond> Seconds;
    Read = ReadRunStore(
        Path, [](const TStoreHead&) { return true; },
        [&](const TStoreSecond& Row) { Seconds.push_back(Row); });
    return Seconds;
}

// A store of Seconds seconds in batches of one, and a mark at its middle, closed.
void WriteStore(const std::string& Path, int64_t Seconds) {
    std::string Fault;
    auto Store = TRunStoreWriter::Open(Path, kHead, Fault);
    // ASSERT macros need a function returning void, and a failure leaves this helper only, not the
    // test that called it.
    ASSERT_TRUE(Store) << Fault;
    for (int64_t s = 0; s < Seconds; ++s) {
        TStoreBatch Batch{{SecondAt(s)}, {}};
        // Integer division: 100 seconds put the mark in second 50, at 50.25, and 10 seconds put it
        // in second 5.
        if (s == Seconds / 2) {
            Batch.Marks.push_back({"pause", static_cast<double>(s) + 0.25, "by the operator"});
        }
        ASSERT_EQ(Store->Write(Batch), "");
    }
    ASSERT_EQ(Store->Close(), "");
}

TEST(RunStore, ReadsBackWhatWasWrittenAtFullPrecision) {
    TScratchFolder Folder;
    const std::string Path = Folder / "Run 2027.01.02 10.00.00.sqlite";
    WriteStore(Path, 100);
    TStoreRead Read;
    const std::vector<TStoreSecond> Seconds = ReadAll(Path, Read);
    ASSERT_EQ(Read.Fault, "");
    EXPECT_EQ(Read.Head, kHead);
    // Stops the test here on a wrong size, since the loop below indexes 100 rows.
    ASSERT_EQ(Seconds.size(), 100u);
    EXPECT_EQ(Read.Seconds, 100);
    for (int64_t s = 0; s < 100; ++s) {
        EXPECT_EQ(Seconds[static_cast<size_t>(s)], SecondAt(s)) << s;
    }
    EXPECT_EQ(Read.Marks, (std::vector<TStoreMark>{{"pause", 50.25, "by the operator"}}));
    // Closed, it stands alone: no WAL beside it to go missing when the file is copied.
    EXPECT_FALSE(std::filesystem::exists(Path + "-wal"));
}

TEST(RunStore, ARunGoneOnWithWritesOnAfterWhatItHeld) {
    TScratchFolder Folder;
    const std::string Path = Folder / "store.sqlite";
    WriteStore(Path, 10);
    std::string Fault;
    // Another head at the second opening changes nothing: the store keeps its run's.
    auto Store = TRunStoreWriter::Open(Path, {"{}", "later"}, Fault);
    ASSERT_TRUE(Store) << Fault;
    // The first writing held seconds 0 to 9, so second 20 leaves a gap. The gap is kept as it is:
    // 11 rows come back, not 21.
    ASSERT_EQ(Store->Write({{SecondAt(20)}, {{"resume", 10, "after the program's end"}}}), "");
    ASSERT_EQ(Store->Close(), "");
    TStoreRead Read;
    const std::vector<TStoreSecond> Seconds = ReadAll(Path, Read);
    ASSERT_EQ(Read.Fault, "");
    EXPECT_EQ(Read.Head, kHead);
    ASSERT_EQ(Seconds.size(), 11u);
    EXPECT_EQ(Seconds.back(), SecondAt(20));
    ASSERT_EQ(Read.Marks.size(), 2u);
    // Index 0 holds the pause that WriteStore marked; the new mark follows it.
    EXPECT_EQ(Read.Marks[1].Kind, "resume");
}

TEST(RunStore, AStoreStillBeingWrittenReadsWithItsWal) {
    TScratchFolder Folder;
    const std::string Path = Folder / "store.sqlite";
    std::string Fault;
    // Stays open while the file is read below. Being declared after Folder, it is also destroyed
    // before Folder.
    auto Store = TRunStoreWriter::Open(Path, kHead, Fault);
    ASSERT_TRUE(Store) << Fault;
    for (int64_t s = 0; s < 5; ++s) {
        ASSERT_EQ(Store->Write({{SecondAt(s)}, {}}), "");
    }
    TStoreRead Read;
    EXPECT_EQ(ReadAll(Path, Read).size(), 5u);
    EXPECT_EQ(Read.Fault, "");
}

// Why each file is no store this program reads.
TEST(RunStore, RefusesWhatIsNoStoreOfItsVersionWithTheReason) {
    struct TCase {
        const char* Name;
        const char* Sql;  // run on a fresh store; none: the file's bytes are Bytes
        const char* Bytes;
        const char* Reason;
        // False for the missing plan and the nonsense second: the reader refuses these, yet the
        // writer still opens them.
        bool WriterRefuses;  // a writer checks the format alone
    };
    const TCase Cases[] = {
        {"another version", "UPDATE meta SET value = 2 WHERE key = 'version'", nullptr,
         "a run store of version 2; this program reads version 1", true},
        {"another format", "UPDATE meta SET value = 'x' WHERE key = 'format'", nullptr,
         "not a run store: its format is \"x\", not \"Quillon 6 run store\"", true},
        {"no meta", "DROP TABLE meta", nullptr, "not a run store: it has no meta table", true},
        {"no plan", "DELETE FROM run", nullptr, "its run's plan is missing", false},
        {"a nonsense second", "UPDATE seconds SET min1 = 9 WHERE second = 3", nullptr,
         "damaged: second 3 of relay 1 makes no sense", false},
        {"text", nullptr, "Time;Relay\r\n10:00:00;1\r\n", "file is not a database", true},
        {"empty", nullptr, "", "not a run store: it has no meta table", true},
    };
    for (const TCase& Case : Cases) {
        TScratchFolder Folder;
        const std::string Path = Folder / "store.sqlite";
        // Sql decides, not Bytes, because the empty file has Bytes too, a text of no length.
        // SQLite takes a file of zero bytes for an empty database, so that case fails on the
        // missing meta table and not as a file that is no database.
        if (Case.Sql != nullptr) {
            WriteStore(Path, 10);
            std::string Fault;
            // Lives in this block only, so its connection ends before the store is read. The
            // nonsense second gets a minimum of 9, above its highest value of about 5.1.
            TSqlite Db(Path, false, Fault);
            ASSERT_EQ(Db.Execute(Case.Sql), "") << Case.Name;
        } else {
            testkit::WriteWholeFile(Path, Case.Bytes);
        }
        TStoreRead Read;
        ReadAll(Path, Read);
        EXPECT_EQ(Read.Fault, Case.Reason) << Case.Name;
        // Nor does a writer go on with one of another format.
        std::string Fault;
        EXPECT_EQ(TRunStoreWriter::Open(Path, kHead, Fault) == nullptr, Case.WriterRefuses)
            << Case.Name;
        // The fault text must go with the outcome: filled on a refusal, empty when the store
        // opens.
        EXPECT_EQ(Fault.empty(), !Case.WriterRefuses) << Case.Name;
    }
}

TEST(RunStore, AStoreCutAtAnyByteIsRefusedWithAReason) {
    TScratchFolder Folder;
    const std::string Whole = Folder / "whole.sqlite";
    WriteStore(Whole, 3000);
    const std::string Bytes = testkit::ReadWholeFile(Whole);
    // Makes sure the store spans more than four pages of 4096 bytes, so that cuts can fall well
    // beyond the first page.
    ASSERT_GT(Bytes.size(), 4096u * 4);
    // The fixed seed repeats the same cuts from run to run, so a failure can be reproduced.
    std::mt19937 Random(20270102);
    // Both bounds are included: from 1, as the empty file has its own case above, to one byte
    // short of the whole, so at least one byte is missing.
    std::uniform_int_distribution<size_t> At(1, Bytes.size() - 1);
    for (int k = 0; k < 40; ++k) {
        const size_t Cut = At(Random);
        const std::string Path = Folder / ("cut " + std::to_string(Cut) + ".sqlite");
        testkit::WriteWholeFile(Path, Bytes.substr(0, Cut));
        TStoreRead Read;
        ReadAll(Path, Read);
        // Only the presence of a reason is checked, not its wording. Rows may have reached the
        // callback before the fault, so their number is not looked at.
        EXPECT_NE(Read.Fault, "") << "cut at " << Cut;
    }
}

}  // namespace
}  // namespace quillon
