#pragma once

#include <QLocale>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "model/TestPlan.h"
#include "support/BenchWiring.h"

namespace quillon {

// The column titles; "V" shows only during a run.
constexpr std::array<const char*, 5> TableHeaders = {"Relay", "Open Before", "Closed", "Open After",
                                                     "V"};

// The cell texts of the timing table, row by row: the header row, then one row per relay in
// use. Every row has as many cells as the table shows columns: five during a run, four
// otherwise. Rows that are not there are drawn blank.
using TTableTexts = std::vector<std::vector<QString>>;

// A run's readings as the table shows them: none while the scan fails, since what the
// buffer holds then was never measured.
using TMeasuredVolts = std::optional<std::array<double, kChannelCount>>;

// A relay's times as numbers: open before it closes, closed, open after it opens until the
// cycle ends; during a run also the reading of its channel, or nothing without one.
TTableTexts TimingTableTexts(const TTestPlan& plan, bool runActive, const TMeasuredVolts& readings,
                             const QLocale& locale);

// Volts with three decimals, as "%.3f" writes them, with the locale's decimal separator.
QString ReadingText(double volts, const QLocale& locale);

}  // namespace quillon
