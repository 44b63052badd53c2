/*
 * Turns the text of a log into rows, or into one message saying why it is not a log. ReadLogFile
 * cuts the text into lines, holds the first against the names in kLogHeader and gives each later
 * line that is not empty to a TRowReader of its own. That splits it at the commas and works from
 * both ends, as the two texts in the middle may hold commas. The first fault ends the reading,
 * except in a last line without its line end.
 */
#include "run/files/LogFileReader.h"

#include <algorithm>
#include <charconv>

#include "run/files/CsvFields.h"
#include "run/files/CsvLog.h"
#include "support/TheseUtils.h"

namespace quillon {

namespace {

constexpr size_t kFieldCount = 22;
// The fields after the customer and reference texts: Set and Read per relay, Time Set and
// Time Left. The texts are written as typed, commas and all, so a row is read from both ends.
constexpr size_t kTailFields = 2 * kRelayCount + 2;

// The field names of the header, unquoted: "Date", "Time", ...
std::vector<std::string> FieldNames() {
    // Takes the first and last character off each piece, so every field of kLogHeader has to stand
    // between quotes and hold no comma.
    std::vector<std::string> Names;
    for (std::string_view Quoted : SplitAtCommas(kLogHeader)) {
        Names.emplace_back(Quoted.substr(1, Quoted.size() - 2));
    }
    return Names;
}

bool IsQuoted(std::string_view Text) {
    return Text.size() >= 2 && Text.front() == '"' && Text.back() == '"';
}

std::string Quoted(std::string_view Text) {
    return "\"" + std::string(Text) + "\"";
}

// A header's field as the message shows it: between quotes, whether the file had them or not.
std::string Shown(std::string_view Field) {
    return Quoted(IsQuoted(Field) ? Field.substr(1, Field.size() - 2) : Field);
}

std::string FieldsText(size_t Count) {
    return std::to_string(Count) + (Count == 1 ? " field" : " fields");
}

class TRowReader {
  public:
    TRowReader(int32_t Line, const std::vector<std::string>& Names) : Line_(Line), Names_(Names) {}

    std::optional<TLogFileRow> Read(std::string_view Text);
    const std::string& Error() const { return Error_; }

  private:
    // Sets the error about field Field (from 0) and gives none.
    std::nullopt_t Fails(size_t Field, const std::string& What) {
        // Field has to be a place in Names_. Read passes the result straight on, while Number and
        // Time drop it and return false.
        Error_ = "Line " + std::to_string(Line_) + ", field " + std::to_string(Field + 1) + " \"" +
                 Names_[Field] + "\": " + What + ".";
        return std::nullopt;
    }
    bool Number(size_t Field, std::string_view Text, std::optional<double>& Value);
    bool Time(size_t Field, std::string_view Text, int32_t& Secs);

    int32_t Line_;
    const std::vector<std::string>& Names_;
    std::string Error_;
};

// An empty field gives no value and is no fault. Otherwise the whole text has to be the number:
// 12.5 passes, while 12.5V leaves End at the V and fails. from_chars also takes inf and nan, so a
// value read here need not be finite.
bool TRowReader::Number(size_t Field, std::string_view Text, std::optional<double>& Value) {
    if (Text.empty()) {
        Value.reset();
        return true;
    }
    double Parsed = 0;
    const auto [End, Failed] = std::from_chars(Text.data(), Text.data() + Text.size(), Parsed);
    if (Failed != std::errc{} || End != Text.data() + Text.size()) {
        Fails(Field, Quoted(Text) + " is not a number");
        return false;
    }
    Value = Parsed;
    return true;
}

bool TRowReader::Time(size_t Field, std::string_view Text, int32_t& Secs) {
    const std::optional<int32_t> Read = RunTimeField(Text);
    if (!Read) {
        Fails(Field, Quoted(Text) + " is not a time (h:mm:ss)");
        return false;
    }
    Secs = *Read;
    return true;
}

std::optional<TLogFileRow> TRowReader::Read(std::string_view Text) {
    const std::vector<std::string_view> Pieces = SplitAtCommas(Text);
    // Has to come before TextsEnd is worked out: with fewer than kTailFields pieces that unsigned
    // difference would wrap round.
    if (Pieces.size() < kFieldCount) {
        Error_ = "Line " + std::to_string(Line_) + ": " + FieldsText(Pieces.size()) +
                 " where a row of the log has " + std::to_string(kFieldCount) + ".";
        return std::nullopt;
    }
    TLogFileRow Row;
    Row.Line = Line_;
    if (Pieces[0].empty()) {
        return Fails(0, "empty");
    }
    if (!Time(1, Pieces[1], Row.ClockSecs)) {
        return std::nullopt;
    }
    // The customer and reference texts, each between double quotes, may hold commas.
    const size_t TextsEnd = Pieces.size() - kTailFields;
    // 22 pieces leave TextsEnd at 4: pieces 2 and 3 are a text each and need both their quotes.
    // "Oak, left","R1" makes 23 pieces and TextsEnd 5, so piece 2 has only to open with a quote
    // and piece 4 to close with one.
    const bool TwoTexts = TextsEnd == 4;
    const std::string_view First = Pieces[2];
    const std::string_view Last = Pieces[TextsEnd - 1];
    const bool FirstQuoted = TwoTexts ? IsQuoted(First) : !First.empty() && First.front() == '"';
    const bool LastQuoted = TwoTexts ? IsQuoted(Last) : !Last.empty() && Last.back() == '"';
    if (!TwoTexts && (!FirstQuoted || !LastQuoted)) {
        // Not texts with commas in them: a comma too many elsewhere.
        Error_ = "Line " + std::to_string(Line_) + ": " + FieldsText(Pieces.size()) +
                 " where a row of the log has " + std::to_string(kFieldCount) + ".";
        return std::nullopt;
    }
    // Only a row of exactly 22 pieces gets here with a quote missing, so the fields named are the
    // pieces tested.
    if (!FirstQuoted) {
        return Fails(2, "not between double quotes");
    }
    if (!LastQuoted) {
        return Fails(3, "not between double quotes");
    }
    const std::string_view* Tail = Pieces.data() + TextsEnd;
    for (int32_t i = 0; i < kRelayCount; ++i) {
        // The place in the header, for the message, whatever commas the texts hold: for i = 1
        // fields 6 and 7, read from Tail[2] and Tail[3].
        const size_t Field = 4 + 2 * static_cast<size_t>(i);
        if (!Number(Field, Tail[2 * i], Row.Set[i]) ||
            !Number(Field + 1, Tail[2 * i + 1], Row.Read[i])) {
            return std::nullopt;
        }
    }
    int32_t TimeSet = 0;
    int32_t TimeLeft = 0;
    // The times follow two fields per relay, so these four numbers hold only while kRelayCount is
    // 8.
    if (!Time(20, Tail[16], TimeSet) || !Time(21, Tail[17], TimeLeft)) {
        return std::nullopt;
    }
    // Keeps RunSecs from falling below zero; 1:00:00 set with 0:20:00 left gives 2400.
    if (TimeLeft > TimeSet) {
        return Fails(21, std::string(Tail[17]) + " is more than the time set");
    }
    Row.RunSecs = TimeSet - TimeLeft;
    return Row;
}

// Compares names before counts, so a field left out in the middle is told by its place, and the
// count only when the shorter list matches the longer one's beginning.
std::string HeaderError(std::string_view Line, const std::vector<std::string>& Names) {
    const std::vector<std::string_view> Pieces = SplitAtCommas(Line);
    for (size_t Field = 0; Field < std::min(Pieces.size(), Names.size()); ++Field) {
        const std::string Expected = Quoted(Names[Field]);
        if (Pieces[Field] != Expected) {
            return "Line 1, field " + std::to_string(Field + 1) + ": " + Shown(Pieces[Field]) +
                   " where the header of a log has " + Expected + ".";
        }
    }
    if (Pieces.size() != Names.size()) {
        return "Line 1: " + FieldsText(Pieces.size()) + " where the header of a log has " +
               std::to_string(kFieldCount) + ".";
    }
    return "";
}

}  // namespace

// Rows read before a fault stay in the result beside the error, so Error has to be looked at
// first.
TLogFileRead ReadLogFile(std::string_view Text) {
    const std::vector<std::string> Names = FieldNames();
    TLogFileRead Result;
    bool HeaderRead = false;
    int32_t LineNumber = 0;
    size_t Start = 0;
    while (Start < Text.size()) {
        ++LineNumber;
        const size_t End = Text.find('\n', Start);
        const bool Ended = End != std::string_view::npos;
        std::string_view Line = Text.substr(Start, Ended ? End - Start : std::string_view::npos);
        Start = Ended ? End + 1 : Text.size();
        if (!Line.empty() && Line.back() == '\r') {
            Line.remove_suffix(1);
        }
        // Tested before empty lines are passed over: an empty first line is a wrong header.
        if (!HeaderRead) {
            Result.Error = HeaderError(Line, Names);
            if (!Result.Error.empty()) {
                return Result;
            }
            HeaderRead = true;
            continue;
        }
        if (Line.empty()) {
            continue;
        }
        TRowReader Reader(LineNumber, Names);
        if (std::optional<TLogFileRow> Row = Reader.Read(Line)) {
            Result.Rows.push_back(*Row);
        } else if (Ended) {
            Result.Error = Reader.Error();
            return Result;
        }
    }
    // Any text at all meets the header test above, so only one of no characters gets here.
    if (!HeaderRead) {
        Result.Error = "The file is empty: a log begins with its header line.";
    }
    return Result;
}

}  // namespace quillon
