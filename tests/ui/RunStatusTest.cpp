/*
 * Checks the texts shown about a run and the range of the view's track bar. MakeDateTimeFormat
 * builds a pattern from a locale, and DoneTexts fills it with that same locale, so the tests of
 * the estimates rest on those of the pattern. Where all locales are tried, properties are checked
 * instead of exact strings, because the patterns come from the Qt in use. The final tests tie
 * ViewTrackMax to a real track bar and its signal.
 */
#include "ui/RunStatus.h"

#include <gtest/gtest.h>

#include "ui/TrackBar.h"

namespace quillon {
namespace {

// Named outright instead of taken from the system, so the expected strings hold on any machine.
const QLocale kUs(QLocale::English, QLocale::UnitedStates);

// The pattern is the time, then " @ ", then the date; the next test splits it at that separator.
TEST(DateTimeFormat, LongTimeWithoutZoneThenShortDate) {
    EXPECT_EQ(MakeDateTimeFormat(kUs), "h:mm:ss AP @ M/d/yyyy");
    EXPECT_EQ(MakeDateTimeFormat(QLocale::c()), "HH:mm:ss @ d MMM yyyy");
}

// Whatever the locale, the zone field goes and the text around it stays tidy.
TEST(DateTimeFormat, NoLocaleKeepsItsZoneField) {
    const QList<QLocale> locales =
        QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
    // An empty or very short list would let the loop pass with next to nothing checked.
    ASSERT_GT(locales.size(), 100);
    for (const QLocale& locale : locales) {
        const QString time = MakeDateTimeFormat(locale).section(" @ ", 0, 0);
        bool quoted = false;
        for (QChar ch : time) {
            // Each quote flips the state, so a doubled quote flips it twice and changes nothing.
            // Only a t outside quotes stands for the zone.
            quoted = ch == u'\'' ? !quoted : quoted;
            EXPECT_FALSE(!quoted && ch == u't') << locale.name().toStdString();
        }
        EXPECT_FALSE(time.isEmpty()) << locale.name().toStdString();
        EXPECT_FALSE(time.front().isSpace() || time.back().isSpace())
            << locale.name().toStdString() << " [" << time.toStdString() << "]";
        // A zone written in brackets must take its brackets along.
        EXPECT_FALSE(time.contains("()")) << locale.name().toStdString();
        EXPECT_EQ(MakeDateTimeFormat(locale).section(" @ ", -1),
                  WithFourDigitYear(locale.dateFormat(QLocale::ShortFormat)));
    }
}

TEST(DateTimeFormat, QuotedLettersStay) {
    const QLocale bulgarian(QLocale::Bulgarian, QLocale::Bulgaria);
    const QString time = bulgarian.timeFormat(QLocale::LongFormat);
    if (!time.contains('\'')) {
        GTEST_SKIP() << "this Qt's Bulgarian time format quotes nothing";
    }
    // Runs from the first quote to the last, so with several quoted parts the text between them
    // has to survive as well.
    const QString quoted =
        time.mid(time.indexOf('\''), time.lastIndexOf('\'') - time.indexOf('\'') + 1);
    EXPECT_TRUE(MakeDateTimeFormat(bulgarian).contains(quoted));
}

// Leading fields that are zero are dropped, and a field is padded to two digits only behind a
// higher one: 3661 s is 1 h, 1 min and 1 s, shown as 1:01:01, while 59 stands alone.
TEST(RunStatusTexts, Countdown) {
    EXPECT_EQ(CountdownText(59), "Overall Left: 59");
    EXPECT_EQ(CountdownText(61), "Overall Left: 1:01");
    EXPECT_EQ(CountdownText(3661), "Overall Left: 1:01:01");
    EXPECT_EQ(CountdownText(0), "Overall Left: 0");
}

// An estimate is now plus the time left. With a cycle of 900 s and an overall time of 3600 s, 300
// s on leaves 600 and 3300 s, so 10:00:00 gives 10:10:00 and 10:55:00.
TEST(RunStatusTexts, FinishEstimates) {
    const QString format = MakeDateTimeFormat(kUs);
    struct TCase {
        TLocalTime Now;
        double CycleSecs, OverallSecs;
        const char* Cycle;
        const char* Overall;
    };
    // The half second in the third case's Now counts: 599.75 s after 10:00:00.500 is 10:10:00.25,
    // which shows second 0 and not 59. The daylight-saving case adds on the plain clock: 1:55 plus
    // 300 s is 2:00, although clocks in the United States skip that hour on that day.
    const TCase cases[] = {
        {{2024, 3, 14, 10, 0, 0, 0},
         300.0f,
         300.0f,
         "Cycle Done: 10:10:00 AM @ 3/14/2024",
         "Overall Done: 10:55:00 AM @ 3/14/2024"},
        // Fractions of a second are not shown: 599.75 s on shows second 59.
        {{2024, 3, 14, 10, 0, 0, 0},
         300.25f,
         0.0f,
         "Cycle Done: 10:09:59 AM @ 3/14/2024",
         "Overall Done: 11:00:00 AM @ 3/14/2024"},
        {{2024, 3, 14, 10, 0, 0, 500},
         300.25f,
         0.0f,
         "Cycle Done: 10:10:00 AM @ 3/14/2024",
         "Overall Done: 11:00:00 AM @ 3/14/2024"},
        // Past midnight and the end of the year, and across a daylight-saving change.
        {{2024, 12, 31, 23, 50, 0, 0},
         0.0f,
         0.0f,
         "Cycle Done: 12:05:00 AM @ 1/1/2025",
         "Overall Done: 12:50:00 AM @ 1/1/2025"},
        {{2024, 3, 10, 1, 55, 0, 0},
         600.0f,
         0.0f,
         "Cycle Done: 2:00:00 AM @ 3/10/2024",
         "Overall Done: 2:55:00 AM @ 3/10/2024"},
        // A halted run past its cycle end: the estimate lies behind now.
        {{2024, 3, 14, 10, 0, 0, 0},
         960.0f,
         3660.0f,
         "Cycle Done: 9:59:00 AM @ 3/14/2024",
         "Overall Done: 9:59:00 AM @ 3/14/2024"},
    };
    for (const TCase& c : cases) {
        const TDoneTexts texts =
            DoneTexts(c.Now, 900, c.CycleSecs, 3600, c.OverallSecs, format, kUs);
        EXPECT_EQ(texts.Cycle.toStdString(), c.Cycle);
        EXPECT_EQ(texts.Overall.toStdString(), c.Overall);
    }
}

// Only a run of exactly two letters grows; a year that already has four must not become longer.
TEST(DateTimeFormat, TwoDigitYearsBecomeFourOutsideQuotes) {
    EXPECT_EQ(WithFourDigitYear("M/d/yy"), "M/d/yyyy");
    EXPECT_EQ(WithFourDigitYear("dd.MM.yy"), "dd.MM.yyyy");
    EXPECT_EQ(WithFourDigitYear("yy/M/d"), "yyyy/M/d");
    EXPECT_EQ(WithFourDigitYear("yyyy/M/d"), "yyyy/M/d");
    EXPECT_EQ(WithFourDigitYear("d 'yy' yy"), "d 'yy' yyyy");
}

// The locale's real formatter: its order and separators stay, the year has four digits and
// the digits are ASCII, without the marks that steer right-to-left text.
TEST(LogDateText, LocalesOrderFourDigitYearAsciiDigits) {
    // Day 15 cannot be mistaken for a month, so a swapped order shows.
    const std::pair<QLocale, std::string> cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), "12/15/2026"},
        {QLocale(QLocale::German, QLocale::Germany), "15.12.2026"},
        {QLocale(QLocale::Arabic, QLocale::Egypt), "15/12/2026"},
        {QLocale(QLocale::Persian, QLocale::Iran), "2026/12/15"},
        {QLocale::c(), "15 Dec 2026"},
    };
    for (const auto& [locale, text] : cases) {
        EXPECT_EQ(LogDateText(locale, 2026, 12, 15), text) << locale.name().toStdString();
    }
}

TEST(LogDateText, EveryLocaleWritesTheWholeYearInAsciiDigits) {
    for (const QLocale& locale : QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript,
                                                          QLocale::AnyTerritory)) {
        const QString text = QString::fromStdString(LogDateText(locale, 2026, 12, 15));
        EXPECT_TRUE(text.contains("2026")) << locale.name().toStdString();
        // Whole code points are needed here: some scripts' digits lie beyond 16 bits, and a
        // QString holds those as two units that are not digits by themselves.
        for (const char32_t code : text.toUcs4()) {
            EXPECT_FALSE(QChar::isDigit(code) && code > 0x7F) << locale.name().toStdString();
            EXPECT_NE(QChar::category(code), QChar::Other_Format) << locale.name().toStdString();
        }
    }
}

TEST(RunStatusTexts, FinishEstimatesInANativeDigitLocale) {
    const QLocale arabic(QLocale::Arabic, QLocale::Egypt);
    const TDoneTexts texts = DoneTexts({2024, 3, 14, 10, 0, 0, 0}, 900, 300, 3600, 300,
                                       MakeDateTimeFormat(arabic), arabic);
    // Only the start and the end are compared, so the locale's own mark for the half of the day,
    // which stands between them, may differ.
    EXPECT_TRUE(texts.Cycle.startsWith("Cycle Done: 10:10:00")) << texts.Cycle.toStdString();
    EXPECT_TRUE(texts.Cycle.endsWith(" @ 14/3/2024")) << texts.Cycle.toStdString();
    EXPECT_TRUE(texts.Overall.endsWith(" @ 14/3/2024")) << texts.Overall.toStdString();
}

TEST(RunStatusTexts, ViewLabel) {
    EXPECT_EQ(ViewLabelText(1), "View 1 cycle");
    EXPECT_EQ(ViewLabelText(2), "View 2 cycles");
    EXPECT_EQ(ViewLabelText(200000), "View 200000 cycles");
}

// The division rounds down, so 3599 s holds 3 cycles of 900 s and not 4. A cycle length of zero or
// less gives 0 instead of being divided by.
TEST(ViewTrackMax, WholeCyclesInTheRun) {
    EXPECT_EQ(ViewTrackMax(3600, 900), 4);
    EXPECT_EQ(ViewTrackMax(3599, 900), 3);
    EXPECT_EQ(ViewTrackMax(3400000, 17), 200000);
    EXPECT_EQ(ViewTrackMax(3600, 0), 0);
    EXPECT_EQ(ViewTrackMax(3600, -900), 0);
}

TEST(ViewTrackMax, TrackBarFollowsAndMovesTheView) {
    TTrackBar track(nullptr);
    // Changes only through the signal, so the checks on it prove that the signal was sent.
    int32_t viewCycles = 1;
    QObject::connect(&track, &QSlider::valueChanged,
                     [&viewCycles](int value) { viewCycles = value; });
    track.SetMax(ViewTrackMax(3600, 900));
    track.setValue(4);
    EXPECT_EQ(viewCycles, 4);
    track.SetMax(ViewTrackMax(3600, 0));  // no cycle length: the maximum stays
    EXPECT_EQ(track.maximum(), 4);
    // The new maximum 2 lies below the value 4, so the slider pulls its value down and reports it;
    // the view follows without a call of its own.
    track.SetMax(ViewTrackMax(1800, 900));
    EXPECT_EQ(track.value(), 2);
    EXPECT_EQ(viewCycles, 2);
}

}  // namespace
}  // namespace quillon
