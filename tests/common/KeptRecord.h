#pragma once

#include <string>
#include <vector>

#include "run/record/RunRecord.h"

namespace quillon {

// Keeps the events a run's record is sent.
class TKeptRecord final : public TRunRecord {
  public:
    void Record(const TRunEvent& event) override { Events.push_back(event); }

    // Each event as "Event|Relay|Detail", for comparing whole sequences.
    std::vector<std::string> Told() const {
        std::vector<std::string> told;
        for (const TRunEvent& e : Events) {
            told.push_back(std::string(EventName(e.Kind)) + "|" + e.Relay + "|" + e.Detail);
        }
        return told;
    }

    std::vector<TRunEvent> Events;
};

}  // namespace quillon
