#include "support/DFileStreams.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "platform/Exceptions.h"

namespace quillon {

namespace {

// strerror_r comes in two shapes depending on the C library; take the text from either.
[[maybe_unused]] std::string StrerrorResult(int Result, const char* Buffer) {
    return Result == 0 ? Buffer : "";
}
[[maybe_unused]] std::string StrerrorResult(const char* Result, const char*) {
    return Result;
}

int AccessFlags(uint32_t Rights) {
    if ((Rights & kGenericRead) != 0 && (Rights & kGenericWrite) != 0) {
        return O_RDWR;
    }
    // No rights at all still needs some descriptor; a read-only one grants the least.
    return (Rights & kGenericWrite) != 0 ? O_WRONLY : O_RDONLY;
}

int DispositionFlags(TDFileDisposition Disposition) {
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

}  // namespace

TDFileOpenArgs DFileOpenArgs(TDFileFlags Options) {
    TDFileOpenArgs Args;
    if ((Options & dfRead) != 0) {
        Args.Rights |= kGenericRead;
    }
    if ((Options & dfWrite) != 0) {
        Args.Rights |= kGenericWrite;
    }
    if ((Options & dfDenyRead) != 0) {
        Args.ShareMode &= ~kFileShareRead;
    }
    if ((Options & dfDenyWrite) != 0) {
        Args.ShareMode &= ~kFileShareWrite;
    }
    if ((Options & dfDeleteOnClose) != 0) {
        Args.ShareMode |= kFileShareDelete;
        Args.FlagsAndAttributes |= kFileFlagDeleteOnClose;
    }
    if ((Options & dfNoBuffering) != 0) {
        Args.FlagsAndAttributes |= kFileFlagNoBuffering;
    }
    const bool Create = (Options & dfCreate) != 0;
    const bool Always = (Options & dfAlways) != 0;
    Args.Disposition =
        Create ? (Always ? fdCreateAlways : fdCreateNew) : (Always ? fdOpenAlways : fdOpenExisting);

    Args.OpenFlags = AccessFlags(Args.Rights) | DispositionFlags(Args.Disposition) | O_CLOEXEC;
    if ((Args.FlagsAndAttributes & kFileFlagNoBuffering) != 0) {
        Args.OpenFlags |= O_DIRECT;
    }
    // An advisory lock is the nearest thing to a share mode: a holder that denies anything
    // takes it exclusively, everybody else shares it.
    const uint32_t ReadWrite = kFileShareRead | kFileShareWrite;
    Args.LockOperation = (Args.ShareMode & ReadWrite) == ReadWrite ? LOCK_SH : LOCK_EX;
    return Args;
}

TDFileStream::TDFileStream(const std::string& FileName, TDFileFlags Options)
    : THandleStream(kInvalidHandle),
      NotifyOnClose_((Options & (dfWrite | dfDeleteOnClose)) != 0),
      FileName_(FileName),
      DeleteOnClose_((Options & dfDeleteOnClose) != 0) {
    const TDFileOpenArgs Args = DFileOpenArgs(Options);
    const bool Truncate = (Args.OpenFlags & O_TRUNC) != 0;
    // Emptying waits until the share check has passed, as it would on Windows: a file that
    // somebody holds exclusively must not lose its contents to a refused open.
    int Fd = open(FileName.c_str(), Args.OpenFlags & ~O_TRUNC, 0666);
    int Code = Fd < 0 ? errno : 0;
    if (Fd >= 0 && flock(Fd, Args.LockOperation | LOCK_NB) != 0) {
        Code = errno;
    }
    if (Code == 0 && Truncate) {
        const bool Writable = (Args.Rights & kGenericWrite) != 0;
        if ((Writable ? ftruncate(Fd, 0) : truncate(FileName.c_str(), 0)) != 0) {
            Code = errno;
        }
    }
    if (Code != 0) {
        if (Fd >= 0) {
            close(Fd);
        }
        const char* Verb = (Options & dfCreate) != 0 ? "Cannot create file " : "Cannot open file ";
        throw EFOpenError(Verb + FileName + ", error " + std::to_string(Code) + ": " +
                          SystemErrorText(static_cast<uint32_t>(Code)));
    }
    Handle_ = Fd;
}

TDFileStream::~TDFileStream() {
    if (Handle_ == kInvalidHandle) {
        return;
    }
    // Unlinking while the handle is still open matches Windows, where the name goes with
    // the last handle; no one can slip in a new file of that name in between.
    if (DeleteOnClose_) {
        unlink(FileName_.c_str());
    }
    close(Handle_);
    // NotifyOnClose would tell the Windows shell here; Linux file managers watch by themselves.
}

int32_t TDFileStream::WriteStr(const std::string& S) {
    if (S.empty()) {
        return 0;
    }
    return Write(S.data(), static_cast<int32_t>(S.size()));
}

std::string SystemErrorText(uint32_t Code) {
    if (Code > static_cast<uint32_t>(INT_MAX) ||
        strerrordesc_np(static_cast<int>(Code)) == nullptr) {
        return "";
    }
    char Buffer[256] = {};
    return StrerrorResult(strerror_r(static_cast<int>(Code), Buffer, sizeof Buffer), Buffer);
}

}  // namespace quillon
