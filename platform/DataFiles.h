#pragma once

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

// Whether a file can be made in Folder now, as one is made and removed again; the folder is
// made when missing. Empty when it can, else why not, in the system's words.
std::string FolderTakesFiles(const std::string& Folder);

// Appends Text to the file at Path, made when missing, the data reaching the disk before it
// returns. Empty when done, else why not, in the system's words.
std::string AppendFileContents(const std::string& Path, const std::string& Text);

}  // namespace quillon
