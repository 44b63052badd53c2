/*
 * Writes the queue of unsent alarms as JSON text and reads it back. Reading is lenient by degrees:
 * a text without a list of alarms gives an empty queue and a fault, a damaged alarm is skipped and
 * counted, and a missing lesser field just stays empty. The two functions must agree on the key
 * names, as nothing else ties them together.
 */
#include "alarms/AlarmQueueFile.h"

#include "run/record/JsonTime.h"
#include "support/JsonText.h"

namespace quillon {

namespace {

// A missing key and a value of another type both read as empty, so callers need one check for
// either.
std::string TextOf(const TJson& Object, const char* Key) {
    const TJson* Value = Object.Find(Key);
    return Value != nullptr && Value->Kind() == TJson::jkString ? Value->AsString() : "";
}

}  // namespace

std::string AlarmQueueText(const std::vector<TQueuedAlarm>& Queue) {
    TJson Alarms = TJson::Array();
    for (const TQueuedAlarm& Queued : Queue) {
        const TAlarm& A = Queued.Alarm;
        TJson Places = TJson::Array();
        // Only the places still to be reached are written, so after a restart the alarm does not
        // go again to those struck off.
        for (const std::string& Place : Queued.Places) {
            Places.Add(Place);
        }
        Alarms.Add(TJson::Object()
                       .Set("Id", A.Id)
                       .Set("Kind", AlarmKindName(A.Kind))
                       .Set("Cleared", A.Cleared)
                       .Set("Raised", JsonTimeText(A.Raised))
                       .Set("Bench", A.Bench)
                       .Set("RunSecs", A.RunSecs ? TJson(*A.RunSecs) : TJson())
                       .Set("Relay", A.Relay)
                       .Set("Reading", A.Reading)
                       .Set("Limits", A.Limits)
                       .Set("Detail", A.Detail)
                       .Set("Verdict", A.Verdict)
                       .Set("Report", A.Report)
                       .Set("Places", std::move(Places)));
    }
    return TJson::Object().Set("Alarms", std::move(Alarms)).Text();
}

TAlarmQueueRead ReadAlarmQueueText(const std::string& Text) {
    TAlarmQueueRead Read;
    std::string Error;
    const std::optional<TJson> Json = TJson::Parse(Text, Error);
    const TJson* Alarms = Json ? Json->Find("Alarms") : nullptr;
    if (Alarms == nullptr || Alarms->Kind() != TJson::jkArray) {
        // Without parsed JSON the parser's own error is the fault; valid JSON of another shape
        // gets the fixed text.
        Read.Fault = Json ? "it holds no list of alarms" : Error;
        return Read;
    }
    int Unread = 0;
    for (const TJson& Item : Alarms->Items()) {
        TQueuedAlarm Queued;
        TAlarm& A = Queued.Alarm;
        const std::optional<TAlarmKind> Kind = AlarmKindOfName(TextOf(Item, "Kind"));
        const std::optional<TLocalTime> Raised = ReadLocalTimeText(TextOf(Item, "Raised"));
        const TJson* Places = Item.Find("Places");
        A.Id = TextOf(Item, "Id");
        // These are what an alarm cannot do without: its kind, its time for judging its age, its
        // id for finding it in the queue, and the list of places. A kind name not in the table
        // counts as unread too.
        if (!Kind || !Raised || A.Id.empty() || Places == nullptr ||
            Places->Kind() != TJson::jkArray) {
            ++Unread;
            continue;
        }
        A.Kind = *Kind;
        A.Raised = *Raised;
        const TJson* Cleared = Item.Find("Cleared");
        // Anything but a true bool reads as not cleared.
        A.Cleared = Cleared != nullptr && Cleared->Kind() == TJson::jkBool && Cleared->AsBool();
        A.Bench = TextOf(Item, "Bench");
        // The null written for an alarm outside a run is no number, so RunSecs stays unset and
        // does not become 0.
        if (const TJson* Secs = Item.Find("RunSecs");
            Secs != nullptr && Secs->Kind() == TJson::jkNumber) {
            A.RunSecs = static_cast<int32_t>(Secs->AsNumber());
        }
        A.Relay = TextOf(Item, "Relay");
        A.Reading = TextOf(Item, "Reading");
        A.Limits = TextOf(Item, "Limits");
        A.Detail = TextOf(Item, "Detail");
        A.Verdict = TextOf(Item, "Verdict");
        A.Report = TextOf(Item, "Report");
        // Entries that are no text are passed over without counting the alarm as unread.
        for (const TJson& Place : Places->Items()) {
            if (Place.Kind() == TJson::jkString) {
                Queued.Places.push_back(Place.AsString());
            }
        }
        Read.Queue.push_back(std::move(Queued));
    }
    if (Unread > 0) {
        // The alarms that could be read are returned along with this fault, so a fault does not
        // mean an empty queue.
        Read.Fault = std::to_string(Unread) + " of its alarms cannot be read";
    }
    return Read;
}

}  // namespace quillon
