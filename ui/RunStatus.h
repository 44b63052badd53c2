#pragma once

#include <QLocale>
#include <QString>
#include <cstdint>
#include <string>

#include "platform/LocalClock.h"

namespace quillon {

// The locale's long time format without its time-zone field, " @ ", its short date format
// with a four-digit year.
QString MakeDateTimeFormat(const QLocale& locale);

// A date format with its two-digit year made four digits; quoted text is kept.
QString WithFourDigitYear(const QString& format);

// A text as a locale formatted it, with ASCII digits and without direction marks, so that it
// reads the same in a label, a CSV file and any spreadsheet.
QString WithAsciiDigits(const QString& text);

// The log's Date field: the locale's short date, four-digit year, ASCII digits.
std::string LogDateText(const QLocale& locale, int32_t year, int32_t month, int32_t day);

// "Overall Left: " and the time left, shortest form.
QString CountdownText(int32_t overallLeftSecs);

// The two finish estimates from one reading of the clock, with ASCII digits.
struct TDoneTexts {
    QString Cycle;    // "Cycle Done: " ...
    QString Overall;  // "Overall Done: " ...
};
TDoneTexts DoneTexts(const TLocalTime& now, int32_t repeatCycleSecs, double cycleSecs,
                     int32_t countdownTotalSecs, double overallSecs, const QString& dateTimeFormat,
                     const QLocale& locale);

// "View 1 cycle" or "View <n> cycles".
QString ViewLabelText(int32_t viewCycles);

// Whole cycles in the run; 0 (which the track bar ignores) for a cycle of no length.
int32_t ViewTrackMax(int32_t countdownTotalSecs, int32_t repeatCycleSecs);

}  // namespace quillon
