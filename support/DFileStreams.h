#pragma once

#include <cstdint>
#include <string>

#include "platform/FileOperations.h"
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

// The request an open with these options puts to the system.
TDFileOpenArgs DFileOpenArgs(TDFileFlags Options);

// A file stream that opens its own handle. Raises EFOpenError when the open fails.
class TDFileStream : public THandleStream {
  public:
    TDFileStream(const std::string& FileName, TDFileFlags Options);
    ~TDFileStream() override;

    // Whether closing tells the shell that the file changed (a no-op on Linux).
    bool NotifyOnClose() const { return NotifyOnClose_; }
    const std::string& FileName() const { return FileName_; }

    // Writes all bytes of S at the position; returns the count written, 0 on failure.
    int32_t WriteStr(const std::string& S);

  private:
    bool NotifyOnClose_ = false;
    std::string FileName_;
    bool DeleteOnClose_ = false;
};

}  // namespace quillon
