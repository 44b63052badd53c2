/*
 * Turns run events into JSON and back, and reads typed members out of a JSON object without
 * stopping at the first problem. The typed readers go through Member, which checks presence and
 * kind, and they hand back a zero, false or empty value when it fails. Because Fail keeps the
 * first message, a caller can read a whole object in a row and test Fault once at the end; a Fault
 * that already holds text stays as it is.
 */
#include "run/record/RunJson.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

#include "support/TheseUtils.h"

namespace quillon {

const TJson* TJsonFields::Member(const std::string& Key, TJson::TKind Kind, const char* What) {
    const TJson* Value = Object_.Find(Key);
    if (Value == nullptr || Value->Kind() != Kind) {
        Fail(Key + (Value == nullptr ? " is missing" : std::string(" is not ") + What));
        return nullptr;
    }
    return Value;
}

double TJsonFields::Number(const std::string& Key) {
    const TJson* Value = Member(Key, TJson::jkNumber, "a number");
    return Value != nullptr ? Value->AsNumber() : 0;
}

int32_t TJsonFields::Whole(const std::string& Key) {
    const double Value = Number(Key);
    // The range is tested before the cast, since converting a double that int32_t cannot hold is
    // undefined. NaN is refused by the first comparison, being unequal to itself.
    if (Value != std::floor(Value) || Value < INT32_MIN || Value > INT32_MAX) {
        Fail(Key + " is not a whole number");
        return 0;
    }
    return static_cast<int32_t>(Value);
}

int64_t TJsonFields::Count(const std::string& Key) {
    constexpr double kMostCount = 9007199254740992.0;
    const double Value = Number(Key);
    // A negated range, so that NaN, for which both comparisons are false, is refused too.
    if (!(Value >= 0 && Value <= kMostCount) || Value != std::floor(Value)) {
        Fail(Key + " is not a whole number from 0 to 2^53");
        return 0;
    }
    return static_cast<int64_t>(Value);
}

bool TJsonFields::Bool(const std::string& Key) {
    const TJson* Value = Member(Key, TJson::jkBool, "true or false");
    return Value != nullptr && Value->AsBool();
}

std::string TJsonFields::Text(const std::string& Key) {
    const TJson* Value = Member(Key, TJson::jkString, "a text");
    return Value != nullptr ? Value->AsString() : "";
}

TLocalTime TJsonFields::Time(const std::string& Key) {
    const std::optional<TLocalTime> Value = ReadLocalTimeText(Text(Key));
    if (!Value) {
        Fail(Key + " is not a time as yyyy-mm-ddThh:mm:ss+hh:mm");
        return {};
    }
    return *Value;
}

void TJsonFields::Fail(const std::string& What) {
    if (Fault_.empty()) {
        Fault_ = Where_ + What;
    }
}

TJson EventJson(const TRunEvent& Event) {
    return TJson::Object()
        .Set("Time", JsonTimeText(Event.Time))
        .Set("RunSecs", Event.RunSecs ? TJson(*Event.RunSecs) : TJson())
        .Set("RunTime", Event.RunSecs ? TJson(SecsToStr(*Event.RunSecs, sfFull)) : TJson())
        .Set("Cycles", Event.CyclesDone)
        .Set("Event", EventName(Event.Kind))
        .Set("Relay", Event.Relay)
        .Set("Detail", Event.Detail);
}

TRunEvent ReadEventJson(const TJson& Json, std::string& Fault) {
    TJsonFields Fields(Json, "event: ", Fault);
    TRunEvent Event;
    Event.Time = Fields.Time("Time");
    // A null RunSecs marks an event outside a run and leaves the optional empty; a missing one
    // goes on to Whole, which makes it a fault.
    if (const TJson* RunSecs = Json.Find("RunSecs");
        RunSecs == nullptr || RunSecs->Kind() != TJson::jkNull) {
        Event.RunSecs = Fields.Whole("RunSecs");
    }
    Event.CyclesDone = Fields.Whole("Cycles");
    const std::string Name = Fields.Text("Event");
    Event.Relay = Fields.Text("Relay");
    Event.Detail = Fields.Text("Detail");
    // Counting up by one relies on the kinds being numbered without gaps and on kLastRunEventKind
    // naming the last of them.
    for (int Kind = reStarted; Kind <= kLastRunEventKind; ++Kind) {
        if (Name == EventName(static_cast<TRunEventKind>(Kind))) {
            Event.Kind = static_cast<TRunEventKind>(Kind);
            return Event;
        }
    }
    Fields.Fail(Name + " is no event");
    return Event;
}

}  // namespace quillon
