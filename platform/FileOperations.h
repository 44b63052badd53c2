#pragma once

#include <cstdint>
#include <string>

#include "platform/Handle.h"

namespace quillon {

// An open request in the terms of the Windows open call (rights, share mode, disposition,
// flags and attributes); each system carries it out as near as it can.
enum TDFileDisposition : uint32_t {
    fdCreateNew = 1,
    fdCreateAlways = 2,
    fdOpenExisting = 3,
    fdOpenAlways = 4,
};

constexpr uint32_t kGenericRead = 0x80000000;
constexpr uint32_t kGenericWrite = 0x40000000;
constexpr uint32_t kFileShareRead = 0x1;
constexpr uint32_t kFileShareWrite = 0x2;
constexpr uint32_t kFileShareDelete = 0x4;
constexpr uint32_t kFileAttributeNormal = 0x80;
constexpr uint32_t kFileFlagNoBuffering = 0x20000000;
constexpr uint32_t kFileFlagDeleteOnClose = 0x04000000;

struct TDFileOpenArgs {
    uint32_t Rights = 0;
    uint32_t ShareMode = kFileShareRead | kFileShareWrite;
    TDFileDisposition Disposition = fdOpenExisting;
    uint32_t FlagsAndAttributes = kFileAttributeNormal;
};

// The opened handle, or kInvalidHandle and the system's error code.
struct TFileOpenResult {
    THandle Handle = kInvalidHandle;
    uint32_t Error = 0;
};

// Opens FileName as Args ask. A request that replaces the contents empties the file only
// once the share mode has been granted, so a refused open leaves the holder's file as it was.
TFileOpenResult OpenFileHandle(const std::string& FileName, const TDFileOpenArgs& Args);

// Closes a handle from OpenFileHandle; with DeleteOnClose the file goes too.
void CloseFileHandle(THandle Handle, const std::string& FileName, bool DeleteOnClose);

// Tells the shell that the file changed; nothing to do where file managers watch by
// themselves.
void NotifyShellOfChange(const std::string& FileName);

// The system's text for an error code; empty when it has none. On Linux it ends without the
// line break that the Windows text carries.
std::string SystemErrorText(uint32_t Code);

}  // namespace quillon
