#pragma once

#include <string>

#include "run/record/RunReport.h"

namespace quillon {

// Draws a run's report as an A4 PDF at Path, with Qt's PDF writer: the run's facts, the plan's
// table and its timing diagram, each relay's results, the run's events and its files with
// their SHA-256. Empty when done, else why not. Needs the application's fonts, so a
// QGuiApplication; any thread may call it.
std::string WriteReportPdf(const TRunReport& Report, const std::string& Path);

}  // namespace quillon
