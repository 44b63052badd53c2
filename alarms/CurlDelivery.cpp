/*
 * Sends one alarm to one place as a single blocking libcurl transfer, an HTTPS POST or an SMTP
 * mail. Send makes a fresh handle, sets the options both kinds share, then those of the place's
 * kind, and turns the result into text: empty for success, otherwise the reason. The abort flag is
 * the one state that changes between calls; a progress callback polls it, so another thread can
 * end a running transfer.
 */
#include "alarms/CurlDelivery.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "alarms/AlarmMessages.h"

namespace quillon {

namespace {

// A server that answers nothing is given up on, and tried again later.
constexpr long kConnectTimeoutSecs = 15;
// Covers the whole transfer, connecting included, so one that is slow but still moving is cut off
// too.
constexpr long kTransferTimeoutSecs = 60;

struct TCurlFree {
    void operator()(CURL* Handle) const { curl_easy_cleanup(Handle); }
    void operator()(curl_slist* List) const { curl_slist_free_all(List); }
};
using TCurl = std::unique_ptr<CURL, TCurlFree>;
using TCurlList = std::unique_ptr<curl_slist, TCurlFree>;

// Appending to a list that is not empty returns the same head, so the old pointer is released
// before the reset, which would otherwise free the list just extended. On failure the old list
// stays owned and null is returned.
curl_slist* Appended(TCurlList& List, const std::string& Item) {
    curl_slist* Longer = curl_slist_append(List.get(), Item.c_str());
    if (Longer != nullptr) {
        List.release();
        List.reset(Longer);
    }
    return Longer;
}

// The mail's text, handed to libcurl a piece at a time.
struct TUpload {
    const std::string& Text;
    size_t Sent = 0;
};

// Returning 0 ends the mail. A text of 100000 bytes with room for 65536 goes out as 65536, then
// 34464, then 0.
size_t ReadUpload(char* Buffer, size_t Size, size_t Count, void* User) {
    TUpload& Upload = *static_cast<TUpload*>(User);
    const size_t Piece = std::min(Size * Count, Upload.Text.size() - Upload.Sent);
    std::memcpy(Buffer, Upload.Text.data() + Upload.Sent, Piece);
    Upload.Sent += Piece;
    return Piece;
}

// A webhook's answer is not read; only its status counts.
size_t DropAnswer(char*, size_t Size, size_t Count, void*) {
    // Claims the whole piece, since libcurl fails a transfer whose callback takes less than it was
    // given.
    return Size * Count;
}

int AbortWhenAsked(void* User, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    // Anything but 0 makes curl_easy_perform stop with an error.
    return static_cast<const std::atomic<bool>*>(User)->load() ? 1 : 0;
}

// "<a@b.c>" from "Bench <a@b.c>" or "a@b.c": the address the SMTP envelope takes.
std::string EnvelopeAddress(const std::string& Address) {
    const size_t Open = Address.rfind('<');
    const size_t Close = Address.rfind('>');
    if (Open != std::string::npos && Close != std::string::npos && Close > Open) {
        return Address.substr(Open, Close - Open + 1);
    }
    return "<" + Address + ">";
}

}  // namespace

TCurlDelivery::TCurlDelivery(TCurlDeliverySettings Settings) : Settings_(std::move(Settings)) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
}

TCurlDelivery::~TCurlDelivery() {
    curl_global_cleanup();
}

std::string TCurlDelivery::Send(const TAlarmPlace& Place, const TAlarm& Alarm) {
    // Nothing here clears the flag, so after Abort each later Send ends at this point.
    if (Aborted_) {
        return "the program ends";
    }
    const TCurl Curl(curl_easy_init());
    if (!Curl) {
        return "libcurl cannot start a transfer";
    }
    CURL* Handle = Curl.get();
    // Starts empty so that, after a failure, it shows whether libcurl wrote a message of its own;
    // if not, the code's general text is used.
    char Error[CURL_ERROR_SIZE] = "";
    curl_easy_setopt(Handle, CURLOPT_ERRORBUFFER, Error);
    curl_easy_setopt(Handle, CURLOPT_URL, Place.Url.c_str());
    // Keeps libcurl from using signals for its timeouts, which do not go well with several
    // threads.
    curl_easy_setopt(Handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(Handle, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSecs);
    curl_easy_setopt(Handle, CURLOPT_TIMEOUT, kTransferTimeoutSecs);
    // Progress is off by default, and AbortWhenAsked would then not be called.
    curl_easy_setopt(Handle, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(Handle, CURLOPT_XFERINFOFUNCTION, AbortWhenAsked);
    curl_easy_setopt(Handle, CURLOPT_XFERINFODATA, &Aborted_);
    // Certificates and names always checked: an alarm is not told to whoever answers.
    curl_easy_setopt(Handle, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(Handle, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!Settings_.CAFile.empty()) {
        curl_easy_setopt(Handle, CURLOPT_CAINFO, Settings_.CAFile.c_str());
    } else {
#ifdef _WIN32
        // Windows has no CA file: its own store.
        curl_easy_setopt(Handle, CURLOPT_SSL_OPTIONS, static_cast<long>(CURLSSLOPT_NATIVE_CA));
#endif
    }
    // These live outside the branches because libcurl keeps pointers to the lists and the body
    // without copying them, and uses them in curl_easy_perform.
    TCurlList Headers;
    TCurlList Recipients;
    std::string Body;
    // Holds a reference to Body, so it sees the mail's text although that is filled in later.
    TUpload Upload{Body};
    if (Place.Kind == apWebhook) {
        curl_easy_setopt(Handle, CURLOPT_PROTOCOLS_STR, "https");
        Body = WebhookBody(Alarm).Line();
        if (Appended(Headers, "Content-Type: application/json") == nullptr) {
            return "out of memory";
        }
        curl_easy_setopt(Handle, CURLOPT_HTTPHEADER, Headers.get());
        curl_easy_setopt(Handle, CURLOPT_POSTFIELDS, Body.c_str());
        curl_easy_setopt(Handle, CURLOPT_POSTFIELDSIZE, static_cast<long>(Body.size()));
        // Without a callback libcurl would write the answer to standard output.
        curl_easy_setopt(Handle, CURLOPT_WRITEFUNCTION, DropAnswer);
    } else {
        curl_easy_setopt(Handle, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
        // smtp:// goes on only once STARTTLS has made the line private.
        curl_easy_setopt(Handle, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
        if (!Settings_.User.empty()) {
            curl_easy_setopt(Handle, CURLOPT_USERNAME, Settings_.User.c_str());
            curl_easy_setopt(Handle, CURLOPT_PASSWORD, Settings_.Password.c_str());
        }
        // May end with this block, as libcurl copies string options when they are set.
        const std::string From = EnvelopeAddress(Settings_.From);
        curl_easy_setopt(Handle, CURLOPT_MAIL_FROM, From.c_str());
        for (const std::string& To : Settings_.To) {
            if (Appended(Recipients, EnvelopeAddress(To)) == nullptr) {
                return "out of memory";
            }
        }
        curl_easy_setopt(Handle, CURLOPT_MAIL_RCPT, Recipients.get());
        Body = MailMessage(Alarm, Settings_.From, Settings_.To);
        curl_easy_setopt(Handle, CURLOPT_READFUNCTION, ReadUpload);
        curl_easy_setopt(Handle, CURLOPT_READDATA, &Upload);
        curl_easy_setopt(Handle, CURLOPT_UPLOAD, 1L);
    }
    const CURLcode Code = curl_easy_perform(Handle);
    if (Code != CURLE_OK) {
        return Error[0] != '\0' ? std::string(Error) : std::string(curl_easy_strerror(Code));
    }
    if (Place.Kind == apWebhook) {
        long Status = 0;
        curl_easy_getinfo(Handle, CURLINFO_RESPONSE_CODE, &Status);
        // To libcurl an HTTP error status is still a finished transfer, so it is checked here.
        // Redirects are not followed, so a 301 counts as a failure.
        if (Status < 200 || Status > 299) {
            return "the webhook answered HTTP " + std::to_string(Status);
        }
    }
    return {};
}

}  // namespace quillon
