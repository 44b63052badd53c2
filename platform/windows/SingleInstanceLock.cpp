#include "platform/SingleInstanceLock.h"

#include <windows.h>

#include "platform/FileOperations.h"

namespace quillon {

namespace {

// The system's text for the last error, without the line break it ends in.
std::string LastErrorText(DWORD code) {
    std::string text = SystemErrorText(code);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
        text.pop_back();
    }
    return text;
}

}  // namespace

TSingleInstanceLock::TSingleInstanceLock(const std::string& name)
    : TSingleInstanceLock("the session's name space", name) {}

// A named mutex in the session's own name space; the mutex lives in no folder, so the place
// only names it in a report. A holder that dies leaves it abandoned when someone else still
// has it open (a refused copy showing its message); the next to ask then owns it all the same.
TSingleInstanceLock::TSingleInstanceLock(const std::string& place, const std::string& name)
    : Place_(place + " (" + name + ")") {
    const HANDLE mutex = CreateMutexA(nullptr, FALSE, name.c_str());
    if (mutex == nullptr) {
        const DWORD code = GetLastError();
        // The mutex exists, made by a copy running with other rights than ours.
        if (code == ERROR_ACCESS_DENIED) {
            Outcome_ = loHeldElsewhere;
        } else {
            SystemText_ = LastErrorText(code);
        }
        return;
    }
    Handle_ = reinterpret_cast<THandle>(mutex);
    switch (WaitForSingleObject(mutex, 0)) {
        case WAIT_OBJECT_0:
        case WAIT_ABANDONED:
            Outcome_ = loOwned;
            break;
        case WAIT_TIMEOUT:
            Outcome_ = loHeldElsewhere;
            break;
        default:
            SystemText_ = LastErrorText(GetLastError());
            break;
    }
}

TSingleInstanceLock::~TSingleInstanceLock() {
    if (Handle_ == kInvalidHandle) {
        return;
    }
    if (Outcome_ == loOwned) {
        ReleaseMutex(reinterpret_cast<HANDLE>(Handle_));
    }
    CloseHandle(reinterpret_cast<HANDLE>(Handle_));
}

}  // namespace quillon
