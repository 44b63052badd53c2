#pragma once

#include <QString>
#include <string>

#include "run/record/RunReport.h"

// quillon-run report verify and report pdf, and the run's own report drawn by the latter.

namespace quillon {

// Checks that the files a run's report names hold what it says, a line for each on standard
// output; the code to exit with.
int VerifyReport(const std::string& File);

// The report's PDF from its JSON, beside it; the code to exit with. Needs a QGuiApplication.
int DrawReportPdf(const std::string& File);

// A run's report is drawn by Program, this program started again for it: Qt's GUI, which
// drawing needs, would hold several megabytes through the whole run. The JSON is beside the
// PDF, written first.
TReportPdfWriter ReportPdfByChild(const QString& Program);

}  // namespace quillon
