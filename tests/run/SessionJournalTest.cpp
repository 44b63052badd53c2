// A run's journal through what may befall the program: its end, a crash, a kill, a power cut's
// aftermath, and the next session that goes on from it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>

#include "run/NoRunWindow.h"
#include "run/files/StoreTrend.h"
#include "run/record/RunJournal.h"
#include "tests/common/SlowDisk.h"
#include "tests/common/TrendBucketList.h"
#include "tests/run/SessionFixture.h"

namespace quillon {
namespace {

using namespace std::chrono_literals;

// Ten hours of eight relays, run through once, and again with the session torn down three
// times in the stretch of the cycle where every relay is open (closed by the program's end
// twice, dropped as by a crash once) and a new one going on from the journal: the rows and the
// relay words written are those of the run that went through, and it ends at 10:00:00. Its
// report tells the readings and switches of the whole run and names every file it wrote. Its
// trend, in the session and in its one store, is the whole run's, each interruption marked
// where it fell.
TEST(BenchSessionJournal, ARunInterruptedThreeTimesEndsAsOneThatWentThrough) {
    struct TOutcome {
        std::vector<std::string> Rows;
        std::vector<uint16_t> Words;
        std::string Ended;
        int Resumes = 0;
        std::string ReportedRelays;
        std::vector<std::string> ReportedFiles;
        // Per relay: the report's readings and switches, the readings the statistics rows
        // counted, and how often the relay was closed at an interruption.
        std::array<int64_t, 8> Readings{};
        std::array<int64_t, 8> Switches{};
        std::array<int64_t, 8> StatsCounts{};
        std::array<int64_t, 8> ClosedAtInterruption{};
        // The trend's marks of going on after the program's end, in the session at the run's
        // end and in the store; the readings of PS1 in the run's first hour in both, the
        // trend's buckets in both, and why the store could not be read.
        std::vector<double> ResumeMarks;
        std::vector<double> StoredResumeMarks;
        std::array<int64_t, 2> FirstHourReadings{};
        std::vector<testkit::TBucketRow> Buckets;
        std::vector<testkit::TBucketRow> StoredBuckets;
        std::string StoreFault;
    };
    // PS1's readings in the first hour of Data, and the times of its marks of going on after
    // the program's end.
    const auto firstHour = [](const TTrendData& data) {
        std::array<TTrendSummary, 1> hour{};
        data.Columns(0, 0, 3600, hour);
        return static_cast<int64_t>(hour[0].Count);
    };
    const auto resumeMarks = [](const TTrendData& data) {
        std::vector<double> secs;
        for (const TTrendMark& mark : data.Marks()) {
            if (mark.Kind == tmResume && mark.Text.rfind("after the program's end", 0) == 0) {
                secs.push_back(mark.Secs);
            }
        }
        return secs;
    };
    // The second interruption is a crash unless every one is the program's end.
    const auto run = [&](const std::vector<double>& interruptions, bool crash) {
        TFakeDeviceLibrary devices;
        devices.AddDevice(0, 0x8010);
        devices.AddDevice(1, 0x8040);
        devices.Scan.fill(0.5);
        TFakeCounter counter;
        counter.Hz = int64_t{1} << 24;
        TFakeClock clock;
        TMemoryRegistryStore registry;
        TManualTimers timers;
        TNoRunWindow window;
        const testkit::TScratchFolder folder;
        const std::string journalPath = folder / "run-journal.json";
        const auto make = [&] {
            auto session = std::make_unique<TBenchSession>(
                TBenchSessionServices{devices, counter, clock, registry, timers.Factory(),
                                      folder.Path(), journalPath,
                                      [](const TLocalTime&) { return std::string("3/14/2024"); },
                                      [](std::function<void()>) {}},
                window);
            TTestPlan& plan = TBenchSessionProbe(*session).Plan();
            plan = SettledPlan();
            plan.PSMAX = 8;
            plan.ApplyRelayCount(8);
            plan.RepeatCycleSecs = 120;
            plan.CountdownTotalSecs = 36000;
            plan.ViewSpanSecs = plan.TargetSpanSecs();
            session->Redetect();
            return session;
        };
        TOutcome outcome;
        std::unique_ptr<TBenchSession> session = make();
        EXPECT_TRUE(session->Start());
        // A run gone on with while relays were closed waits for them to be opened first.
        for (size_t next = 0; session->Running() || session->Recovering();) {
            counter.AdvanceSeconds(1.0 / 16);
            timers.TestTime().Fire();
            if (session->Recovering()) {
                timers.RecoverTime().Fire();
            }
            if (next < interruptions.size() && session->Run().OverallSecs >= interruptions[next]) {
                EXPECT_TRUE(session->WaitWritten(60s));
                for (int i = 0; i < 8; ++i) {
                    outcome.ClosedAtInterruption[i] += (session->Bench().RelayOut >> i & 1) == 0;
                }
                if (crash && next == 1) {
                    session.reset();  // as a crash leaves it: no end is told
                } else {
                    session->Close("The test ended the program");
                    session.reset();
                }
                session = make();
                const std::optional<TJournalRead> read = ReadJournalFile(journalPath, 8);
                EXPECT_TRUE(read && read->Journal) << (read ? read->Fault : "no journal");
                session->ResumeInterrupted(*read->Journal);
                ++outcome.Resumes;
                ++next;
            }
        }
        outcome.ResumeMarks = resumeMarks(session->Trend().Data());
        outcome.FirstHourReadings[0] = firstHour(session->Trend().Data());
        outcome.Buckets = testkit::BucketList(session->Trend().Data());
        // Hours of readings in a moment: the writer may be far behind, which Close's bounded
        // wait is not to judge here.
        EXPECT_TRUE(session->WaitWritten(60s));
        session->Close("The test ended the program");
        EXPECT_FALSE(ReadJournalFile(journalPath, 8)) << "a run that ended leaves no journal";
        for (const char* name : {"Log 2024.03.14.csv", "Log 2024.03.14_1.csv",
                                 "Log 2024.03.14_2.csv", "Log 2024.03.14_3.csv"}) {
            if (std::filesystem::exists(folder / name)) {
                const std::vector<std::string> lines = testkit::Lines(folder / name);
                outcome.Rows.insert(outcome.Rows.end(), lines.begin() + 1, lines.end());
            }
        }
        for (const TFakeCall& call : devices.CallsOf(dcWriteAll)) {
            outcome.Words.push_back(call.Word);
        }
        const std::vector<std::string> last = testkit::SplitCsv(
            testkit::Lines(folder / (outcome.Resumes == 0 ? "Events 2024.03.14.csv"
                                                          : "Events 2024.03.14_3.csv"))
                .back());
        outcome.Ended = last.at(2) + " " + last.at(4) + " " + last.at(6);
        for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
            if (entry.path().extension() != ".json" ||
                entry.path().filename().string().rfind("Report ", 0) != 0) {
                continue;
            }
            std::string error;
            const std::optional<TJson> report =
                TJson::Parse(testkit::ReadWholeFile(entry.path().string()), error);
            EXPECT_TRUE(report) << error;
            outcome.ReportedRelays = report->Find("Relays")->Text();
            for (size_t i = 0; i < 8; ++i) {
                const TJson& relay = report->Find("Relays")->Items()[i];
                outcome.Readings[i] = static_cast<int64_t>(relay.Find("Readings")->AsNumber());
                outcome.Switches[i] = static_cast<int64_t>(relay.Find("Switches")->AsNumber());
            }
            for (const TJson& file : report->Find("Files")->Items()) {
                outcome.ReportedFiles.push_back(file.Find("Name")->AsString());
                if (file.Find("Kind")->AsString() == "Store") {
                    const TStoreTrend stored =
                        ReadStoreTrend(folder / file.Find("Name")->AsString(), false);
                    outcome.StoreFault = stored.Fault;
                    outcome.StoredBuckets = testkit::BucketList(stored.Data);
                    outcome.StoredResumeMarks = resumeMarks(stored.Data);
                    outcome.FirstHourReadings[1] = firstHour(stored.Data);
                }
                if (file.Find("Kind")->AsString() != "Stats") {
                    continue;
                }
                const std::vector<std::string> rows =
                    testkit::Lines(folder / file.Find("Name")->AsString());
                for (size_t r = 1; r < rows.size(); ++r) {
                    const std::vector<std::string> fields = testkit::SplitCsv(rows[r]);
                    for (size_t i = 0; i < 8; ++i) {
                        outcome.StatsCounts[i] += std::stoll(fields.at(3 + 4 * i + 3));
                    }
                }
            }
        }
        return outcome;
    };
    const TOutcome through = run({}, false);
    const std::vector<double> at = {3600 + 60, 4 * 3600 + 90.5, 7 * 3600 + 100};
    const TOutcome interrupted = run(at, true);
    EXPECT_EQ(interrupted.Resumes, 3);
    EXPECT_EQ(through.Rows.size(), 300u);
    EXPECT_EQ(interrupted.Rows, through.Rows);
    EXPECT_EQ(interrupted.Words.size(), through.Words.size());
    EXPECT_EQ(interrupted.Words, through.Words);
    EXPECT_EQ(through.Ended, "10:00:00 Ended by time Overall time 10:00:00, 300 log rows");
    EXPECT_EQ(interrupted.Ended, through.Ended);
    EXPECT_NE(through.ReportedRelays.find("\"Readings\": 4"), std::string::npos)
        << through.ReportedRelays;
    EXPECT_EQ(interrupted.ReportedRelays, through.ReportedRelays);
    EXPECT_EQ(interrupted.ReportedFiles,
              (std::vector<std::string>{
                  "Log 2024.03.14.csv", "Log 2024.03.14_1.csv", "Log 2024.03.14_2.csv",
                  "Log 2024.03.14_3.csv", "Events 2024.03.14.csv", "Events 2024.03.14_1.csv",
                  "Events 2024.03.14_2.csv", "Events 2024.03.14_3.csv", "Stats 2024.03.14.csv",
                  "Stats 2024.03.14_1.csv", "Stats 2024.03.14_2.csv", "Stats 2024.03.14_3.csv",
                  "Run 2024.03.14 09.05.07.sqlite"}));

    EXPECT_EQ(interrupted.StoreFault, "");
    EXPECT_EQ(through.StoreFault, "");
    EXPECT_GT(through.FirstHourReadings[0], 0);
    for (const TOutcome* outcome : {&through, &interrupted}) {
        EXPECT_EQ(outcome->FirstHourReadings[0], through.FirstHourReadings[0]);
        EXPECT_EQ(outcome->FirstHourReadings[1], through.FirstHourReadings[0]);
    }
    for (const TOutcome* outcome : {&through, &interrupted}) {
        EXPECT_GT(outcome->Buckets.size(), 20000u);
        EXPECT_TRUE(outcome->StoredBuckets == outcome->Buckets);
    }
    EXPECT_TRUE(through.ResumeMarks.empty());
    ASSERT_EQ(interrupted.ResumeMarks.size(), 3u);
    EXPECT_EQ(interrupted.StoredResumeMarks, interrupted.ResumeMarks);
    for (size_t i = 0; i < at.size(); ++i) {
        // Where the program ended; after the crash, where its journal last told, at most a log
        // interval before.
        const double after = i == 1 ? 120 : 1;
        EXPECT_GE(interrupted.ResumeMarks[i], at[i] - after) << i;
        EXPECT_LE(interrupted.ResumeMarks[i], at[i] + 1) << i;
    }

    // Interrupted in the stretch where PS1..PS7 are closed, and the log row of the cycle still
    // to come: each relay closed then was opened before the run went on and closed again, two
    // switches more; the readings since the last row are in the next row all the same, so the
    // readings no statistics row holds are those after the run's last row alone.
    const TOutcome closed = run({3600 + 6, 4 * 3600 + 6.5, 7 * 3600 + 6.25}, false);
    EXPECT_EQ(closed.Resumes, 3);
    EXPECT_EQ(closed.Rows.size(), 300u);
    EXPECT_EQ(closed.Ended, through.Ended);
    for (size_t i = 0; i < 8; ++i) {
        SCOPED_TRACE("PS" + std::to_string(i + 1));
        EXPECT_EQ(closed.ClosedAtInterruption[i], i < 7 ? 3 : 0);
        EXPECT_EQ(closed.Switches[i], through.Switches[i] + 2 * closed.ClosedAtInterruption[i]);
        EXPECT_GT(through.StatsCounts[i], 0);
        EXPECT_EQ(closed.Readings[i] - closed.StatsCounts[i],
                  through.Readings[i] - through.StatsCounts[i]);
    }
}

// The program's end during a run is told and leaves the journal marked interrupted; an end of
// the run leaves none, and so does a run that is let go.
TEST_F(BenchSessionTest, TheProgramsEndLeavesTheJournalOfTheRunItInterrupts) {
    Make();
    ASSERT_TRUE(Session->Start());
    TickFor(1);
    Session->Close("SIGTERM (a shutdown, a logout or a kill)");
    EXPECT_EQ(Told().back(),
              "Program ended during a run||SIGTERM (a shutdown, a logout or a kill)");
    std::optional<TJournalRead> read = ReadJournalFile(JournalPath, 8);
    ASSERT_TRUE(read && read->Journal);
    EXPECT_EQ(read->Journal->State, jsInterrupted);
    EXPECT_EQ(read->Journal->Reason, "SIGTERM (a shutdown, a logout or a kill)");
    EXPECT_EQ(read->Journal->LogFile, "") << "no row yet";
    EXPECT_EQ(read->Journal->EventsFile, "Events 2024.03.14.csv");

    Session.reset();
    Make();
    Session->DiscardInterrupted(*read->Journal);
    ASSERT_TRUE(Session->WaitWritten(10s));
    Soon.RunAll();
    ASSERT_TRUE(Session->WaitWritten(10s));
    EXPECT_FALSE(ReadJournalFile(JournalPath, 8));
    // The new session's rows begin the day's next file; the run let go has its report.
    const std::vector<std::string> lines = testkit::Lines(Folder / "Events 2024.03.14_1.csv");
    ASSERT_GE(lines.size(), 2u);
    const std::vector<std::string> fields = testkit::SplitCsv(lines[lines.size() - 2]);
    EXPECT_EQ(fields.at(4), "Interrupted run discarded");
    EXPECT_EQ(fields.at(6), InterruptedRunText(*read->Journal));
    EXPECT_EQ(testkit::SplitCsv(lines.back()).at(4), "Report written");
    std::string fault;
    const TRunReport report = ReadReportFile(Folder / "Report 2024.03.14 09.05.07.json", fault);
    EXPECT_EQ(fault, "");
    EXPECT_EQ(report.Ending, rnDiscarded);
    ASSERT_FALSE(report.Tally.Events.empty());
    EXPECT_EQ(report.Tally.Events.front().Kind, reStarted);
    EXPECT_EQ(report.Tally.Events.back().Kind, reInterruptedDiscarded);
}

// A file the run's rows go into is named in the journal before its first row is written, so a
// crash right after that row still leaves a journal that names it.
TEST_F(BenchSessionTest, AFileIsInTheJournalBeforeItsFirstRow) {
    // Each row written notes whether the journal on the disk names its file by then.
    class TWatchedFile final : public TDFileStream {
      public:
        TWatchedFile(const std::string& path, std::string journal,
                     std::vector<std::string>& unnamed)
            : TDFileStream(path, dfCreate | dfRead | dfWrite),
              Journal_(std::move(journal)),
              Unnamed_(unnamed) {}
        int32_t Write(const void* buffer, int32_t count) override {
            const std::string name = std::filesystem::path(FileName()).filename().string();
            const bool header = static_cast<const char*>(buffer)[0] == '"';
            if (!header &&
                testkit::ReadWholeFile(Journal_).find("\"" + name + "\"") == std::string::npos) {
                Unnamed_.push_back(name);
            }
            return TDFileStream::Write(buffer, count);
        }

      private:
        std::string Journal_;
        std::vector<std::string>& Unnamed_;
    };
    std::vector<std::string> unnamed;
    Open = [this, &unnamed](const std::string& path) -> std::unique_ptr<TDFileStream> {
        return std::make_unique<TWatchedFile>(path, JournalPath, unnamed);
    };
    Make([](TTestPlan& plan) {
        plan.RepeatCycleSecs = 17;
        plan.CountdownTotalSecs = 17 * 4;
    });
    ASSERT_TRUE(Session->Start());
    TickFor(17);
    ASSERT_TRUE(Session->WaitWritten(10s));
    // The log cut short: the next rows begin the day's next file.
    std::filesystem::resize_file(Folder / "Log 2024.03.14.csv", 10);
    TickFor(17);
    ASSERT_TRUE(Session->WaitWritten(10s));
    ASSERT_TRUE(std::filesystem::exists(Folder / "Log 2024.03.14_1.csv"));
    const std::optional<TJournalRead> read = ReadJournalFile(JournalPath, 8);
    ASSERT_TRUE(read && read->Journal);
    EXPECT_EQ(read->Journal->RunFiles.Log,
              (std::vector<std::string>{"Log 2024.03.14.csv", "Log 2024.03.14_1.csv"}));
    EXPECT_TRUE(unnamed.empty()) << testing::PrintToString(unnamed);
}

// A board that fails and recovers again and again over a long run: the events file tells every
// time, but the run's tally, and with it the journal and the report, keep a bounded number.
TEST_F(BenchSessionTest, AFlakyBoardsEventsStayBoundedInTheJournal) {
    Make([](TTestPlan& plan) {
        plan.RepeatCycleSecs = 17;
        plan.CountdownTotalSecs = 17 * 1000;
    });
    ASSERT_TRUE(Session->Start());
    const auto journalBytes = [this] {
        EXPECT_TRUE(Session->WaitWritten(10s));
        return std::filesystem::file_size(JournalPath);
    };
    const auto flakyCycle = [this] {
        // Every fourth scan of the cycle fails: an error and a recovery each time.
        for (int k = 0; k < 17 * 16; ++k) {
            if (k % 4 == 0) {
                Devices.FailCall(dcGetScanV, Devices.CallCount(dcGetScanV) + 1, 4);
            }
            Tick(1.0 / 16);
        }
    };
    flakyCycle();
    const uintmax_t early = journalBytes();
    for (int cycle = 0; cycle < 20; ++cycle) {
        flakyCycle();
    }
    EXPECT_LT(journalBytes(), early + 200) << "the journal rewritten at every update stays small";
    const TTallyState& tally = Session->Tally();
    EXPECT_LE(tally.Events.size(), kMostTallyDeviceEvents + 1) << "with the run's start";
    EXPECT_GT(tally.EventsLeftOut, 1000);
    const std::string kept = testkit::ReadWholeFile(JournalEventsPath(JournalPath));
    EXPECT_EQ(static_cast<size_t>(std::count(kept.begin(), kept.end(), '\n')), tally.Events.size())
        << "the journal's events are the tally's";
    EXPECT_GT(Told().size(), 2000u) << "the events file tells every one";
}

// A run that halted on a fault and is gone on with comes back halted with its fault, not the
// pause's words.
TEST_F(BenchSessionTest, AHaltedRunGoneOnWithShowsItsFaultAgain) {
    Make();
    ASSERT_TRUE(Session->Start());
    TickFor(1.6);
    Devices.Scan[1] = 0.45;
    Tick();
    RecoverAll();
    const std::string fault =
        "PS2, expected 5V, got 4.5V. Click Reset or Resume to clear this fault.";
    ASSERT_EQ(Window.Report, fault);
    Session->Close("The test ended the program");
    Session.reset();
    Make();
    const std::optional<TJournalRead> read = ReadJournalFile(JournalPath, 8);
    ASSERT_TRUE(read && read->Journal);
    ASSERT_TRUE(Session->ResumeInterrupted(*read->Journal));
    EXPECT_TRUE(Session->Halted());
    EXPECT_EQ(Window.Report, fault);
    EXPECT_TRUE(Window.ResetResume);
}

// A crash while End opens the relays: the journal keeps the end, and the next session
// finishes it, with its ended event and its report, before the journal goes.
TEST_F(BenchSessionTest, ACrashWhileEndOpensTheRelaysLeavesTheEndForTheNextStart) {
    Make();
    ASSERT_TRUE(Session->Start());
    TickFor(1.6);
    ASSERT_EQ(Session->Bench().RelayOut, 0xFC);
    Session->End();
    Recover();
    ASSERT_TRUE(Session->WaitWritten(10s));
    Session.reset();  // as a kill leaves it: nothing more is written
    const std::optional<TJournalRead> read = ReadJournalFile(JournalPath, 8);
    ASSERT_TRUE(read && read->Journal) << (read ? read->Fault : "no journal");
    EXPECT_EQ(read->Journal->State, jsEnding);

    Devices.SetReadBack(0, 0xFE);
    Make();
    ASSERT_TRUE(Session->ResumeEnding(*read->Journal));
    RecoverAll();
    EXPECT_FALSE(Session->Running());
    ASSERT_TRUE(Session->WaitWritten(10s));
    EXPECT_FALSE(ReadJournalFile(JournalPath, 8));
    // The new session's events begin the day's next file.
    const std::vector<std::string> told = testkit::Lines(Folder / "Events 2024.03.14_1.csv");
    ASSERT_GE(told.size(), 2u);
    EXPECT_EQ(testkit::SplitCsv(told.back()).at(4), "Ended by operator");
    bool reported = false;
    for (const auto& entry : std::filesystem::directory_iterator(Folder.Path())) {
        reported = reported || entry.path().filename().string().rfind("Report ", 0) == 0;
    }
    EXPECT_TRUE(reported);
}

// The journal knows of the run's end before the events file does, whatever waits for the disk
// meanwhile: a kill as the end's row goes in leaves a run to report, never one to offer again.
TEST_F(BenchSessionTest, TheJournalHearsOfTheEndBeforeTheEventsFileDoes) {
    // Events rows that note, when the end's row is written, what the journal on the disk
    // says; and the disk held at a flush until the test lets go.
    struct TDisk {
        std::mutex Lock;
        std::condition_variable Changed;
        bool Held = false;
        int Waiting = 0;
        std::string JournalAtTheEnd = "not written";
    };
    class TWatched final : public TDFileStream {
      public:
        TWatched(const std::string& path, std::string journal, TDisk& disk)
            : TDFileStream(path, dfCreate | dfRead | dfWrite),
              Journal_(std::move(journal)),
              Disk_(disk) {}
        int32_t Write(const void* buffer, int32_t count) override {
            if (std::string(static_cast<const char*>(buffer), count).find("\"Ended by time\"") !=
                std::string::npos) {
                const std::optional<TJournalRead> read = ReadJournalFile(Journal_, 8);
                const std::lock_guard guard(Disk_.Lock);
                Disk_.JournalAtTheEnd = !read                             ? "none"
                                        : !read->Journal                  ? read->Fault
                                        : read->Journal->State == jsEnded ? "ended"
                                                                          : "not ended";
            }
            return TDFileStream::Write(buffer, count);
        }
        bool FlushData() override {
            std::unique_lock guard(Disk_.Lock);
            ++Disk_.Waiting;
            Disk_.Changed.notify_all();
            Disk_.Changed.wait(guard, [this] { return !Disk_.Held; });
            --Disk_.Waiting;
            return TDFileStream::FlushData();
        }

      private:
        std::string Journal_;
        TDisk& Disk_;
    };
    TDisk disk;
    Open = [this, &disk](const std::string& path) -> std::unique_ptr<TDFileStream> {
        return std::make_unique<TWatched>(path, JournalPath, disk);
    };
    Make([](TTestPlan& plan) {
        plan.RepeatCycleSecs = 17;
        plan.CountdownTotalSecs = 17;
    });
    ASSERT_TRUE(Session->Start());
    while (Session->Run().OverallSecs < 16.5) {
        Tick();
    }
    ASSERT_TRUE(Session->WaitWritten(10s));
    {
        const std::lock_guard guard(disk.Lock);
        disk.Held = true;
    }
    // An events row the writer is held at, so that the end's rows all queue up behind it.
    Session->ReportFileFault("A row to hold the writer at");
    {
        std::unique_lock guard(disk.Lock);
        ASSERT_TRUE(disk.Changed.wait_for(guard, 10s, [&disk] { return disk.Waiting > 0; }));
    }
    while (Session->Running()) {
        Tick();
    }
    {
        const std::lock_guard guard(disk.Lock);
        disk.Held = false;
    }
    disk.Changed.notify_all();
    ASSERT_TRUE(Session->WaitWritten(10s));
    EXPECT_EQ(disk.JournalAtTheEnd, "ended");
    EXPECT_FALSE(ReadJournalFile(JournalPath, 8)) << "the report made, the journal goes";
}

}  // namespace
}  // namespace quillon
