/*
 * Turns the one-byte option set into an open request, opens the file with it and ties the handle
 * to the stream object. The constructor either ends with a valid handle or throws; the destructor
 * closes the handle and only then tells the shell, if the options allowed a change. Writing itself
 * is left to the base stream.
 */
#include "support/DFileStreams.h"

#include "platform/Exceptions.h"

namespace quillon {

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
    // dfCreate | dfAlways | dfWrite (0x0B) gives fdCreateAlways with write rights; dfAlways |
    // dfRead (0x06) gives fdOpenAlways with read rights.
    Args.Disposition =
        Create ? (Always ? fdCreateAlways : fdCreateNew) : (Always ? fdOpenAlways : fdOpenExisting);
    return Args;
}

TDFileStream::TDFileStream(const std::string& FileName, TDFileFlags Options)
    : THandleStream(kInvalidHandle),
      NotifyOnClose_((Options & (dfWrite | dfDeleteOnClose)) != 0),
      FileName_(FileName),
      DeleteOnClose_((Options & dfDeleteOnClose) != 0) {
    const TFileOpenResult Opened = OpenFileHandle(FileName, DFileOpenArgs(Options));
    // A throw here skips this class's destructor, so no shell notice follows a failed open.
    if (Opened.Handle == kInvalidHandle) {
        const char* Verb = (Options & dfCreate) != 0 ? "Cannot create file " : "Cannot open file ";
        throw EFOpenError(Verb + FileName + ", error " + std::to_string(Opened.Error) + ": " +
                          SystemErrorText(Opened.Error));
    }
    Handle_ = Opened.Handle;
}

TDFileStream::~TDFileStream() {
    if (Handle_ == kInvalidHandle) {
        return;
    }
    CloseFileHandle(Handle_, FileName_, DeleteOnClose_);
    if (NotifyOnClose_) {
        NotifyShellOfChange(FileName_);
    }
}

int32_t TDFileStream::WriteStr(const std::string& S) {
    // An empty S also gives 0, so 0 alone does not prove a failure.
    if (S.empty()) {
        return 0;
    }
    return Write(S.data(), static_cast<int32_t>(S.size()));
}

}  // namespace quillon
