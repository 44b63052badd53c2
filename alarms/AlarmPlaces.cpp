/*
 * Makes the list of places alarms go to from the settings, each with a key for the queue file and
 * a short text to show. Both are made so that the full URL need not be written out.
 */
#include "alarms/AlarmPlaces.h"

#include "support/Sha256.h"

namespace quillon {

namespace {

// Enough of a digest to tell a lab's places apart.
constexpr size_t kKeyDigits = 16;

}  // namespace

std::vector<TAlarmPlace> AlarmPlaces(const TAlarmSettings& Settings) {
    std::vector<TAlarmPlace> Places;
    for (const std::string& Url : Settings.Webhooks) {
        Places.push_back(
            {apWebhook, Url, "webhook " + Sha256Hex(Url).substr(0, kKeyDigits), UrlHost(Url)});
    }
    if (!Settings.Smtp.empty()) {
        const std::string To = CommaList(Settings.To);
        // The key covers server and addressees, so a change to either makes it a new place, and
        // alarms queued under the old key no longer match.
        Places.push_back({apMail, Settings.Smtp,
                          "mail " + Sha256Hex(Settings.Smtp + "\n" + To).substr(0, kKeyDigits),
                          To});
    }
    return Places;
}

std::string UrlHost(const std::string& Url) {
    const size_t Scheme = Url.find("://");
    if (Scheme == std::string::npos) {
        return {};
    }
    // With "https" the mark is at 5 and the host begins at 8. If no "/", "?" or "#" follows, the
    // length comes out huge and substr stops at the end of the text.
    std::string Authority =
        Url.substr(Scheme + 3, Url.find_first_of("/?#", Scheme + 3) - Scheme - 3);
    // The last "@" ends the login, even if the login holds one itself.
    if (const size_t At = Authority.rfind('@'); At != std::string::npos) {
        Authority.erase(0, At + 1);
    }
    return Authority;
}

std::string CommaList(const std::vector<std::string>& Items) {
    std::string Text;
    for (const std::string& Item : Items) {
        Text += (Text.empty() ? "" : ", ") + Item;
    }
    return Text;
}

}  // namespace quillon
