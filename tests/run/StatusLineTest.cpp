/*
 * Plays short scripts of reports against a fresh TStatusLine and checks both the one message it
 * shows and the whole text it holds. Ordinary messages, the events file's report and the lab
 * link's report are kept apart, so a new one of one kind does not overwrite another. An ordinary
 * message is shown ahead of both reports whatever the order of the calls, while the whole text
 * joins what is there with CR LF: message, events, link.
 */
#include "run/StatusLine.h"

#include <gtest/gtest.h>

#include <functional>

namespace quillon {
namespace {

const std::string kLog = "Error writing log file Log 2024.03.14.csv: File too large";
const std::string kEvents = "Error writing events file Events 2024.03.14.csv: File too large";
const std::string kDevice = "Error 4 reading from A/D (will retry).";
const std::string kLink = "Lab link lost: Connection refused";
// The longer forms, with the files' whole paths.
const std::string kLogWhole = "Error writing log file /data/Log 2024.03.14.csv: File too large";
const std::string kEventsWhole =
    "Error writing events file /data/Events 2024.03.14.csv: File too large";

// The writer's reports of the two files come in either order; the devices' messages at any
// time between them.
TEST(StatusLine, NothingOfTheEventsFileReplacesAMoreImportantMessage) {
    using TSteps = std::function<void(TStatusLine&)>;
    struct TCase {
        const char* What;
        TSteps Steps;
        std::string Shown;
        std::string Whole;
    };
    const TCase cases[] = {
        {"log, then events",
         [](TStatusLine& s) {
             // The second argument is the longer form: Shown() gives the first, Whole() the
             // second. With one argument, as in later cases, both give the same text.
             s.Set(kLog, kLogWhole);
             s.SetEventsReport(kEvents, kEventsWhole);
         },
         kLog, kLogWhole + "\r\n" + kEventsWhole},
        {"events alone, in its longer form",
         [](TStatusLine& s) { s.SetEventsReport(kEvents, kEventsWhole); }, kEvents, kEventsWhole},
        {"events, then log",
         [](TStatusLine& s) {
             s.SetEventsReport(kEvents);
             s.Set(kLog);
         },
         kLog, kLog + "\r\n" + kEvents},
        {"device, then events",
         [](TStatusLine& s) {
             s.Set(kDevice);
             s.SetEventsReport(kEvents);
         },
         kDevice, kDevice + "\r\n" + kEvents},
        {"events alone", [](TStatusLine& s) { s.SetEventsReport(kEvents); }, kEvents, kEvents},
        {"events resumed after its error",
         [](TStatusLine& s) {
             s.SetEventsReport(kEvents);
             // A new events report takes the place of the last one, so the error is gone from
             // Whole() too.
             s.SetEventsReport("Events file resumed");
         },
         "Events file resumed", "Events file resumed"},
        {"a device message replaces the log's",
         [](TStatusLine& s) {
             s.Set(kLog);
             s.Set(kDevice);
         },
         kDevice, kDevice},
        {"cleared by a run's start",
         [](TStatusLine& s) {
             s.Set(kLog);
             s.SetEventsReport(kEvents);
             // An empty message clears more than itself: the events report goes with it, or an old
             // run's file error would stay on show in the next run.
             s.Set("");
         },
         "", ""},
        {"the lab link alone", [](TStatusLine& s) { s.SetLinkReport(kLink); }, kLink, kLink},
        {"the log over the lab link",
         [](TStatusLine& s) {
             s.SetLinkReport(kLink);
             s.Set(kLog, kLogWhole);
             s.SetEventsReport(kEvents);
         },
         kLog, kLogWhole + "\r\n" + kEvents + "\r\n" + kLink},
        {"the lab link outlasts a run's start",
         [](TStatusLine& s) {
             s.SetLinkReport(kLink);
             s.Set(kLog);
             // Here the same call leaves the link's report in place; the next case takes it away
             // with an empty SetLinkReport.
             s.Set("");
         },
         kLink, kLink},
        {"the lab link back",
         [](TStatusLine& s) {
             s.SetLinkReport(kLink);
             s.SetLinkReport("");
         },
         "", ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        TStatusLine line;
        c.Steps(line);
        EXPECT_EQ(line.Shown(), c.Shown);
        EXPECT_EQ(line.Whole(), c.Whole);
    }
}

}  // namespace
}  // namespace quillon
