/*
 * Feeds INI texts to ReportHeadingFromIni and compares the lab, unit and logo it returns, one
 * table row per rule.
 */
#include "model/ReportHeading.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace quillon {
namespace {

TEST(ReportHeadingTest, ReadsTheReportSectionOfTheIniFile) {
    const struct {
        const char* what;
        const char* ini;
        const char* lab;
        const char* unit;
        const char* logo;
    } cases[] = {
        {"none", "[DEVICES]\nLIBRARY=SIMULATOR\n", "", "", ""},
        {"all three, trimmed",
         "[REPORT]\nLab= Morlan test lab \nUnit=PSU-7, serial 0042\nLogo=/srv/logo.png\n",
         "Morlan test lab", "PSU-7, serial 0042", "/srv/logo.png"},
        {"a later line wins, keys in any case", "[report]\nlab=A\nLAB=B\n", "B", "", ""},
        {"a relative logo is the INI file's folder's", "[REPORT]\nLogo=logo.svg\n", "", "",
         "/work/bench/logo.svg"},
        {"another section's keys are not the report's", "[SIMULATOR]\nUnit=9\n", "", "", ""},
    };
    for (const auto& c : cases) {
        // The second argument plays the INI file's folder. It is put before a relative logo only:
        // /srv/logo.png stays as it is, and a missing logo stays empty instead of turning into the
        // folder itself.
        const TReportHeading heading = ReportHeadingFromIni(ParseIniText(c.ini), "/work/bench");
        EXPECT_EQ(heading.Lab, c.lab) << c.what;
        EXPECT_EQ(heading.Unit, c.unit) << c.what;
        // Compared as paths: Windows joins the folder with its own separator.
        EXPECT_EQ(std::filesystem::path(heading.Logo), std::filesystem::path(c.logo)) << c.what;
    }
}

}  // namespace
}  // namespace quillon
