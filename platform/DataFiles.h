#pragma once

#include <cstddef>
#include <string>

namespace quillon {

// The program's per-user data folder: beside the settings file on Linux
// (${XDG_CONFIG_HOME:-~/.config}/Morlan/Quillon_6/1.0), %LOCALAPPDATA%\Morlan\Quillon_6 on
// Windows.
std::string UserDataFolder();

// Replaces the file at Path with Contents in one step: written beside it and renamed over it,
// the data reaching the disk before the rename does, so that a crash or a power cut leaves the
// old contents or the new, never a part. The folder is made when missing. Empty when done,
// else why not, in the system's words.
std::string ReplaceFileContents(const std::string& Path, const std::string& Contents);

// A file the user names (a plan file, a run report) is only ever a regular file, reached
// through any symbolic links: a FIFO, a device or a folder of that name would hang a read,
// feed it without end or be replaced by a write.

// Reads the file at Path whole, up to MostBytes; Error says why not: the system's words, or
// that the name is no regular file or the file is longer.
struct TUserFileRead {
    std::string Contents;
    std::string Error;
};
TUserFileRead ReadUserFile(const std::string& Path, size_t MostBytes);

// Replaces the file at Path as ReplaceFileContents does, but only a regular file, or none yet
// in a folder that exists; a symbolic link keeps naming the file it leads to, which takes the
// contents. Anything else is refused untouched, and no folder is made. Empty when done, else
// why not.
std::string ReplaceUserFile(const std::string& Path, const std::string& Contents);

// Whether a file can be made in Folder now, as one is made and removed again; the folder is
// made when missing. Empty when it can, else why not, in the system's words.
std::string FolderTakesFiles(const std::string& Folder);

// Appends Text to the file at Path, made when missing, the data reaching the disk before it
// returns. Empty when done, else why not, in the system's words.
std::string AppendFileContents(const std::string& Path, const std::string& Text);

}  // namespace quillon
