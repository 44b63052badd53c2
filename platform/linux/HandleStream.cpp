#include "platform/HandleStream.h"

#include <unistd.h>

#include <cerrno>

namespace quillon {

// A handle is a file descriptor here.
static int Fd(THandle Handle) {
    return static_cast<int>(Handle);
}

bool THandleStream::Fail() {
    LastError_ = static_cast<uint32_t>(errno);
    return false;
}

int32_t THandleStream::Read(void* Buffer, int32_t Count) {
    if (Count <= 0) {
        return 0;
    }
    ssize_t Done;
    do {
        Done = read(Fd(Handle_), Buffer, static_cast<size_t>(Count));
    } while (Done < 0 && errno == EINTR);
    if (Done < 0) {
        Fail();
        return 0;
    }
    return static_cast<int32_t>(Done);
}

int32_t THandleStream::Write(const void* Buffer, int32_t Count) {
    // A regular file takes everything in one call unless something stops it (a full disk, a
    // size limit); keep going after a partial write so the count tells that story.
    const char* Bytes = static_cast<const char*>(Buffer);
    int32_t Written = 0;
    while (Written < Count) {
        const ssize_t Done =
            write(Fd(Handle_), Bytes + Written, static_cast<size_t>(Count - Written));
        if (Done < 0) {
            if (errno == EINTR) {
                continue;
            }
            Fail();
            break;
        }
        if (Done == 0) {
            LastError_ = EIO;  // nothing taken and no reason given: report it as an I/O error
            break;
        }
        Written += static_cast<int32_t>(Done);
    }
    return Written;
}

int64_t THandleStream::Seek(int64_t Offset, TSeekOrigin Origin) {
    const int Whence = Origin == soBeginning ? SEEK_SET : Origin == soCurrent ? SEEK_CUR : SEEK_END;
    const off_t Position = lseek(Fd(Handle_), static_cast<off_t>(Offset), Whence);
    if (Position < 0) {
        Fail();
        return -1;
    }
    return Position;
}

bool THandleStream::SetSize(int64_t Size) {
    if (ftruncate(Fd(Handle_), static_cast<off_t>(Size)) != 0) {
        return Fail();
    }
    return Seek(Size, soBeginning) == Size;
}

bool THandleStream::FlushData() {
    if (fdatasync(Fd(Handle_)) != 0) {
        return Fail();
    }
    return true;
}

}  // namespace quillon
