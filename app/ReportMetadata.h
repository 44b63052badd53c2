#pragma once

#include <QByteArray>
#include <string>

#include "run/record/RunReport.h"

namespace quillon {

// "Run report 2027-01-02 08:54:14": the PDF's title, by the run's end.
std::string ReportTitle(const TRunReport& Report);

// The report's XMP metadata for PDF/A: its title, author (the lab, else the program), subject
// (the verdict and the unit), keywords, dates, document and instance IDs and the PDF/A part.
QByteArray ReportXmp(const TRunReport& Report);

}  // namespace quillon
