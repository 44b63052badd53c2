#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "model/TrendArchive.h"
#include "model/TrendBuckets.h"
#include "model/TrendRecent.h"
#include "platform/Colors.h"
#include "platform/LocalClock.h"
#include "support/BenchWiring.h"

namespace quillon {

// A relay's target from FromSecs on: TarV, and the band TarV +- TolV its readings must stay in;
// no TolV where the source does not tell it (a log holds only the set voltage).
struct TTrendBand {
    double FromSecs = 0;
    double TarV = 0;
    std::optional<double> TolV;
};

// One relay's lane: its name, its diagram colour and its targets, the earliest first.
struct TTrendLane {
    std::string Name;
    TColor Color = 0;
    std::vector<TTrendBand> Bands;
};

enum TTrendMarkKind : uint8_t { tmHalt, tmPause, tmResume, tmReset, tmDeviceError, tmEnd };

// A moment of the run; Text says what happened, as the events file does.
struct TTrendMark {
    double Secs = 0;
    TTrendMarkKind Kind = tmHalt;
    std::string Text;
};

// What a run's trend is of, for the title of a picture of it; a log's tells nothing.
struct TTrendFacts {
    std::string Customer;
    std::string Reference;
    std::optional<TLocalTime> Started;
};

// How much of the latest readings is kept tick by tick.
inline constexpr double kTrendRecentSecs = 600;
// Ten minutes of 15 ms ticks, and a fifth more for ticks that come early.
inline constexpr size_t kTrendRecentTicks = 48000;
// Device errors that come and go could fill memory over days: past this many their marks
// are left out. The other marks each wait for the operator.
inline constexpr size_t kMostDeviceErrorMarks = 10000;

// With an archive, the seconds are held this far back, and the 16 s buckets this far: a whole
// run's view reads a level no finer than a 1920th of the run, so a whole run is always drawn
// from memory, and only a zoom into what is older reads the archive.
inline constexpr double kTrendSecondsHeld = 9 * 3600;
inline constexpr double kTrendSixteensHeld = 36 * 3600;

// The readings of a run's relays over its time, in seconds from its start: every tick's for
// the last ten minutes, and per second (with coarser levels) for all of it; and the run's
// marks. Its memory stays bounded for runs of days; with an archive it stays flat, the older
// seconds read from there.
class TTrendData {
  public:
    // Begins afresh with these lanes (at most kRelayCount); Recent says whether the latest
    // ticks are kept as they came.
    void Begin(std::vector<TTrendLane> Lanes, bool Recent = true);

    int32_t LaneCount() const { return static_cast<int32_t>(Lanes_.size()); }
    const TTrendLane& Lane(int32_t Lane) const { return Lanes_[static_cast<size_t>(Lane)]; }
    // A new target for Lane from Band.FromSecs on, which is never before the last one's.
    void AddBand(int32_t Lane, const TTrendBand& Band);

    // A tick's readings at Secs: lane i's is kept when bit i of Kept is set. Time never runs
    // back in the store: a tick earlier than the last counts at the last one's time.
    void Add(double Secs, const std::array<double, kRelayCount>& Values, uint32_t Kept);
    // What each lane read from FromSecs to ToSecs, summed, as the statistics file keeps it; a
    // lane whose summary counts 0 read nothing. Spread over the seconds between, each with the
    // interval's extremes and mean and an even share of the count, so the interval is drawn as
    // wide as it lasted. FromSecs is never before the last time kept; not kept tick by tick.
    void Add(double FromSecs, double ToSecs,
             const std::array<TTrendSummary, kRelayCount>& Summaries);
    // One second's readings of each lane, summed exactly as they came, as a run's store keeps
    // them; Second is never before the last time kept.
    void AddSecond(int64_t Second, const std::array<TTrendSummary, kRelayCount>& Summaries);
    void Mark(double Secs, TTrendMarkKind Kind, std::string Text);

    const std::vector<TTrendMark>& Marks() const { return Marks_; }
    const TTrendFacts& Facts() const { return Facts_; }
    void SetFacts(TTrendFacts Facts) { Facts_ = std::move(Facts); }
    // The latest time anything was kept at; 0 before that.
    double EndSecs() const { return EndSecs_; }
    // The time the latest readings count at: never earlier than those before.
    double LastSecs() const { return LastSecs_; }
    // Two readings further apart than this are not joined into one trace, whatever the zoom.
    double JoinSecs() const { return JoinSecs_; }
    void SetJoinSecs(double Secs) { JoinSecs_ = Secs; }
    // From now on the finest levels older than they are held go, once Archive holds them, and
    // are read from it; none keeps them all.
    void SetArchive(std::shared_ptr<const TTrendArchive> Archive);
    // Changes with everything kept, so a view knows when to draw again.
    uint64_t Revision() const { return Revision_; }

    // Lane's buckets, level by level.
    const TTrendPyramid& Pyramid(int32_t Lane) const {
        return Pyramids_[static_cast<size_t>(Lane)];
    }

    // Lane's readings summed into Out.size() columns of ColumnSecs each, the first from
    // FromSecs. A bucket narrower than a column goes whole into the column that holds its
    // middle, so a spike stays in one column; a wider one fills each column it covers. Returns
    // the spacing of what was read: columns with data no further apart belong to one trace.
    double Columns(int32_t Lane, double FromSecs, double ColumnSecs,
                   std::span<TTrendSummary> Out) const;

  private:
    // Lets go of what the archive holds and memory need not.
    void LetGo();
    void ColumnsFromArchive(int32_t Lane, int32_t Level, int64_t First, int64_t Last,
                            double FromSecs, double ColumnSecs, std::span<TTrendSummary> Out) const;
    void ColumnsFromBuckets(int32_t Lane, int32_t Level, int64_t First, int64_t Last,
                            double FromSecs, double ColumnSecs, std::span<TTrendSummary> Out) const;
    // The ticks from StartSecs on, into columns counted from FromSecs.
    void ColumnsFromRecent(int32_t Lane, double FromSecs, double StartSecs, double ColumnSecs,
                           std::span<TTrendSummary> Out) const;

    std::vector<TTrendLane> Lanes_;
    std::vector<TTrendPyramid> Pyramids_;
    TTrendRecent Recent_;
    std::vector<TTrendMark> Marks_;
    TTrendFacts Facts_;
    size_t DeviceErrorMarks_ = 0;
    double EndSecs_ = 0;
    double LastSecs_ = 0;
    double JoinSecs_ = 0;
    uint64_t Revision_ = 0;
    std::shared_ptr<const TTrendArchive> Archive_;
    int64_t NextLetGo_ = 0;  // the second from which memory is looked at again
};

}  // namespace quillon
