/*
 * Lays a log's rows out on one time line that never runs backwards. A first pass over the rows
 * finds how many lanes are needed, and the second adds each row's readings, with marks and target
 * bands put in just before the row they belong to. Lane names and colours come from the default
 * plan, not from the log.
 */
#include "run/files/LogTrend.h"

#include <cmath>
#include <limits>

#include "model/TestPlan.h"
#include "support/TheseUtils.h"

namespace quillon {

namespace {

// The relays the log has fields for: up to the last one with a Set anywhere.
int32_t LaneCount(const std::vector<TLogFileRow>& Rows) {
    // Sets at relays 0 and 3 alone give 4, so those between get lanes too and a lane's number
    // stays its relay's.
    int32_t Count = 0;
    for (const TLogFileRow& Row : Rows) {
        for (int32_t i = Count; i < kRelayCount; ++i) {
            if (Row.Set[i]) {
                Count = i + 1;
            }
        }
    }
    return Count;
}

std::string FallsBackText(const TLogFileRow& Row) {
    return "Run time back to " + SecsToStr(Row.RunSecs, sfFull) + " by the row of " +
           SecsToStr(Row.ClockSecs, sfFull) + " (line " + std::to_string(Row.Line) +
           "): a Reset, or the next run";
}

}  // namespace

TTrendData LogTrend(const std::vector<TLogFileRow>& Rows) {
    const std::array<TPData, kRelayCount> Relays = TTestPlan::DefaultPlan();
    std::vector<TTrendLane> Lanes;
    for (int32_t i = 0; i < LaneCount(Rows); ++i) {
        Lanes.push_back(TTrendLane{Relays[i].Name, Relays[i].Color, {}});
    }
    TTrendData Trend;
    Trend.Begin(std::move(Lanes), false);
    Trend.SetJoinSecs(std::numeric_limits<double>::infinity());

    double Offset = 0;
    const TLogFileRow* Previous = nullptr;
    for (const TLogFileRow& Row : Rows) {
        if (Previous != nullptr && Row.RunSecs < Previous->RunSecs) {
            // After a row at 3600 seconds, one at 10 sets the mark at 3600 and lands at 3610;
            // later falls add up.
            Offset += Previous->RunSecs;
            Trend.Mark(Offset, tmReset, FallsBackText(Row));
        }
        Previous = &Row;
        const double Secs = Offset + Row.RunSecs;
        std::array<double, kRelayCount> Values{};
        uint32_t Kept = 0;
        for (int32_t i = 0; i < Trend.LaneCount(); ++i) {
            const std::optional<double>& Set = Row.Set[i];
            if (!Set || *Set == 0 || !Row.Read[i] || !std::isfinite(*Row.Read[i])) {
                continue;
            }
            const std::vector<TTrendBand>& Bands = Trend.Lane(i).Bands;
            // A band starts only where the target changes, so a relay opened and closed again at
            // the same Set goes on in its old one.
            if (Bands.empty() || Bands.back().TarV != *Set) {
                Trend.AddBand(i, TTrendBand{Secs, *Set, std::nullopt});
            }
            Values[i] = *Row.Read[i];
            // Values[i] stays 0 for a lane passed over, and only this bit tells that from a
            // reading of 0.
            Kept |= 1u << i;
        }
        Trend.Add(Secs, Values, Kept);
    }
    return Trend;
}

}  // namespace quillon
