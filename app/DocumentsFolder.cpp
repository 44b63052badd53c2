#include "app/DocumentsFolder.h"

#include <QDir>
#include <filesystem>
#include <system_error>

#include "model/Settings.h"

namespace quillon {

namespace fs = std::filesystem;

// Through UTF-16, so a user name outside the ANSI code page still names the folder on Windows.
static fs::path FsPath(const QString& path) {
    return fs::path(path.toStdU16String());
}

std::string EnterDocumentsFolder(const QString& documents, const QString& programFolder) {
    if (documents.isEmpty()) {
        return "Quillon_6 cannot find your documents folder to work in.";
    }
    const QString name = QDir(documents).filePath(QString::fromLatin1(kDocumentsSubfolder));
    const fs::path folder = FsPath(name);
    const fs::path ini = FsPath(programFolder) / kIniFileName;
    std::error_code error;
    fs::create_directories(folder, error);
    // The user's copy is theirs to edit: it is never replaced.
    if (!error && fs::exists(ini, error) && !fs::exists(folder / kIniFileName, error)) {
        fs::copy_file(ini, folder / kIniFileName, error);
    }
    if (!error) {
        fs::current_path(folder, error);
    }
    if (!error) {
        return {};
    }
    return "Quillon_6 cannot work in " + QDir::toNativeSeparators(name).toStdString() + ": " +
           error.message() + ".";
}

}  // namespace quillon
