#include "model/ReportHeading.h"

#include <filesystem>

namespace quillon {

namespace {

std::string Trimmed(const std::string& Text) {
    const size_t First = Text.find_first_not_of(" \t\r");
    if (First == std::string::npos) {
        return {};
    }
    return Text.substr(First, Text.find_last_not_of(" \t\r") - First + 1);
}

}  // namespace

TReportHeading ReportHeadingFromIni(const std::vector<TIniEntry>& Entries,
                                    const std::string& Folder) {
    TReportHeading Heading;
    for (const TIniEntry& Entry : Entries) {
        if (Entry.Section != "REPORT") {
            continue;
        }
        if (Entry.Key == "LAB") {
            Heading.Lab = Trimmed(Entry.Value);
        } else if (Entry.Key == "UNIT") {
            Heading.Unit = Trimmed(Entry.Value);
        } else if (Entry.Key == "LOGO") {
            Heading.Logo = Trimmed(Entry.Value);
        }
    }
    if (!Heading.Logo.empty() && std::filesystem::path(Heading.Logo).is_relative()) {
        Heading.Logo = (std::filesystem::path(Folder) / Heading.Logo).string();
    }
    return Heading;
}

}  // namespace quillon
