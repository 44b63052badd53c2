/*
 * Turns the text of a statistics file back into numbers, the reverse of StatsRowLine.
 * ReadStatsFile cuts the text into lines, holds the first against kStatsHeader and gives each
 * later line that is not empty to a TRowReader of its own, which splits it at the commas and
 * checks its fields. A wrong header ends the read with an error; a bad row only adds to the count
 * of unread ones.
 */
#include "run/files/StatsFileReader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

#include "run/files/CsvFields.h"
#include "run/files/StatsLog.h"
#include "support/TheseUtils.h"

namespace quillon {

namespace {

constexpr size_t kLeadFields = 3;   // Date, Time, Run Time
constexpr size_t kRelayFields = 4;  // Min, Max, Mean, Count
// For eight relays 3 + 4 * 8 = 35 fields, numbered from 0: relay i's four begin at 3 + 4 * i.
constexpr size_t kFieldCount = kLeadFields + kRelayFields * kRelayCount;

// Takes the name from the header, so that messages follow its wording: index 4 gives PS1 Max
// without its quotes, which Fails tells as field 5. Field must be below the header's number of
// fields.
std::string FieldName(size_t Field) {
    const std::string_view Quoted = SplitAtCommas(kStatsHeader)[Field];
    return std::string(Quoted.substr(1, Quoted.size() - 2));
}

class TRowReader {
  public:
    explicit TRowReader(int32_t Line) : Line_(Line) {}

    std::optional<TStatsFileRow> Read(std::string_view Text);
    const std::string& Error() const { return Error_; }

  private:
    std::nullopt_t Fails(size_t Field, std::string_view Text, const char* What) {
        Error_ = "Line " + std::to_string(Line_) + ", field " + std::to_string(Field + 1) + " \"" +
                 FieldName(Field) + "\": \"" + std::string(Text) + "\" " + What + ".";
        return std::nullopt;
    }
    bool Time(size_t Field, std::string_view Text, int32_t& Secs);
    bool Relay(size_t Field, const std::string_view* Fields, TTrendSummary& Summary);

    int32_t Line_;
    std::string Error_;
};

bool TRowReader::Time(size_t Field, std::string_view Text, int32_t& Secs) {
    const std::optional<int32_t> Read = RunTimeField(Text);
    if (!Read) {
        Fails(Field, Text, "is not a time (h:mm:ss)");
        return false;
    }
    Secs = *Read;
    return true;
}

// A relay's four fields from Field on: all empty (not in use), a count of 0 alone, or the
// extremes, the mean and a count above 0.
bool TRowReader::Relay(size_t Field, const std::string_view* Fields, TTrendSummary& Summary) {
    const std::string_view CountText = Fields[3];
    if (std::all_of(Fields, Fields + kRelayFields, [](std::string_view F) { return F.empty(); })) {
        return true;
    }
    uint32_t Count = 0;
    const auto [CountEnd, CountFailed] =
        std::from_chars(CountText.data(), CountText.data() + CountText.size(), Count);
    // from_chars stops without an error at the first character that is no digit, so the end is
    // checked too: "12x" is refused. An empty count fails here as well.
    if (CountFailed != std::errc{} || CountEnd != CountText.data() + CountText.size()) {
        Fails(Field + 3, CountText, "is not a count");
        return false;
    }
    std::array<double, 3> Values{};
    for (size_t k = 0; k < 3; ++k) {
        const std::string_view Text = Fields[k];
        if (Count == 0) {
            if (!Text.empty()) {
                Fails(Field + k, Text, "stands beside a count of 0");
                return false;
            }
            continue;
        }
        const auto [End, Failed] =
            std::from_chars(Text.data(), Text.data() + Text.size(), Values[k]);
        // from_chars also takes "inf" and "nan", which would spoil the comparison below and the
        // sum.
        if (Failed != std::errc{} || End != Text.data() + Text.size() ||
            !std::isfinite(Values[k])) {
            Fails(Field + k, Text, "is not a number");
            return false;
        }
    }
    if (Count == 0) {
        return true;
    }
    const auto [Min, Max, Mean] = Values;
    if (!(Min <= Mean && Mean <= Max)) {
        Fails(Field + 2, Fields[2], "does not lie between the row's Min and Max");
        return false;
    }
    // The summary holds a sum and not a mean: a mean of 5.25 over 4 readings goes in as 21.
    Summary = TTrendSummary{Min, Max, Mean * Count, Count};
    return true;
}

std::optional<TStatsFileRow> TRowReader::Read(std::string_view Text) {
    const std::vector<std::string_view> Fields = SplitAtCommas(Text);
    if (Fields.size() != kFieldCount) {
        Error_ = "Line " + std::to_string(Line_) + ": " + std::to_string(Fields.size()) +
                 " fields where a statistics row has " + std::to_string(kFieldCount) + ".";
        return std::nullopt;
    }
    TStatsFileRow Row;
    Row.Line = Line_;
    // The first failure ends the row, so Error_ keeps its message. Field 0, the date, is counted
    // but not looked at.
    if (!Time(1, Fields[1], Row.ClockSecs) || !Time(2, Fields[2], Row.RunSecs)) {
        return std::nullopt;
    }
    for (size_t i = 0; i < kRelayCount; ++i) {
        const size_t Field = kLeadFields + kRelayFields * i;
        if (!Relay(Field, Fields.data() + Field, Row.Relays[i])) {
            return std::nullopt;
        }
    }
    return Row;
}

}  // namespace

TStatsFileRead ReadStatsFile(std::string_view Text) {
    TStatsFileRead Result;
    bool HeaderRead = false;
    int32_t LineNumber = 0;
    size_t Start = 0;
    while (Start < Text.size()) {
        ++LineNumber;
        const size_t End = Text.find('\n', Start);
        // A row cut short could still pass as a whole one, a count of 120 read as 12, so text
        // without its line end is not tried.
        if (End == std::string_view::npos) {
            break;
        }
        std::string_view Line = Text.substr(Start, End - Start);
        Start = End + 1;
        if (!Line.empty() && Line.back() == '\r') {
            Line.remove_suffix(1);
        }
        if (!HeaderRead) {
            if (Line != kStatsHeader) {
                Result.Error = "Line 1 is not the header of a statistics file.";
                return Result;
            }
            HeaderRead = true;
            continue;
        }
        if (Line.empty()) {
            continue;
        }
        TRowReader Reader(LineNumber);
        // Only the first unread row finds the count at 0 and leaves its message.
        if (std::optional<TStatsFileRow> Row = Reader.Read(Line)) {
            Result.Rows.push_back(*Row);
        } else if (Result.Unread++ == 0) {
            Result.FirstUnread = Reader.Error();
        }
    }
    // Comes about for an empty text too, and for a header still without its line end.
    if (!HeaderRead) {
        Result.Error = "The file holds no header line: a statistics file begins with one.";
    }
    return Result;
}

}  // namespace quillon
