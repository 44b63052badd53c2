#pragma once

#include <optional>
#include <string>

#include "platform/LocalClock.h"
#include "run/record/JsonTime.h"
#include "run/record/RunRecord.h"
#include "support/JsonText.h"

namespace quillon {

// Reads the members of one JSON object, remembering the first that is missing or of the wrong
// kind: Where and what, in Fault.
class TJsonFields {
  public:
    TJsonFields(const TJson& Object, std::string Where, std::string& Fault)
        : Object_(Object), Where_(std::move(Where)), Fault_(Fault) {}

    const TJson* Member(const std::string& Key, TJson::TKind Kind, const char* What);
    double Number(const std::string& Key);
    int32_t Whole(const std::string& Key);
    // A count of readings, switches or bytes: a whole number from 0 to 2^53, up to which a
    // JSON number (a double) holds every whole number exactly.
    int64_t Count(const std::string& Key);
    bool Bool(const std::string& Key);
    std::string Text(const std::string& Key);
    TLocalTime Time(const std::string& Key);
    void Fail(const std::string& What);

  private:
    const TJson& Object_;
    std::string Where_;
    std::string& Fault_;
};

// An event of a run as the journal and the run report keep it: its time, run time (as seconds
// and as text; none outside a run), cycles, the events file's name of it, relay and detail.
TJson EventJson(const TRunEvent& Event);
// The event as EventJson writes it; Fault says what is wrong when it is not.
TRunEvent ReadEventJson(const TJson& Json, std::string& Fault);

}  // namespace quillon
