/*
 * Carries out stream operations directly on a Win32 handle. A failed call stores the system's code
 * in LastError_ through Fail; a later success does not clear it.
 */
#include "platform/HandleStream.h"

#include <windows.h>

namespace quillon {

static HANDLE Win(THandle Handle) {
    return reinterpret_cast<HANDLE>(Handle);
}

// Returns false so that a caller can write "call || Fail()". It must run before any other system
// call replaces the code.
bool THandleStream::Fail() {
    LastError_ = GetLastError();
    return false;
}

int32_t THandleStream::Read(void* Buffer, int32_t Count) {
    DWORD Done = 0;
    if (Count <= 0) {
        return 0;
    }
    if (!ReadFile(Win(Handle_), Buffer, static_cast<DWORD>(Count), &Done, nullptr)) {
        // End of file also returns 0, but without passing through here.
        Fail();
        return 0;
    }
    return static_cast<int32_t>(Done);
}

int32_t THandleStream::Write(const void* Buffer, int32_t Count) {
    DWORD Done = 0;
    if (Count <= 0) {
        return 0;
    }
    if (!WriteFile(Win(Handle_), Buffer, static_cast<DWORD>(Count), &Done, nullptr)) {
        Fail();
    }
    return static_cast<int32_t>(Done);
}

int64_t THandleStream::Seek(int64_t Offset, TSeekOrigin Origin) {
    const DWORD Method = Origin == soBeginning ? FILE_BEGIN
                         : Origin == soCurrent ? FILE_CURRENT
                                               : FILE_END;
    LARGE_INTEGER Distance{};
    Distance.QuadPart = Offset;
    LARGE_INTEGER Position{};
    if (!SetFilePointerEx(Win(Handle_), Distance, &Position, Method)) {
        Fail();
        return -1;
    }
    return Position.QuadPart;
}

bool THandleStream::SetSize(int64_t Size) {
    // SetEndOfFile cuts or extends at the current position, so the position moves first and stays
    // at the new end.
    if (Seek(Size, soBeginning) != Size) {
        return false;
    }
    return SetEndOfFile(Win(Handle_)) || Fail();
}

bool THandleStream::FlushData() {
    return FlushFileBuffers(Win(Handle_)) || Fail();
}

}  // namespace quillon
