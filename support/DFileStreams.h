#pragma once

#include <cstdint>
#include <string>

#include "platform/HandleStream.h"

namespace quillon {

// Open options: one byte, each member a bit.
enum TDFileFlag : uint8_t {
    dfCreate = 0x01,         // create: new, or replacing an existing file with dfAlways
    dfAlways = 0x02,         // with dfCreate replace; alone open, creating when missing
    dfRead = 0x04,           // read rights
    dfWrite = 0x08,          // write rights
    dfDenyRead = 0x10,       // nobody else may read meanwhile
    dfDenyWrite = 0x20,      // nobody else may write meanwhile
    dfNoBuffering = 0x40,    // bypass the system's cache
    dfDeleteOnClose = 0x80,  // the file goes when the stream is destroyed
};
using TDFileFlags = uint8_t;

// The arguments an open with these options asks the system for, in the terms of the Windows
// open call (rights, share mode, disposition, flags and attributes).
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
    // How this machine carries them out: open(2) flags and the flock(2) operation that
    // stands in for the share mode.
    int OpenFlags = 0;
    int LockOperation = 0;
};

TDFileOpenArgs DFileOpenArgs(TDFileFlags Options);

// A file stream that opens its own handle. Raises EFOpenError when the open fails.
class TDFileStream : public THandleStream {
  public:
    TDFileStream(const std::string& FileName, TDFileFlags Options);
    ~TDFileStream() override;

    // Whether closing would tell the shell that the file changed (a no-op on Linux).
    bool NotifyOnClose() const { return NotifyOnClose_; }
    const std::string& FileName() const { return FileName_; }

    // Writes all bytes of S at the position; returns the count written, 0 on failure.
    int32_t WriteStr(const std::string& S);

  private:
    bool NotifyOnClose_ = false;
    std::string FileName_;
    bool DeleteOnClose_ = false;
};

// The system's text for an error code; empty when it has none. Unlike the Windows text it
// carries no line break at its end.
std::string SystemErrorText(uint32_t Code);

}  // namespace quillon
