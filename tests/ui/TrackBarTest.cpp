#include "ui/TrackBar.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

namespace quillon {
namespace {

// One tick mark per cycle costs seconds per repaint over a long run of short cycles: the marks
// thin out to about a hundred, while the slider still moves one cycle at a time.
TEST(TrackBar, DrawsAtMostAboutAHundredTickMarksButMovesOneCycleAtATime) {
    TTrackBar track(nullptr);
    for (const int max : {2, 4, 100, 101, 102, 1000, 1'800'000, INT_MAX}) {
        track.SetMax(max);
        const int64_t marks = (int64_t{max} - track.minimum()) / track.tickInterval() + 1;
        EXPECT_LE(marks, 101) << max;
        EXPECT_GE(marks, max <= 101 ? max : 50) << max;
        EXPECT_EQ(track.singleStep(), 1) << max;
        EXPECT_EQ(track.pageStep(), 1) << max;
    }
    track.SetMax(1'800'000);
    track.setValue(1'234'567);
    EXPECT_EQ(track.value(), 1'234'567);
    track.triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(track.value(), 1'234'568);
    track.SetMax(4);
    EXPECT_EQ(track.tickInterval(), 1) << "a short run keeps a mark per cycle";
}

}  // namespace
}  // namespace quillon
