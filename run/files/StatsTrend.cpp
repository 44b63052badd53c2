#include "run/files/StatsTrend.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>

#include "support/Sha256.h"
#include "support/TheseUtils.h"

namespace quillon {

namespace {

// Days from 1970-01-01 to a civil date (proleptic Gregorian).
int64_t DaysFromCivil(int64_t Year, int64_t Month, int64_t Day) {
    Year -= Month <= 2 ? 1 : 0;
    const int64_t Era = (Year >= 0 ? Year : Year - 399) / 400;
    const int64_t YearOfEra = Year - Era * 400;
    const int64_t DayOfYear = (153 * (Month + (Month > 2 ? -3 : 9)) + 2) / 5 + Day - 1;
    const int64_t DayOfEra = YearOfEra * 365 + YearOfEra / 4 - YearOfEra / 100 + DayOfYear;
    return Era * 146097 + DayOfEra - 719468;
}

// Local wall-clock seconds, to put moments of the run in order.
int64_t Moment(const TLocalTime& Time) {
    return DaysFromCivil(Time.Year, Time.Month, Time.Day) * 86400 + Time.Hour * 3600 +
           Time.Minute * 60 + Time.Second;
}

// The day of a daily file from its name, "Stats 2027.01.02.csv" or "Stats 2027.01.02_2.csv".
std::optional<TLocalTime> FileDay(const std::string& Name) {
    constexpr size_t kAt = 6;  // after "Stats "
    int32_t Year = 0;
    int32_t Month = 0;
    int32_t Day = 0;
    if (Name.size() < kAt + 10 || Name[kAt + 4] != '.' || Name[kAt + 7] != '.' ||
        !StrictStrToInt(Name.substr(kAt, 4), Year) ||
        !StrictStrToInt(Name.substr(kAt + 5, 2), Month) ||
        !StrictStrToInt(Name.substr(kAt + 8, 2), Day) || Month < 1 || Month > 12 || Day < 1 ||
        Day > 31) {
        return std::nullopt;
    }
    return TLocalTime{Year, Month, Day, 0, 0, 0, 0};
}

std::optional<TTrendMarkKind> MarkKind(TRunEventKind Kind) {
    switch (Kind) {
        case reHalted:
            return tmHalt;
        case rePaused:
        case reInterrupted:
            return tmPause;
        case reResumed:
        case reResumedAfterInterruption:
            return tmResume;
        case reReset:
            return tmReset;
        case reDeviceError:
            return tmDeviceError;
        default:
            return std::nullopt;
    }
}

// Where the trend's time stands against the run's: a Reset sets the run's clock back to 0, and
// the trend goes on from the time it had.
struct TResetOffset {
    int64_t From = 0;  // the Reset's moment
    double Secs = 0;   // added to the run time of what comes after it
};

std::vector<TResetOffset> ResetOffsets(const TRunReport& Report) {
    std::vector<TResetOffset> Offsets;
    double Secs = 0;
    for (const TRunEvent& Event : Report.Tally.Events) {
        if (Event.Kind == reReset && Event.RunSecs) {
            Secs += *Event.RunSecs;
            Offsets.push_back({Moment(Event.Time), Secs});
        }
    }
    return Offsets;
}

double OffsetAt(const std::vector<TResetOffset>& Offsets, int64_t At) {
    double Secs = 0;
    for (const TResetOffset& Offset : Offsets) {
        if (Offset.From > At) {
            break;
        }
        Secs = Offset.Secs;
    }
    return Secs;
}

// The first Bytes of the file at Path, at most kMostStatsFileBytes; fewer when it holds fewer.
std::string FileStart(const std::string& Path, uint64_t Bytes) {
    std::ifstream File(Path, std::ios::binary);
    std::string Text(static_cast<size_t>(std::min<uint64_t>(Bytes, kMostStatsFileBytes)), '\0');
    File.read(Text.data(), static_cast<std::streamsize>(Text.size()));
    Text.resize(static_cast<size_t>(std::max<std::streamsize>(File.gcount(), 0)));
    return Text;
}

// Reads one of the run's statistics files into Trend; what it could not, into Missing.
// RowSecs is the trend's time of the run's row before, 0 before the first.
void ReadFile(const TRunReport& Report, const std::string& Folder, const TReportedFile& File,
              const std::vector<TResetOffset>& Offsets, double& RowSecs, TStatsTrend& Trend) {
    const std::filesystem::path Path = std::filesystem::path(Folder) / File.Name;
    std::error_code Error;
    if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(Path, Error))) {
        Trend.Missing.push_back(File.Name + ": missing");
        return;
    }
    const std::optional<TLocalTime> Day = FileDay(File.Name);
    if (!Day) {
        Trend.Missing.push_back(File.Name + ": not named as a day's statistics file, not read");
        return;
    }
    const std::string Text = FileStart(Path.string(), File.Bytes);
    if (Text.size() < File.Bytes) {
        Trend.Missing.push_back(File.Name + ": " + std::to_string(Text.size()) + " of the " +
                                std::to_string(File.Bytes) +
                                " bytes the report says it held, read as far as it goes");
    } else if (Sha256Hex(Text) != File.Sha256) {
        Trend.Missing.push_back(File.Name + ": changed since the report, read as it is now");
    }
    const TStatsFileRead Read = ReadStatsFile(Text);
    if (!Read.Error.empty()) {
        Trend.Missing.push_back(File.Name + ": " + Read.Error);
        return;
    }
    if (Read.Unread > 0) {
        Trend.Missing.push_back(File.Name + ": " + std::to_string(Read.Unread) +
                                (Read.Unread == 1 ? " row" : " rows") +
                                " passed over, the first: " + Read.FirstUnread);
    }
    const int64_t DayStart = Moment(*Day);
    for (const TStatsFileRow& Row : RunRows(Report, *Day, Read.Rows)) {
        // A row tells of the interval since the one before.
        const double Secs = Row.RunSecs + OffsetAt(Offsets, DayStart + Row.ClockSecs);
        Trend.Data.Add(std::min(RowSecs, Secs), Secs, Row.Relays);
        RowSecs = Secs;
        ++Trend.Rows;
    }
}

}  // namespace

std::vector<TStatsFileRow> RunRows(const TRunReport& Report, const TLocalTime& Day,
                                   const std::vector<TStatsFileRow>& Rows) {
    const int64_t First = Moment(Report.Started);
    // A row written in the last second of the run still belongs to it.
    const int64_t Last = Moment(Report.Ended) + (Report.Ended.Millisecond > 0 ? 1 : 0);
    const int64_t DayStart = Moment(Day);
    std::vector<TStatsFileRow> Kept;
    for (const TStatsFileRow& Row : Rows) {
        const int64_t At = DayStart + Row.ClockSecs;
        if (At >= First && At <= Last) {
            Kept.push_back(Row);
        }
    }
    return Kept;
}

TStatsTrend ReadStatsTrend(const TRunReport& Report, const std::string& Folder) {
    TStatsTrend Trend;
    const TTestPlan& Plan = Report.Plan;
    std::vector<TTrendLane> Lanes;
    for (int32_t i = 0; i < Plan.PSCount; ++i) {
        const TPData& P = Plan.Plan[i];
        Lanes.push_back(TTrendLane{P.Name, P.Color, {TTrendBand{0, P.TarV, P.TolV}}});
    }
    Trend.Data.Begin(std::move(Lanes), false);
    // A row is a log interval: each is joined to the next, however long the interval.
    Trend.Data.SetJoinSecs(std::numeric_limits<double>::infinity());

    const std::vector<TResetOffset> Offsets = ResetOffsets(Report);
    double RowSecs = 0;
    for (const TReportedFile& File : Report.Files) {
        if (File.Kind == "Stats") {
            ReadFile(Report, Folder, File, Offsets, RowSecs, Trend);
        }
    }
    Trend.EndSecs = std::max(RowSecs, Report.RunSecs + (Offsets.empty() ? 0 : Offsets.back().Secs));
    // The readings since the last row, which no row holds as the run ended first: a halt's
    // that ended it above all. The tally hands them on, and the report's JSON keeps them.
    std::array<TTrendSummary, kRelayCount> Last{};
    for (int32_t i = 0; i < Trend.Data.LaneCount(); ++i) {
        const TReadingStats& S = Report.Tally.Interval[i];
        if (S.Count > 0) {
            Last[i] = TTrendSummary{S.Min, S.Max, S.Mean * static_cast<double>(S.Count),
                                    static_cast<uint32_t>(S.Count)};
        }
    }
    if (std::any_of(Last.begin(), Last.end(), [](const TTrendSummary& S) { return S.Count > 0; })) {
        Trend.Data.Add(RowSecs, Trend.EndSecs, Last);
        ++Trend.Rows;
    }
    for (const TRunEvent& Event : Report.Tally.Events) {
        const std::optional<TTrendMarkKind> Kind = MarkKind(Event.Kind);
        if (Kind && Event.RunSecs) {
            // A Reset is told before the run's clock goes back: it stands at the time before.
            const int64_t At = Moment(Event.Time) - (Event.Kind == reReset ? 1 : 0);
            Trend.Data.Mark(*Event.RunSecs + OffsetAt(Offsets, At), *Kind,
                            std::string(EventName(Event.Kind)) +
                                (Event.Detail.empty() ? "" : ": " + Event.Detail));
        }
    }
    return Trend;
}

}  // namespace quillon
