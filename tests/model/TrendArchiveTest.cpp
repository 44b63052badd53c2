#include <gtest/gtest.h>

#include <memory>

#include "model/TrendData.h"

namespace quillon {
namespace {

// An archive that answers from a trend holding everything, and holds the seconds before
// HeldBefore.
class TWholeTrendArchive final : public TTrendArchive {
  public:
    explicit TWholeTrendArchive(const TTrendData& Whole) : Whole_(Whole) {}
    void Buckets(int32_t Lane, int32_t Level, int64_t First, int64_t Last,
                 const std::function<void(int64_t, const TTrendSummary&)>& Each) const override {
        ++Reads;
        Whole_.Pyramid(Lane).ForEach(Level, First, Last, Each);
    }
    int64_t HeldBefore() const override { return Held; }

    int64_t Held = 0;
    mutable int64_t Reads = 0;

  private:
    const TTrendData& Whole_;
};

// Fifty hours of two lanes, a reading every quarter second, into a trend that keeps all and
// one with an archive.
struct TTwoTrends {
    TTrendData Whole;
    TTrendData Flat;
    std::shared_ptr<TWholeTrendArchive> Archive = std::make_shared<TWholeTrendArchive>(Whole);

    explicit TTwoTrends(int64_t Held) {
        for (TTrendData* Data : {&Whole, &Flat}) {
            Data->Begin({TTrendLane{"PS1", 0, {}}, TTrendLane{"PS2", 0, {}}}, false);
        }
        Archive->Held = Held;
        Flat.SetArchive(Archive);
        for (int64_t k = 0; k < 50 * 3600 * 4; ++k) {
            const double Secs = static_cast<double>(k) / 4;
            // PS2 reads only in the first half of each minute.
            const uint32_t Kept = static_cast<int64_t>(Secs) % 60 < 30 ? 3 : 1;
            const std::array<double, kRelayCount> Values{5 + 0.001 * static_cast<double>(k % 97),
                                                         12 - 0.002 * static_cast<double>(k % 89)};
            Whole.Add(Secs, Values, Kept);
            Flat.Add(Secs, Values, Kept);
        }
    }
};

TEST(TrendArchive, MemoryKeepsTheLatestHoursAndAViewReadsTheRestFromTheArchive) {
    TTwoTrends Trends(std::numeric_limits<int64_t>::max());
    const int64_t End = 50 * 3600;
    for (int32_t Lane = 0; Lane < 2; ++Lane) {
        // Let go a chunk at a time, never what it must hold.
        EXPECT_GT(Trends.Flat.Pyramid(Lane).HeldFrom(0), End - 9 * 3600 - 2 * 4096);
        EXPECT_LE(Trends.Flat.Pyramid(Lane).HeldFrom(0), End - 9 * 3600);
        EXPECT_GT(Trends.Flat.Pyramid(Lane).HeldFrom(1) * 16, End - 36 * 3600 - 2 * 16384);
        EXPECT_LE(Trends.Flat.Pyramid(Lane).HeldFrom(1) * 16, End - 36 * 3600);
        EXPECT_EQ(Trends.Flat.Pyramid(Lane).Bucket(0, 10).Count, 0u);
        EXPECT_GT(Trends.Whole.Pyramid(Lane).Bucket(0, 10).Count, 0u);
    }
    struct TView {
        double From;
        double ColumnSecs;
        bool ReadsArchive;
    };
    // The whole run; an hour at its start in seconds and ten in 16 s; a stretch astride the
    // oldest second memory holds; a minute of the latest hour.
    for (const TView View :
         {TView{0, End / 1920.0, false}, TView{0, 3600 / 1920.0, true}, TView{0, 20, true},
          TView{End - 9 * 3600 - 8000, 8, true}, TView{End - 1800, 60 / 1920.0, false}}) {
        const int64_t ReadsBefore = Trends.Archive->Reads;
        for (int32_t Lane = 0; Lane < 2; ++Lane) {
            std::array<TTrendSummary, 1920> Whole{};
            std::array<TTrendSummary, 1920> Flat{};
            const double WholeJoin = Trends.Whole.Columns(Lane, View.From, View.ColumnSecs, Whole);
            const double FlatJoin = Trends.Flat.Columns(Lane, View.From, View.ColumnSecs, Flat);
            EXPECT_EQ(FlatJoin, WholeJoin);
            for (size_t C = 0; C < Whole.size(); ++C) {
                SCOPED_TRACE("lane " + std::to_string(Lane) + " from " + std::to_string(View.From) +
                             " by " + std::to_string(View.ColumnSecs) + ", column " +
                             std::to_string(C));
                ASSERT_EQ(Flat[C].Count, Whole[C].Count);
                ASSERT_EQ(Flat[C].Min, Whole[C].Min);
                ASSERT_EQ(Flat[C].Max, Whole[C].Max);
                ASSERT_DOUBLE_EQ(Flat[C].Sum, Whole[C].Sum);
            }
        }
        EXPECT_EQ(Trends.Archive->Reads > ReadsBefore, View.ReadsArchive) << View.From;
    }
}

// Memory lets go of nothing the archive does not hold yet: a store whose writer lags, or that
// failed, leaves the trend as it is without one.
TEST(TrendArchive, NothingGoesThatTheArchiveDoesNotHold) {
    TTwoTrends Trends(3 * 3600);
    for (int32_t Lane = 0; Lane < 2; ++Lane) {
        EXPECT_LE(Trends.Flat.Pyramid(Lane).HeldFrom(0), 3 * 3600);
        EXPECT_LE(Trends.Flat.Pyramid(Lane).HeldFrom(1) * 16, 3 * 3600);
    }
    TTwoTrends None(0);
    EXPECT_EQ(None.Flat.Pyramid(0).HeldFrom(0), 0);
    EXPECT_EQ(None.Flat.Pyramid(0).HeldFrom(1), 0);
}

}  // namespace
}  // namespace quillon
