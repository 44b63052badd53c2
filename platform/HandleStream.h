#pragma once

#include <cstdint>

#include "platform/Handle.h"

namespace quillon {

enum TSeekOrigin : uint8_t { soBeginning, soCurrent, soEnd };

// Stream operations on a handle that someone else opened. The stream never closes the handle:
// whoever opened it does.
class THandleStream {
  public:
    explicit THandleStream(THandle Handle) : Handle_(Handle) {}
    virtual ~THandleStream() = default;
    THandleStream(const THandleStream&) = delete;
    THandleStream& operator=(const THandleStream&) = delete;

    THandle Handle() const { return Handle_; }

    // Bytes read; 0 at the end of the file or on failure.
    int32_t Read(void* Buffer, int32_t Count);
    // Bytes written: all of them, fewer when the system stopped part way, 0 on failure.
    // Virtual so that a test can stand in a full disk.
    virtual int32_t Write(const void* Buffer, int32_t Count);
    // The new position from the file's start; -1 on failure.
    int64_t Seek(int64_t Offset, TSeekOrigin Origin);
    // Cuts or extends the file to Size bytes and leaves the position there.
    bool SetSize(int64_t Size);
    // Puts the written data on the disk before returning. Virtual so that a test can stand in
    // a slow disk.
    virtual bool FlushData();

    // The system's error code of the last operation that failed.
    uint32_t LastError() const { return LastError_; }

  protected:
    void SetLastError(uint32_t Code) { LastError_ = Code; }

    THandle Handle_;

  private:
    bool Fail();

    uint32_t LastError_ = 0;
};

}  // namespace quillon
