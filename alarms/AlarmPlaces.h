#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "alarms/AlarmSettings.h"

namespace quillon {

enum TAlarmPlaceKind : uint8_t { apWebhook, apMail };

// One place an alarm goes to: a webhook, or the mail to all of To=.
struct TAlarmPlace {
    TAlarmPlaceKind Kind = apWebhook;
    // The webhook's URL, or the SMTP server's.
    std::string Url;
    // What the queue file names it by: a digest, as a webhook's URL often carries its secret.
    std::string Key;
    // Where it goes, for the events file and the console: the webhook's host and port, or the
    // mail's addresses; never a URL's path or query.
    std::string Where;
};

// The webhooks in their order, then the mail.
std::vector<TAlarmPlace> AlarmPlaces(const TAlarmSettings& Settings);

// "hooks.example.com", "127.0.0.1:8443": a URL's host and port, without its scheme, login, path
// or query; empty when it names none.
std::string UrlHost(const std::string& Url);

// "a, b, c", for the places a message names.
std::string CommaList(const std::vector<std::string>& Items);

}  // namespace quillon
