/*
 * Turns a command message from the lab into a checked command, and decides from the bench's state
 * whether it is refused. ReadLabCommand judges only the message and LabCommandRefusal only the
 * state, so a caller needs both answers before it acts. Each gives its reason as text fit to be
 * sent back.
 */
#include "lab/LabCommand.h"

#include "support/JsonText.h"

namespace quillon {

namespace {

constexpr size_t kLongestName = 64;

// Length counts bytes, and a byte outside ASCII fits none of the ranges, so a single accented
// letter fails the whole text.
bool IsPlainText(const std::string& Text) {
    if (Text.empty() || Text.size() > kLongestName) {
        return false;
    }
    for (const char Ch : Text) {
        const bool Fits = (Ch >= 'a' && Ch <= 'z') || (Ch >= 'A' && Ch <= 'Z') ||
                          (Ch >= '0' && Ch <= '9') ||
                          std::string(" -_.:@").find(Ch) != std::string::npos;
        if (!Fits) {
            return false;
        }
    }
    return true;
}

// A member's text, or empty when it is missing or no text.
std::string TextOf(const TJson& Object, const char* Key) {
    const TJson* Member = Object.Find(Key);
    return Member != nullptr && Member->Kind() == TJson::jkString ? Member->AsString() : "";
}

}  // namespace

std::optional<TLabCommand> ReadLabCommand(const std::string& Payload, std::string& Id,
                                          std::string& Name, std::string& Fault) {
    std::string Error;
    const std::optional<TJson> Json = TJson::Parse(Payload, Error);
    if (!Json || Json->Kind() != TJson::jkObject) {
        Fault = "not a JSON object";
        return std::nullopt;
    }
    // Id and Name are both filled before either is checked, so a refusal for one can still quote
    // the other. A payload that is no object leaves them untouched, so the caller passes them in
    // empty.
    const std::string GivenId = TextOf(*Json, "Id");
    Id = IsPlainText(GivenId) ? GivenId : "";
    const std::string GivenName = TextOf(*Json, "Command");
    Name = GivenName == "pause" || GivenName == "end" ? GivenName : "";
    if (Id.empty()) {
        Fault = "Id must be 1 to 64 letters, digits, blanks or -_.:@";
        return std::nullopt;
    }
    if (Name.empty()) {
        Fault = "Command must be pause or end";
        return std::nullopt;
    }
    const std::string By = TextOf(*Json, "By");
    if (!IsPlainText(By)) {
        Fault = "By must be 1 to 64 letters, digits, blanks or -_.:@";
        return std::nullopt;
    }
    return TLabCommand{Name == "pause" ? lcPause : lcEnd, Name, Id, By};
}

// An end is refused only where there is no run or it is ending already; a starting, paused or
// halted bench still takes it, though it refuses a pause.
std::string LabCommandRefusal(TLabCommandKind Kind, TLabState State) {
    switch (State) {
        case lsIdle:
        case lsOffline:
            return Kind == lcPause ? "no run to pause" : "no run to end";
        case lsInterrupted:
            return "no run: an interrupted run waits to be resumed or discarded at the bench";
        case lsEnding:
            return "the run is ending";
        case lsStarting:
            return Kind == lcPause ? "the run has not begun" : "";
        case lsPaused:
        case lsHalted:
            return Kind == lcPause ? "the run is halted already" : "";
        case lsRunning:
            return "";
    }
    return "";
}

}  // namespace quillon
