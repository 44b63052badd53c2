#include "platform/MachineWideLock.h"

#include <windows.h>

#include "platform/FileOperations.h"
#include "platform/windows/ErrorLine.h"

namespace quillon {

// A named mutex in the global name space: a service runs in session 0, a desktop in a session
// of its own, and the session's name space would keep them apart. A holder that dies leaves it
// abandoned when someone else still has it open (a refused copy showing its message); the next
// to ask then owns it all the same.
TMachineWideLock::TMachineWideLock(const std::string& name) : Place_("Global\\" + name) {
    const HANDLE mutex = CreateMutexA(nullptr, FALSE, Place_.c_str());
    if (mutex == nullptr) {
        const DWORD code = GetLastError();
        // The mutex exists, made by a copy of another user or a service, whose rights keep
        // ours out.
        if (code == ERROR_ACCESS_DENIED) {
            Outcome_ = loHeldElsewhere;
        } else {
            SystemText_ = SystemErrorLine(code);
        }
        return;
    }
    Handles_.push_back(reinterpret_cast<THandle>(mutex));
    switch (WaitForSingleObject(mutex, 0)) {
        case WAIT_OBJECT_0:
        case WAIT_ABANDONED:
            Outcome_ = loOwned;
            break;
        case WAIT_TIMEOUT:
            Outcome_ = loHeldElsewhere;
            break;
        default:
            SystemText_ = SystemErrorLine(GetLastError());
            break;
    }
}

TMachineWideLock::~TMachineWideLock() {
    for (const THandle handle : Handles_) {
        if (Outcome_ == loOwned) {
            ReleaseMutex(reinterpret_cast<HANDLE>(handle));
        }
        CloseHandle(reinterpret_cast<HANDLE>(handle));
    }
}

}  // namespace quillon
