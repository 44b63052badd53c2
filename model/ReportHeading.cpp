/*
 * Picks the [REPORT] entries out of the parsed INI file; DeviceLibrary and Simulated keep their
 * defaults for the caller to fill.
 */
#include "model/ReportHeading.h"

namespace quillon {

TReportHeading ReportHeadingFromIni(const std::vector<TIniEntry>& Entries,
                                    const std::string& Folder) {
    TReportHeading Heading;
    for (const TIniEntry& Entry : Entries) {
        if (Entry.Section != "REPORT") {
            continue;
        }
        if (Entry.Key == "LAB") {
            Heading.Lab = TrimmedIniValue(Entry.Value);
        } else if (Entry.Key == "UNIT") {
            Heading.Unit = TrimmedIniValue(Entry.Value);
        } else if (Entry.Key == "LOGO") {
            Heading.Logo = TrimmedIniValue(Entry.Value);
        }
    }
    // Done after the loop, so only the last Logo= is resolved against Folder.
    Heading.Logo = IniPath(Heading.Logo, Folder);
    return Heading;
}

}  // namespace quillon
