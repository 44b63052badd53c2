#include "model/TrendData.h"

#include <algorithm>
#include <cmath>

namespace quillon {

namespace {

// The clocks advance by at most 0.1 s a tick: ticks further apart than that had a gap between
// them (a relay switching and settling, a failed scan).
constexpr double kTickSpacingSecs = 0.1;

}  // namespace

void TTrendData::Begin(std::vector<TTrendLane> Lanes, bool Recent) {
    Lanes_ = std::move(Lanes);
    Pyramids_.clear();
    Pyramids_.resize(Lanes_.size());
    Recent_.Reset(LaneCount(), Recent ? kTrendRecentTicks : 0, kTrendRecentSecs);
    Marks_ = {};
    Facts_ = {};
    DeviceErrorMarks_ = 0;
    EndSecs_ = 0;
    LastSecs_ = 0;
    JoinSecs_ = 0;
    Archive_.reset();
    NextLetGo_ = 0;
    ++Revision_;
}

void TTrendData::SetArchive(std::shared_ptr<const TTrendArchive> Archive) {
    Archive_ = std::move(Archive);
    NextLetGo_ = 0;
    LetGo();
}

void TTrendData::LetGo() {
    if (Archive_ == nullptr || LastSecs_ < static_cast<double>(NextLetGo_)) {
        return;
    }
    // Looked at again a chunk of seconds later: letting go is a chunk at a time.
    NextLetGo_ = static_cast<int64_t>(LastSecs_) + 1024;
    const int64_t Held = Archive_->HeldBefore();
    const auto Seconds = std::min(Held, static_cast<int64_t>(LastSecs_ - kTrendSecondsHeld));
    const auto Sixteens =
        std::min(Held, static_cast<int64_t>(LastSecs_ - kTrendSixteensHeld)) / TrendBucketSecs(1);
    for (TTrendPyramid& Pyramid : Pyramids_) {
        Pyramid.DropBefore(0, Seconds);
        Pyramid.DropBefore(1, Sixteens);
    }
}

void TTrendData::AddBand(int32_t Lane, const TTrendBand& Band) {
    Lanes_[static_cast<size_t>(Lane)].Bands.push_back(Band);
    ++Revision_;
}

void TTrendData::Add(double Secs, const std::array<double, kRelayCount>& Values, uint32_t Kept) {
    Secs = std::max(Secs, LastSecs_);
    LastSecs_ = Secs;
    EndSecs_ = std::max(EndSecs_, Secs);
    ++Revision_;
    Kept &= (1u << LaneCount()) - 1;
    if (Kept == 0) {
        return;
    }
    const auto Second = static_cast<int64_t>(std::floor(Secs));
    std::array<float, kRelayCount> Shown{};
    for (int32_t Lane = 0; Lane < LaneCount(); ++Lane) {
        if ((Kept & (1u << Lane)) != 0) {
            Pyramids_[static_cast<size_t>(Lane)].Add(Second, Values[Lane]);
            Shown[Lane] = static_cast<float>(Values[Lane]);
        }
    }
    Recent_.Add(Secs, Shown.data(), Kept);
    LetGo();
}

void TTrendData::Add(double FromSecs, double ToSecs,
                     const std::array<TTrendSummary, kRelayCount>& Summaries) {
    FromSecs = std::max(FromSecs, LastSecs_);
    ToSecs = std::max(ToSecs, FromSecs);
    LastSecs_ = ToSecs;
    EndSecs_ = std::max(EndSecs_, ToSecs);
    ++Revision_;
    const auto First = static_cast<int64_t>(std::floor(FromSecs));
    const int64_t Seconds = std::max<int64_t>(static_cast<int64_t>(std::ceil(ToSecs)) - First, 1);
    for (int32_t Lane = 0; Lane < LaneCount(); ++Lane) {
        const TTrendSummary& S = Summaries[Lane];
        if (S.Count == 0) {
            continue;
        }
        const double Mean = S.Mean();
        // The count shared out whole and evenly: a few readings in a long interval stand apart
        // across it rather than all at its start.
        const auto Upto = [&S, Seconds](int64_t k) { return S.Count * k / Seconds; };
        for (int64_t k = 0; k < Seconds; ++k) {
            const auto Share = static_cast<uint32_t>(Upto(k + 1) - Upto(k));
            if (Share != 0) {
                Pyramids_[static_cast<size_t>(Lane)].Add(
                    First + k, TTrendSummary{S.Min, S.Max, Mean * Share, Share});
            }
        }
    }
}

void TTrendData::AddSecond(int64_t Second,
                           const std::array<TTrendSummary, kRelayCount>& Summaries) {
    LastSecs_ = std::max(LastSecs_, static_cast<double>(Second + 1));
    EndSecs_ = std::max(EndSecs_, LastSecs_);
    ++Revision_;
    for (int32_t Lane = 0; Lane < LaneCount(); ++Lane) {
        if (Summaries[Lane].Count != 0) {
            Pyramids_[static_cast<size_t>(Lane)].Add(Second, Summaries[Lane]);
        }
    }
    LetGo();
}

void TTrendData::Mark(double Secs, TTrendMarkKind Kind, std::string Text) {
    if (Kind == tmDeviceError) {
        if (DeviceErrorMarks_ == kMostDeviceErrorMarks) {
            return;
        }
        ++DeviceErrorMarks_;
    }
    Marks_.push_back(TTrendMark{Secs, Kind, std::move(Text)});
    EndSecs_ = std::max(EndSecs_, Secs);
    ++Revision_;
}

double TTrendData::Columns(int32_t Lane, double FromSecs, double ColumnSecs,
                           std::span<TTrendSummary> Out) const {
    std::fill(Out.begin(), Out.end(), TTrendSummary{});
    if (!(ColumnSecs > 0) || Out.empty() || Lane < 0 || Lane >= LaneCount()) {
        return 0;
    }
    const double ToSecs = FromSecs + ColumnSecs * static_cast<double>(Out.size());
    if (ColumnSecs < 1 && !Recent_.Empty()) {
        // From the first whole second after the last tick let go, the ticks; before, the
        // seconds. While none has gone, the ticks alone.
        const double RecentFrom = std::floor(Recent_.DroppedUpTo()) + 1;
        if (RecentFrom > FromSecs) {
            ColumnsFromBuckets(Lane, 0, static_cast<int64_t>(std::floor(FromSecs)),
                               static_cast<int64_t>(std::ceil(std::min(ToSecs, RecentFrom))) - 1,
                               FromSecs, ColumnSecs, Out);
        }
        ColumnsFromRecent(Lane, FromSecs, std::max(FromSecs, RecentFrom), ColumnSecs, Out);
        return std::max(kTickSpacingSecs, JoinSecs_);
    }
    int32_t Level = 0;
    while (Level + 1 < kTrendLevels && TrendBucketSecs(Level + 1) <= ColumnSecs) {
        ++Level;
    }
    const auto Width = static_cast<double>(TrendBucketSecs(Level));
    ColumnsFromBuckets(Lane, Level, static_cast<int64_t>(std::floor(FromSecs / Width)),
                       static_cast<int64_t>(std::ceil(ToSecs / Width)) - 1, FromSecs, ColumnSecs,
                       Out);
    return std::max(Width, JoinSecs_);
}

void TTrendData::ColumnsFromArchive(int32_t Lane, int32_t Level, int64_t First, int64_t Last,
                                    double FromSecs, double ColumnSecs,
                                    std::span<TTrendSummary> Out) const {
    const auto Width = static_cast<double>(TrendBucketSecs(Level));
    const auto Columns = static_cast<int64_t>(Out.size());
    // Placed as memory places them: a narrow bucket whole into the column of its middle, a wide
    // one into each column it covers.
    Archive_->Buckets(Lane, Level, First, Last, [&](int64_t Index, const TTrendSummary& Bucket) {
        const double Start = static_cast<double>(Index) * Width;
        int64_t C0 = 0;
        int64_t C1 = 0;
        if (Width <= ColumnSecs) {
            C0 = C1 = static_cast<int64_t>(std::floor((Start + Width / 2 - FromSecs) / ColumnSecs));
        } else {
            C0 = static_cast<int64_t>(std::floor((Start - FromSecs) / ColumnSecs));
            C1 = static_cast<int64_t>(std::ceil((Start + Width - FromSecs) / ColumnSecs)) - 1;
        }
        for (int64_t C = std::clamp<int64_t>(C0, 0, Columns - 1);
             C <= std::clamp<int64_t>(C1, 0, Columns - 1); ++C) {
            Out[static_cast<size_t>(C)].Merge(Bucket);
        }
    });
}

void TTrendData::ColumnsFromBuckets(int32_t Lane, int32_t Level, int64_t First, int64_t Last,
                                    double FromSecs, double ColumnSecs,
                                    std::span<TTrendSummary> Out) const {
    const auto Width = static_cast<double>(TrendBucketSecs(Level));
    const auto Columns = static_cast<int64_t>(Out.size());
    const double PerSec = 1 / ColumnSecs;
    const TTrendPyramid& Pyramid = Pyramids_[static_cast<size_t>(Lane)];
    // What memory let go comes from the archive; the rest from memory, from where it holds.
    if (Archive_ != nullptr && Level < TTrendArchive::kLevels && First < Pyramid.HeldFrom(Level)) {
        ColumnsFromArchive(Lane, Level, First, std::min(Last, Pyramid.HeldFrom(Level) - 1),
                           FromSecs, ColumnSecs, Out);
        First = Pyramid.HeldFrom(Level);
        if (First > Last) {
            return;
        }
    }
    if (Width <= ColumnSecs) {
        // Each into the column of its middle; one astride the view's edge into the edge's
        // column, so the run's latest readings show in Whole run however little of their
        // bucket has gone by. A column's buckets are summed in one pass.
        const auto FirstIn = [&](int64_t C) {
            // The first bucket whose middle lies in column C or after it.
            return static_cast<int64_t>(
                std::ceil((FromSecs + static_cast<double>(C) * ColumnSecs - Width / 2) / Width));
        };
        int64_t Begin = First;
        for (int64_t C = 0; C < Columns && Begin <= Last; ++C) {
            const int64_t End = C + 1 < Columns ? std::max(Begin, FirstIn(C + 1)) : Last + 1;
            Out[static_cast<size_t>(C)].Merge(Pyramid.Sum(Level, Begin, std::min(End, Last + 1)));
            Begin = End;
        }
        return;
    }
    Pyramid.ForEach(Level, First, Last, [&](int64_t Index, const TTrendSummary& Bucket) {
        const double Start = static_cast<double>(Index) * Width;
        const auto C0 = static_cast<int64_t>(std::floor((Start - FromSecs) * PerSec));
        const auto C1 = static_cast<int64_t>(std::ceil((Start + Width - FromSecs) * PerSec)) - 1;
        for (int64_t C = std::max<int64_t>(C0, 0); C <= std::min(C1, Columns - 1); ++C) {
            Out[static_cast<size_t>(C)].Merge(Bucket);
        }
    });
}

void TTrendData::ColumnsFromRecent(int32_t Lane, double FromSecs, double StartSecs,
                                   double ColumnSecs, std::span<TTrendSummary> Out) const {
    const auto Columns = static_cast<int64_t>(Out.size());
    for (size_t k = Recent_.FirstAtOrAfter(StartSecs); k < Recent_.Size(); ++k) {
        const auto C = static_cast<int64_t>(std::floor((Recent_.Secs(k) - FromSecs) / ColumnSecs));
        if (C >= Columns) {
            break;
        }
        if (Recent_.Kept(k, Lane)) {
            Out[static_cast<size_t>(C)].Add(Recent_.Value(k, Lane));
        }
    }
}

}  // namespace quillon
