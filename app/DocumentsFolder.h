#pragma once

#include <QString>
#include <string>

namespace quillon {

// The working folder the menu entries start the program in, inside the user's documents
// folder: the program's own folder may be one the user cannot write to (Program Files), and
// the INI file and the logs are the user's.
inline constexpr const char* kDocumentsSubfolder = "Quillon 6";

// Makes documents/kDocumentsSubfolder when missing, copies programFolder's Quillon_6.ini into it
// when it has none, and makes it the current folder. Returns why that failed, or "".
std::string EnterDocumentsFolder(const QString& documents, const QString& programFolder);

}  // namespace quillon
