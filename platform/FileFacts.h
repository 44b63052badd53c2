#pragma once

#include <cstdint>
#include <string>

#include "platform/Handle.h"

namespace quillon {

// Which file something is: two handles or names reach the same file exactly when their
// identities are equal.
struct TFileIdentity {
    uint64_t Volume = 0;  // the device on Linux, the volume serial number on Windows
    uint64_t Index = 0;   // the inode on Linux, the file index on Windows
    bool operator==(const TFileIdentity&) const = default;
};

// What the system tells of a file; Error is the system's code when it tells nothing.
struct TFileFacts {
    uint32_t Error = 0;
    TFileIdentity Identity;
    int64_t Size = 0;
};

// The file an open handle refers to, whatever has become of its name since it was opened.
TFileFacts HandleFileFacts(THandle Handle);

// The file a name reaches now, links followed; Error is set when it reaches none.
TFileFacts NamedFileFacts(const std::string& FileName);

}  // namespace quillon
