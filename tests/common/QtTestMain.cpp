#include <gtest/gtest.h>
#include <unistd.h>

#include <QLocale>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/QuillonApplication.h"

namespace {

// Two screens side by side, the left one primary, so window tests can see on which screen a
// window is placed and how its size is held. The offscreen platform reads them from a file
// named in the platform's options, once, when the application starts.
constexpr char kScreens[] = R"({"screens": [
    {"name": "Primary", "x": 0, "y": 0, "width": 1280, "height": 1024},
    {"name": "Second", "x": 1280, "y": 0, "width": 1024, "height": 768}]})";

std::string WriteScreensFile() {
    std::string path = (std::filesystem::temp_directory_path() / "quillon-screens-XXXXXX").string();
    const int fd = mkstemp(path.data());
    if (fd < 0 || write(fd, kScreens, sizeof kScreens - 1) != sizeof kScreens - 1) {
        std::abort();
    }
    close(fd);
    return path;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string screens = WriteScreensFile();
    setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + screens).c_str(), 1);
    quillon::TQuillonApplication app(argc, argv);
    // What the tests type and read is written as in the United States, whatever the machine's
    // locale; the tests of other locales name theirs.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    std::filesystem::remove(screens);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
