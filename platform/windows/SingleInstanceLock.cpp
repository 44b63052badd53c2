#include "platform/SingleInstanceLock.h"

#include <windows.h>

namespace quillon {

// A named mutex in the session's own name space. A holder that dies leaves it abandoned
// when someone else still has it open (a refused copy showing its message); the next to ask
// then owns it all the same.
TSingleInstanceLock::TSingleInstanceLock(const std::string&, const std::string& name) {
    const HANDLE Mutex = CreateMutexA(nullptr, FALSE, name.c_str());
    if (Mutex == nullptr) {
        return;
    }
    Handle_ = reinterpret_cast<THandle>(Mutex);
    const DWORD Wait = WaitForSingleObject(Mutex, 0);
    Owned_ = Wait == WAIT_OBJECT_0 || Wait == WAIT_ABANDONED;
}

TSingleInstanceLock::~TSingleInstanceLock() {
    if (Handle_ == kInvalidHandle) {
        return;
    }
    if (Owned_) {
        ReleaseMutex(reinterpret_cast<HANDLE>(Handle_));
    }
    CloseHandle(reinterpret_cast<HANDLE>(Handle_));
}

// The mutex lives in no folder.
std::string TSingleInstanceLock::DefaultFolder() {
    return {};
}

}  // namespace quillon
