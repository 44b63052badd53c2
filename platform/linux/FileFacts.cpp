/*
 * Gives an open descriptor's or a named file's size and its device and inode numbers, which
 * together tell whether two names mean one file.
 */
#include "platform/FileFacts.h"

#include <sys/stat.h>

#include <cerrno>

namespace quillon {

// Reads errno, so nothing that could change it may come between the stat call and this one.
static TFileFacts FactsOf(int Result, const struct stat& Status) {
    if (Result != 0) {
        return {static_cast<uint32_t>(errno), {}, 0};
    }
    return {0,
            {static_cast<uint64_t>(Status.st_dev), static_cast<uint64_t>(Status.st_ino)},
            static_cast<int64_t>(Status.st_size)};
}

TFileFacts HandleFileFacts(THandle Handle) {
    struct stat Status {};
    const int Result = fstat(static_cast<int>(Handle), &Status);
    return FactsOf(Result, Status);
}

TFileFacts NamedFileFacts(const std::string& FileName) {
    struct stat Status {};
    const int Result = stat(FileName.c_str(), &Status);
    return FactsOf(Result, Status);
}

}  // namespace quillon
