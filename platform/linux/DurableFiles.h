#pragma once

#include <string>

namespace quillon {

// What makes a file replaced by a rename survive a power cut: its data on the disk before the
// rename, and the folder's entry after it. Without them XFS, and ext4 mounted with
// noauto_da_alloc, can come back with the new name on an empty file. Each returns 0 or the
// system's error code.
int SyncFileData(int Fd);
int SyncFolderOf(const std::string& Path);

}  // namespace quillon
