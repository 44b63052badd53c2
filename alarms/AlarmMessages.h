#pragma once

#include <string>
#include <vector>

#include "alarms/Alarm.h"
#include "support/JsonText.h"

namespace quillon {

// "Bench 3 (lab-pc): run halted at run time 0:00:04: PS2, expected 5V, got 5.4V, limits 4.9V to
// 5.1V": the alarm on one line, as a chat shows it and a mail's subject carries it.
std::string AlarmText(const TAlarm& Alarm);

// The webhook's JSON body: "text" (the line, which the common chats show as it is) and the
// alarm's fields, each present, empty or null when it tells nothing.
TJson WebhookBody(const TAlarm& Alarm);

// The whole mail, headers and body, lines ended by CRLF: the alarm's id in Message-ID and
// X-Quillon-Alarm-Id, its line as the subject, its fields in the body.
std::string MailMessage(const TAlarm& Alarm, const std::string& From,
                        const std::vector<std::string>& To);

// "Sat, 02 Jan 2027 17:30:05 +0100": a mail's Date; "-0000" for a time without its offset.
std::string MailDate(const TLocalTime& Time);

}  // namespace quillon
