#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "alarms/AlarmDelivery.h"

namespace quillon {

// What the mail and the checks of certificates need.
struct TCurlDeliverySettings {
    // A lab's own CA; empty for the system's store.
    std::string CAFile;
    std::string From;
    std::vector<std::string> To;
    std::string User;
    std::string Password;
};

// Webhooks by an HTTPS POST of the JSON body, mail by SMTP with TLS required (smtps://, or
// smtp:// with STARTTLS), through libcurl; certificates and host names always checked.
class TCurlDelivery final : public TAlarmDelivery {
  public:
    explicit TCurlDelivery(TCurlDeliverySettings Settings);
    ~TCurlDelivery() override;
    TCurlDelivery(const TCurlDelivery&) = delete;
    TCurlDelivery& operator=(const TCurlDelivery&) = delete;

    std::string Send(const TAlarmPlace& Place, const TAlarm& Alarm) override;
    void Abort() override { Aborted_ = true; }

  private:
    TCurlDeliverySettings Settings_;
    std::atomic<bool> Aborted_{false};
};

}  // namespace quillon
