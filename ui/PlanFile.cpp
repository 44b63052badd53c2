/*
 * Turns a plan into plan file text and reads such text back onto a plan. Reading goes in stages:
 * parse the JSON, match format and version, collect the top-level members as text, then apply them
 * to a copy of the caller's plan. Numbers are turned back into text because the setters that judge
 * them take what a user would type. A structural fault ends the reading with the first message
 * recorded, and the setters' results gather in one set of notes, whose first rejection stops the
 * rest. The caller's plan is overwritten only after the final plan check.
 */
#include "ui/PlanFile.h"

#include <charconv>
#include <cmath>
#include <set>
#include <string_view>

#include "support/JsonText.h"
#include "ui/PlanFields.h"

namespace quillon {

namespace {

// Format and Version are read before the reader is built, yet must be listed, or the reader would
// report them as unknown keys.
const std::set<std::string> kPlanKeys = {"Format",   "Version",  "Cycle",     "Overall",
                                         "LogEvery", "Customer", "Reference", "Relays"};
const std::set<std::string> kRelayKeys = {"Relay", "On", "Off", "TarV", "TolV"};

// A number as the shortest text that reads back the same, as it stands in the file.
std::string NumberText(double Value) {
    // The shortest form of a double takes at most 24 characters, as in -1.7976931348623157e+308,
    // so 32 leave room; to_chars writes no terminating null, hence the string built from two
    // pointers.
    char Text[32];
    const auto [End, Error] = std::to_chars(Text, Text + sizeof Text, Value);
    return Error == std::errc{} ? std::string(Text, End) : std::string();
}

// Reads the members of one object of the file, remembering the first fault.
class TFileReader {
  public:
    // Object and Fault are held by reference and must outlive the reader. Unknown keys are looked
    // for here, before any member is read, so a misspelt key is named itself rather than showing
    // up as the right key missing.
    TFileReader(const TJson& Object, std::string Where, const std::set<std::string>& Keys,
                std::string& Fault)
        : Object_(Object), Where_(std::move(Where)), Fault_(Fault) {
        for (const auto& [Key, Value] : Object.Members()) {
            if (Keys.count(Key) == 0) {
                Fail("\"" + Key + "\" is not a key of a plan file");
            }
        }
    }

    // Returns null after recording a fault, for an absent key as for a value of another kind. What
    // completes the message, as in "Cycle is not a text as h:mm:ss".
    const TJson* Member(const std::string& Key, TJson::TKind Kind, const char* What) {
        const TJson* Value = Object_.Find(Key);
        if (Value == nullptr) {
            Fail(Key + " is missing");
        } else if (Value->Kind() != Kind) {
            Fail(Key + " is not " + What);
        } else {
            return Value;
        }
        return nullptr;
    }
    // An empty result can be a real empty text or a fault; only Failed tells them apart.
    std::string Text(const std::string& Key, const char* What) {
        const TJson* Value = Member(Key, TJson::jkString, What);
        return Value != nullptr ? Value->AsString() : "";
    }
    // A whole number's text, for the field that judges it.
    std::string Whole(const std::string& Key) {
        const TJson* Value = Member(Key, TJson::jkNumber, "a whole number");
        if (Value == nullptr) {
            return "";
        }
        const double Number = Value->AsNumber();
        // 3.0 passes and becomes "3", while 2.5 is refused. The limit on the magnitude comes
        // before the cast, which is undefined for a double outside int32_t's range.
        if (Number != std::floor(Number) || std::fabs(Number) > 2147483647.0) {
            Fail(Key + " " + NumberText(Number) + " is not a whole number");
            return "";
        }
        return std::to_string(static_cast<int32_t>(Number));
    }
    std::string Number(const std::string& Key) {
        const TJson* Value = Member(Key, TJson::jkNumber, "a number");
        return Value != nullptr ? NumberText(Value->AsNumber()) : "";
    }
    void Fail(const std::string& What) {
        // Later faults are dropped, so callers can read all the members in a row and test Failed
        // once.
        if (Fault_.empty()) {
            Fault_ = Where_ + What;
        }
    }
    bool Failed() const { return !Fault_.empty(); }

  private:
    const TJson& Object_;
    std::string Where_;
    std::string& Fault_;
};

// The relays of the file onto Plan: their count, then each relay's times and voltages.
void ReadRelays(const TJson& Relays, TTestPlan& Plan, TPlanNotes& Notes) {
    const std::vector<TJson>& Items = Relays.Items();
    if (Items.empty()) {
        Notes.Rejected = "Relays lists no relay";
        return;
    }
    const size_t Listed = Items.size();
    // The relay count's field judges the count; a longer list is cut as its field cuts.
    if (!Notes.Take(SetRelayCountText(Plan, "Relays (count)",
                                      std::to_string(std::min<size_t>(Listed, 999))))) {
        return;
    }
    // PSCount is what the count's field made of the list's length; entries past it are neither
    // read nor checked.
    for (int32_t i = 0; i < Plan.PSCount; ++i) {
        const TJson& Item = Items[static_cast<size_t>(i)];
        TPData& Relay = Plan.Plan[static_cast<size_t>(i)];
        const std::string Where = "Relays: " + Relay.Name + ": ";
        if (Item.Kind() != TJson::jkObject) {
            Notes.Rejected = Where + "not an object";
            return;
        }
        std::string Fault;
        TFileReader Read(Item, Where, kRelayKeys, Fault);
        // The relay's name in the file is optional and its text is dropped: position in the list
        // decides which relay an entry sets, so reordering entries moves their settings.
        if (Item.Find("Relay") != nullptr) {
            Read.Text("Relay", "a text");
        }
        const std::string On = Read.Whole("On");
        const std::string Off = Read.Whole("Off");
        const std::string TarV = Read.Number("TarV");
        const std::string TolV = Read.Number("TolV");
        // This must come before the conversions below: a failed read leaves an empty text, on
        // which std::stoi throws.
        if (Read.Failed()) {
            Notes.Rejected = Fault;
            return;
        }
        // The times go in as they stand, with no field to judge them one by one; SettlePlan does
        // that for all relays together once this function is done.
        Relay.On = std::stoi(On);
        Relay.Off = std::stoi(Off);
        if (!Notes.Take(SetVoltageText(Plan, Relay.Name + " TarV", i, vkTarget, TarV)) ||
            !Notes.Take(SetVoltageText(Plan, Relay.Name + " TolV", i, vkTolerance, TolV))) {
            return;
        }
    }
}

}  // namespace

std::string PlanFileText(const TTestPlan& Plan) {
    return PlanFileJson(Plan).Text();
}

TPlanFileRead ReadPlanFile(const std::string& Text, TTestPlan& Plan) {
    // The byte order mark that some editors put before UTF-8 text is no part of the JSON.
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    // The view only skips the mark's three bytes and still points into Text; the parser gets a
    // copy of its own.
    const std::string_view Body = Text.starts_with(kByteOrderMark)
                                      ? std::string_view(Text).substr(kByteOrderMark.size())
                                      : std::string_view(Text);
    std::string Error;
    const std::optional<TJson> Json = TJson::Parse(std::string(Body), Error);
    if (!Json) {
        return {{}, "not JSON: " + Error};
    }
    if (Json->Kind() != TJson::jkObject) {
        return {{}, "not a plan file: no object"};
    }
    std::string Fault;
    // Format and version are settled before any key is checked, so a file of another version is
    // refused for its version and not for a key this one doesn't know.
    const TJson* Format = Json->Find("Format");
    if (Format == nullptr || Format->Kind() != TJson::jkString ||
        Format->AsString() != kPlanFileFormat) {
        return {{}, std::string("not a plan file: Format is not \"") + kPlanFileFormat + "\""};
    }
    const TJson* Version = Json->Find("Version");
    if (Version == nullptr || Version->Kind() != TJson::jkNumber ||
        Version->AsNumber() != kPlanFileVersion) {
        return {{},
                "Version " +
                    (Version != nullptr && Version->Kind() == TJson::jkNumber
                         ? NumberText(Version->AsNumber())
                         : std::string("missing")) +
                    ": this program reads plan files of version " +
                    std::to_string(kPlanFileVersion)};
    }
    // The empty prefix leaves top-level messages starting with the key, where a relay's start with
    // "Relays: " and its name.
    TFileReader Read(*Json, "", kPlanKeys, Fault);
    const std::string Cycle = Read.Text("Cycle", "a text as h:mm:ss");
    const std::string Overall = Read.Text("Overall", "a text as h:mm:ss");
    const std::string LogEvery = Read.Whole("LogEvery");
    const std::string Customer = Read.Text("Customer", "a text");
    const std::string Reference = Read.Text("Reference", "a text");
    const TJson* Relays = Read.Member("Relays", TJson::jkArray, "a list");
    // Past this point Relays is not null, which the dereference below relies on.
    if (Read.Failed()) {
        return {{}, Fault};
    }

    // In the order the fields depend on each other: the relays' times bound the cycle, and
    // the cycle the overall time.
    TTestPlan Taken = Plan;
    TPlanNotes Notes;
    ReadRelays(*Relays, Taken, Notes);
    // The && chain stops at the first rejection, so no later setter runs on a plan already refused
    // and the note kept is the one that stopped it.
    const bool Accepted = Notes.Rejected.empty() && Notes.Take(SettlePlan(Taken, "Relays")) &&
                          Notes.Take(SetCycleText(Taken, "Cycle", Cycle)) &&
                          Notes.Take(SetOverallText(Taken, "Overall", Overall)) &&
                          Notes.Take(SetLogEveryText(Taken, "LogEvery", LogEvery)) &&
                          Notes.Take(SetLimitedText(Taken.CustomerStr, "Customer", Customer)) &&
                          Notes.Take(SetLimitedText(Taken.RefNumStr, "Reference", Reference)) &&
                          Notes.Take(CheckPlanRules(Taken));
    if (Accepted) {
        Plan = Taken;
    }
    // Adjustments noted before a rejection are returned along with it, so a filled Adjusted does
    // not mean that the plan was taken; an empty Rejected does.
    return {Notes.Adjusted, Notes.Rejected};
}

}  // namespace quillon
