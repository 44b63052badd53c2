#include "platform/linux/PosixOpen.h"

#include <fcntl.h>
#include <sys/file.h>

namespace quillon {

static int AccessFlags(uint32_t Rights) {
    if ((Rights & kGenericRead) != 0 && (Rights & kGenericWrite) != 0) {
        return O_RDWR;
    }
    // No rights at all still needs some descriptor; a read-only one grants the least.
    return (Rights & kGenericWrite) != 0 ? O_WRONLY : O_RDONLY;
}

static int DispositionFlags(TDFileDisposition Disposition) {
    switch (Disposition) {
        case fdCreateNew:
            return O_CREAT | O_EXCL;
        case fdCreateAlways:
            return O_CREAT | O_TRUNC;
        case fdOpenAlways:
            return O_CREAT;
        case fdOpenExisting:
            break;
    }
    return 0;
}

TPosixOpen PosixOpenOf(const TDFileOpenArgs& Args) {
    TPosixOpen Posix;
    Posix.OpenFlags = AccessFlags(Args.Rights) | DispositionFlags(Args.Disposition) | O_CLOEXEC;
    if ((Args.FlagsAndAttributes & kFileFlagNoBuffering) != 0) {
        Posix.OpenFlags |= O_DIRECT;
    }
    // An advisory lock is the nearest thing to a share mode: a holder that denies anything
    // takes it exclusively, everybody else shares it.
    const uint32_t ReadWrite = kFileShareRead | kFileShareWrite;
    Posix.LockOperation = (Args.ShareMode & ReadWrite) == ReadWrite ? LOCK_SH : LOCK_EX;
    return Posix;
}

}  // namespace quillon
