/*
 * Words an alarm for people and programs: one line of text, a JSON body for webhooks and a
 * complete mail. The line is built first from the bench, a phrase for the kind and the event's own
 * detail, and both the JSON and the mail carry it. The mail adds a header block, with text outside
 * ASCII encoded, and a list of those fields that tell something. Line breaks within values become
 * spaces in the line, the headers and the mail's fields, as each of these must stay on one line.
 */
#include "alarms/AlarmMessages.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "alarms/AlarmPlaces.h"
#include "run/record/JsonTime.h"
#include "support/TheseUtils.h"

namespace quillon {

namespace {

std::string RunTimeOf(const TAlarm& Alarm) {
    return Alarm.RunSecs ? SecsToStr(*Alarm.RunSecs, sfFull) : std::string();
}

std::string AtRunTime(const TAlarm& Alarm) {
    return Alarm.RunSecs ? " at run time " + RunTimeOf(Alarm) : std::string();
}

// What happened, before the event's own words.
std::string What(const TAlarm& Alarm) {
    // Cleared changes the phrase only for the kinds that have an all-clear: device errors, stuck
    // relays and the lab link.
    switch (Alarm.Kind) {
        case akHalt:
            return "run halted" + AtRunTime(Alarm);
        case akRunEnd:
            return "run ended" + (Alarm.Verdict.empty() ? "" : ", " + Alarm.Verdict);
        case akDeviceError:
            return Alarm.Cleared ? "devices answer again" : "device error that lasts";
        case akRelaysStuck:
            return Alarm.Cleared ? "relays opened" : "relays may be closed";
        case akInterrupted:
            return "a run was found interrupted";
        case akLabLink:
            return Alarm.Cleared ? "lab link back" : "lab link lost";
        case akTest:
            return "test alarm";
    }
    // Reached only by a value outside the enum, as each kind returns above.
    return "";
}

// Takes 3 bytes as 24 bits and writes them as 4 digits of 6 bits. A last group of 1 or 2 bytes is
// filled up with "=": "Hi" gives the values 18, 6 and 36, so "SGk=".
std::string Base64(const std::string& Bytes) {
    static constexpr char kDigits[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string Out;
    for (size_t At = 0; At < Bytes.size(); At += 3) {
        // The cast to unsigned keeps a byte of 0x80 or more from being sign-extended over the
        // group's other bits.
        uint32_t Group = static_cast<unsigned char>(Bytes[At]) << 16;
        if (At + 1 < Bytes.size()) {
            Group |= static_cast<unsigned char>(Bytes[At + 1]) << 8;
        }
        if (At + 2 < Bytes.size()) {
            Group |= static_cast<unsigned char>(Bytes[At + 2]);
        }
        Out += kDigits[(Group >> 18) & 63];
        Out += kDigits[(Group >> 12) & 63];
        Out += At + 1 < Bytes.size() ? kDigits[(Group >> 6) & 63] : '=';
        Out += At + 2 < Bytes.size() ? kDigits[Group & 63] : '=';
    }
    return Out;
}

// A header's text as it may stand in a mail: ASCII as it is, else an encoded word; never a line
// break, which would begin a header of its own.
std::string HeaderText(const std::string& Text) {
    std::string Line;
    bool Ascii = true;
    for (const char C : Text) {
        Line += (C == '\r' || C == '\n') ? ' ' : C;
        // Compared as unsigned: where char is signed, such a byte is negative and would pass for
        // ASCII.
        Ascii = Ascii && static_cast<unsigned char>(C) < 0x80;
    }
    // The encoding takes the whole text, with its line breaks already replaced, so decoding it
    // brings none back.
    return Ascii ? Line : "=?UTF-8?B?" + Base64(Line) + "?=";
}

}  // namespace

std::string AlarmText(const TAlarm& Alarm) {
    std::string Text = Alarm.Bench + ": " + What(Alarm);
    if (!Alarm.Detail.empty()) {
        Text += ": " + Alarm.Detail;
    }
    if (!Alarm.Report.empty()) {
        Text += "; report " + Alarm.Report;
    }
    // Done on the finished text, so breaks in the bench, the detail and the report's name are all
    // caught.
    for (char& C : Text) {
        C = C == '\r' || C == '\n' ? ' ' : C;
    }
    return Text;
}

TJson WebhookBody(const TAlarm& Alarm) {
    // Outside a run the run time is null, not an empty text; the other fields stay plain values.
    return TJson::Object()
        .Set("text", AlarmText(Alarm))
        .Set("id", Alarm.Id)
        .Set("bench", Alarm.Bench)
        .Set("kind", AlarmKindName(Alarm.Kind))
        .Set("cleared", Alarm.Cleared)
        .Set("time", JsonTimeText(Alarm.Raised))
        .Set("runTime", Alarm.RunSecs ? TJson(RunTimeOf(Alarm)) : TJson())
        .Set("relay", Alarm.Relay)
        .Set("reading", Alarm.Reading)
        .Set("limits", Alarm.Limits)
        .Set("verdict", Alarm.Verdict)
        .Set("report", Alarm.Report)
        .Set("detail", Alarm.Detail);
}

std::string MailDate(const TLocalTime& Time) {
    using namespace std::chrono;
    static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const year_month_day Day{year{Time.Year} / month{static_cast<unsigned>(Time.Month)} /
                             day{static_cast<unsigned>(Time.Day)}};
    // The weekday is worked out from the date, as the alarm's time is not asked for one; it counts
    // from Sunday as 0, like kDays.
    const weekday Weekday{sys_days{Day}};
    char Zone[16] = "-0000";
    if (Time.UtcOffsetMinutes) {
        const int32_t Offset = *Time.UtcOffsetMinutes;
        // The sign is written apart and the parts taken from the absolute value, as division and
        // remainder of a negative offset are negative too: -90 minutes gives "-0130".
        std::snprintf(Zone, sizeof Zone, "%c%02d%02d", Offset < 0 ? '-' : '+',
                      std::abs(Offset) / 60, std::abs(Offset) % 60);
    }
    char Text[64];
    std::snprintf(Text, sizeof Text, "%s, %02d %s %04d %02d:%02d:%02d %s",
                  kDays[Weekday.c_encoding()], Time.Day, kMonths[std::clamp(Time.Month, 1, 12) - 1],
                  Time.Year, Time.Hour, Time.Minute, Time.Second, Zone);
    return Text;
}

std::string MailMessage(const TAlarm& Alarm, const std::string& From,
                        const std::vector<std::string>& To) {
    const std::string Crlf = "\r\n";
    // Date is when the alarm was raised, not when it is sent, and Message-ID comes from its id, so
    // a mail tried again carries the same of both. The doubled line end after the last header is
    // the empty line that begins the body.
    std::string Mail = "Date: " + MailDate(Alarm.Raised) + Crlf + "From: " + HeaderText(From) +
                       Crlf + "To: " + HeaderText(CommaList(To)) + Crlf + "Message-ID: <" +
                       Alarm.Id + "@quillon6.alarm>" + Crlf + "X-Quillon-Alarm-Id: " + Alarm.Id +
                       Crlf + "Subject: " + HeaderText(AlarmText(Alarm)) + Crlf +
                       "MIME-Version: 1.0" + Crlf + "Content-Type: text/plain; charset=UTF-8" +
                       Crlf + "Content-Transfer-Encoding: 8bit" + Crlf + Crlf;
    Mail += AlarmText(Alarm) + Crlf + Crlf;
    // Their order is the order in the mail. Values that are empty are left out below, such as the
    // run time outside a run.
    const std::pair<const char*, std::string> Fields[] = {
        {"Bench", Alarm.Bench},
        {"Kind", std::string(AlarmKindName(Alarm.Kind)) + (Alarm.Cleared ? " (cleared)" : "")},
        {"Time", LocalTimeText(Alarm.Raised)},
        {"Run time", RunTimeOf(Alarm)},
        {"Relay", Alarm.Relay},
        {"Reading", Alarm.Reading},
        {"Limits", Alarm.Limits},
        {"Verdict", Alarm.Verdict},
        {"Report", Alarm.Report},
        {"Detail", Alarm.Detail},
        {"Alarm id", Alarm.Id},
    };
    for (const auto& [Name, Value] : Fields) {
        if (!Value.empty()) {
            std::string Line = std::string(Name) + ": " + Value;
            // Without this, a break in a detail could begin a line that reads like another field.
            for (char& C : Line) {
                C = C == '\r' || C == '\n' ? ' ' : C;
            }
            Mail += Line + Crlf;
        }
    }
    return Mail;
}

}  // namespace quillon
