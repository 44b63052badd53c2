/*
 * Turns a plan and a run's readings into the cell texts of the timing table. TimingTableTexts
 * builds the header and one row per relay in use, passing times through SpanText and volts through
 * ReadingText. Nothing is kept between calls.
 */
#include "ui/TimingTableTexts.h"

#include <algorithm>
#include <charconv>
#include <climits>

#include "support/TheseUtils.h"

namespace quillon {

namespace {

// A span of a hand-edited plan may lie beyond the 32-bit range: shown at its limit.
QString SpanText(int64_t secs) {
    const auto held = static_cast<int32_t>(std::clamp<int64_t>(secs, INT32_MIN, INT32_MAX));
    return QString::fromStdString(SecsToStr(held, sfMarked));
}

}  // namespace

TTableTexts TimingTableTexts(const TTestPlan& plan, bool runActive, const TMeasuredVolts& readings,
                             const QLocale& locale) {
    // Outside a run the last title is dropped, so "V" must stay last in TableHeaders.
    const size_t columns = runActive ? TableHeaders.size() : TableHeaders.size() - 1;
    // Keeps the loop within the relays even when the plan's count is negative or too large.
    const int32_t relays = std::clamp(plan.PSCount, 0, kRelayCount);
    TTableTexts rows;
    rows.reserve(static_cast<size_t>(relays) + 1);
    std::vector<QString>& header = rows.emplace_back();
    for (size_t j = 0; j < columns; ++j) {
        header.push_back(QString::fromLatin1(TableHeaders[j]));
    }
    for (int32_t r = 0; r < relays; ++r) {
        const TPData& p = plan.Plan[r];
        std::vector<QString>& row = rows.emplace_back();
        row.reserve(columns);
        row.push_back(QString::fromStdString(p.Name));
        row.push_back(SpanText(p.On));
        // Widened before subtracting, as the difference of two 32-bit times may not fit in 32
        // bits. On 10, Off 25 and a cycle of 60 give 10, 15 and 35.
        row.push_back(SpanText(int64_t{p.Off} - p.On));
        row.push_back(SpanText(int64_t{plan.RepeatCycleSecs} - p.Off));
        if (runActive) {
            // Without readings an empty cell keeps the row as wide as the header.
            row.push_back(readings ? ReadingText((*readings)[r], locale) : QString());
        }
    }
    return rows;
}

QString ReadingText(double volts, const QLocale& locale) {
    // Wide enough for any double in fixed notation; to_chars ignores the process locale.
    char text[400];
    const std::to_chars_result written =
        std::to_chars(text, text + sizeof text, volts, std::chars_format::fixed, 3);
    QString result = QString::fromLatin1(text, written.ptr - text);
    const qsizetype point = result.indexOf(u'.');
    // Infinity and NaN are written without a point and pass unchanged; 12.5 becomes "12.500", or
    // "12,500" where the locale uses a comma.
    if (point >= 0) {
        result.replace(point, 1, locale.decimalPoint());
    }
    return result;
}

}  // namespace quillon
