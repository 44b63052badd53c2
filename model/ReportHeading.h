#pragma once

#include <string>
#include <vector>

#include "platform/IniFile.h"

namespace quillon {

// What a run's report says of where and on what it ran, beside the run itself.
struct TReportHeading {
    // The INI file's [REPORT] section: the lab's name, the unit under test (free text) and the
    // path of the lab's logo, a PNG or SVG file; each empty when not given.
    std::string Lab;
    std::string Unit;
    std::string Logo;
    // The device library by what it is: "simulated bench (built in)" or its file's name.
    std::string DeviceLibrary;
    bool Simulated = false;
};

// Lab=, Unit= and Logo= of [REPORT], later lines over earlier ones, trimmed of blanks. A
// relative Logo path is taken from Folder, the INI file's own.
TReportHeading ReportHeadingFromIni(const std::vector<TIniEntry>& Entries,
                                    const std::string& Folder);

}  // namespace quillon
