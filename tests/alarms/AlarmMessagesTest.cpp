#include "alarms/AlarmMessages.h"

#include <gtest/gtest.h>

#include "alarms/AlarmQueueFile.h"
#include "alarms/AlarmRetry.h"

namespace quillon {
namespace {

TAlarm Halt() {
    TAlarm Alarm;
    Alarm.Id = "0123456789abcdef0123456789abcdef";
    Alarm.Kind = akHalt;
    Alarm.Raised = {2027, 1, 2, 18, 30, 5, 0, 60};
    Alarm.Bench = "Morlan Test Lab, bench-3";
    Alarm.RunSecs = 4;
    Alarm.Relay = "PS2";
    Alarm.Reading = "5.4V";
    Alarm.Limits = "4.9V to 5.1V";
    Alarm.Detail = "PS2, expected 5V, got 5.4V, limits 4.9V to 5.1V";
    return Alarm;
}

TEST(AlarmMessages, TheWebhookBodyHasTheLineAndEveryField) {
    const TJson Body = WebhookBody(Halt());
    EXPECT_EQ(Body.Line(),
              "{\"text\": \"Morlan Test Lab, bench-3: run halted at run time 0:00:04: PS2, "
              "expected 5V, got 5.4V, limits 4.9V to 5.1V\", \"id\": "
              "\"0123456789abcdef0123456789abcdef\", \"bench\": \"Morlan Test Lab, bench-3\", "
              "\"kind\": \"halt\", \"cleared\": false, \"time\": \"2027-01-02T18:30:05+01:00\", "
              "\"runTime\": \"0:00:04\", \"relay\": \"PS2\", \"reading\": \"5.4V\", \"limits\": "
              "\"4.9V to 5.1V\", \"verdict\": \"\", \"report\": \"\", \"detail\": \"PS2, expected "
              "5V, got 5.4V, limits 4.9V to 5.1V\"}");
    TAlarm End = Halt();
    End.Kind = akRunEnd;
    End.RunSecs.reset();
    End.Verdict = "FAIL";
    End.Detail = "Ended at halt: Overall time 1:00:00, 0 log rows";
    End.Report = "/w/Report 1.json, /w/Report 1.pdf";
    EXPECT_EQ(AlarmText(End),
              "Morlan Test Lab, bench-3: run ended, FAIL: Ended at halt: Overall time 1:00:00, 0 "
              "log rows; report /w/Report 1.json, /w/Report 1.pdf");
    EXPECT_EQ(WebhookBody(End).Find("runTime")->Kind(), TJson::jkNull);
}

// The mail's headers carry the id twice, a Date mail readers take, and no line break from a
// field: a detail cannot add a header of its own.
TEST(AlarmMessages, TheMailCarriesItsIdAndNoInjectedHeader) {
    TAlarm Alarm = Halt();
    Alarm.Detail = "first\r\nBcc: all@lab";
    const std::string Mail = MailMessage(Alarm, "Bench <b@lab>", {"a@lab", "c@lab"});
    const std::string Headers = Mail.substr(0, Mail.find("\r\n\r\n") + 2);
    for (const char* Line : {"Date: Sat, 02 Jan 2027 18:30:05 +0100\r\n", "From: Bench <b@lab>\r\n",
                             "To: a@lab, c@lab\r\n",
                             "Message-ID: <0123456789abcdef0123456789abcdef@quillon6.alarm>\r\n",
                             "X-Quillon-Alarm-Id: 0123456789abcdef0123456789abcdef\r\n"}) {
        EXPECT_NE(Headers.find(Line), std::string::npos) << Line << " in\n" << Headers;
    }
    EXPECT_EQ(Mail.find("\r\nBcc:"), std::string::npos) << Mail;
    EXPECT_NE(Mail.find("Reading: 5.4V\r\nLimits: 4.9V to 5.1V\r\n"), std::string::npos);
    for (size_t At = Mail.find('\n'); At != std::string::npos; At = Mail.find('\n', At + 1)) {
        ASSERT_EQ(Mail[At - 1], '\r') << "a bare LF at " << At;
    }
    Alarm.Bench = "Prüfstand 3";
    const std::string Encoded = MailMessage(Alarm, "b@lab", {"a@lab"});
    EXPECT_NE(Encoded.find("Subject: =?UTF-8?B?"), std::string::npos) << Encoded;
    EXPECT_EQ(MailDate({2027, 1, 4, 9, 5, 0, 0, -330}), "Mon, 04 Jan 2027 09:05:00 -0530");
    EXPECT_EQ(MailDate({2026, 12, 31, 23, 59, 59, 0, std::nullopt}),
              "Thu, 31 Dec 2026 23:59:59 -0000");
}

// What the queue file keeps reads back the same; an alarm that cannot be read is left out, told.
TEST(AlarmQueueFile, KeepsEveryFieldAndSkipsWhatCannotBeRead) {
    TAlarm Cleared = Halt();
    Cleared.Kind = akDeviceError;
    Cleared.Cleared = true;
    Cleared.RunSecs.reset();
    Cleared.Verdict = "PASS";
    Cleared.Report = "r.json";
    const std::vector<TQueuedAlarm> Queue = {{Halt(), {"webhook 1", "mail 2"}},
                                             {Cleared, {"mail 2"}}};
    const TAlarmQueueRead Back = ReadAlarmQueueText(AlarmQueueText(Queue));
    EXPECT_EQ(Back.Fault, "");
    ASSERT_EQ(Back.Queue.size(), 2u);
    for (size_t At = 0; At < Queue.size(); ++At) {
        const TAlarm& A = Queue[At].Alarm;
        const TAlarm& B = Back.Queue[At].Alarm;
        EXPECT_EQ(WebhookBody(A).Line(), WebhookBody(B).Line());
        EXPECT_EQ(Back.Queue[At].Places, Queue[At].Places);
    }

    const TAlarmQueueRead Partly = ReadAlarmQueueText(
        "{\"Alarms\": [{\"Id\": \"a\", \"Kind\": \"nonsense\", \"Raised\": "
        "\"2027-01-02T18:30:05+01:00\", \"Places\": []}, {\"Id\": \"b\", \"Kind\": \"halt\", "
        "\"Raised\": \"2027-01-02T18:30:05+01:00\", \"Places\": [\"mail 2\"]}]}");
    ASSERT_EQ(Partly.Queue.size(), 1u);
    EXPECT_EQ(Partly.Queue[0].Alarm.Id, "b");
    EXPECT_EQ(Partly.Fault, "1 of its alarms cannot be read");
    EXPECT_TRUE(ReadAlarmQueueText("{\"Alarms\": [").Queue.empty());
    EXPECT_NE(ReadAlarmQueueText("{\"Alarms\": [").Fault, "");
    EXPECT_EQ(ReadAlarmQueueText("[]").Fault, "it holds no list of alarms");
}

// Tried again after 5 s, doubled each time up to 10 minutes; an outage told at its first
// failure only, and again after the place worked.
TEST(AlarmRetry, BacksOffToTenMinutesAndTellsAnOutageOnce) {
    const int64_t Delays[] = {5'000,   10'000,  20'000,  40'000, 80'000,
                              160'000, 320'000, 600'000, 600'000};
    for (int32_t Failures = 1; Failures <= 9; ++Failures) {
        EXPECT_EQ(RetryDelayMs(Failures), Delays[Failures - 1]) << Failures;
    }
    TPlaceRetry Retry;
    EXPECT_TRUE(Retry.Due(0));
    EXPECT_TRUE(Retry.Failed(1'000));
    EXPECT_FALSE(Retry.Due(5'999));
    EXPECT_TRUE(Retry.Due(6'000));
    EXPECT_FALSE(Retry.Failed(6'000));
    EXPECT_EQ(Retry.NextTryMs(), 16'000);
    Retry.Worked();
    EXPECT_TRUE(Retry.Due(0));
    EXPECT_TRUE(Retry.Failed(20'000));
}

// Kept for two days by the clock's UTC, whatever the offsets the two times were taken in.
TEST(AlarmRetry, AnAlarmIsGivenUpAfterTwoDaysInUtc) {
    const TLocalTime Raised{2027, 1, 2, 18, 0, 0, 0, 60};
    EXPECT_FALSE(AlarmTooOld(Raised, {2027, 1, 4, 17, 0, 0, 0, 0}));
    EXPECT_TRUE(AlarmTooOld(Raised, {2027, 1, 4, 17, 0, 1, 0, 0}));
    EXPECT_FALSE(AlarmTooOld(Raised, {2027, 1, 4, 18, 0, 0, 0, 60}));
    EXPECT_TRUE(AlarmTooOld(Raised, {2027, 1, 4, 19, 0, 1, 0, 120}));
}

}  // namespace
}  // namespace quillon
