#pragma once

#include <QLocale>
#include <QString>
#include <cstdint>

#include "platform/LocalClock.h"

namespace quillon {

// The locale's long time format without its time-zone field, " @ ", its short date format.
QString MakeDateTimeFormat(const QLocale& locale);

// "Overall Left: " and the time left, shortest form.
QString CountdownText(int32_t overallLeftSecs);

// The two finish estimates from one reading of the clock.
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
