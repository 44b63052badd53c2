#include "platform/SecretFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace quillon {

std::optional<std::string> ReadSecretFile(const std::string& Path, std::string& Fault) {
    const int File = open(Path.c_str(), O_RDONLY | O_CLOEXEC);
    if (File < 0) {
        Fault = Path + ": " + std::strerror(errno);
        return std::nullopt;
    }
    struct stat Facts {};
    if (fstat(File, &Facts) != 0) {
        Fault = Path + ": " + std::strerror(errno);
        close(File);
        return std::nullopt;
    }
    if ((Facts.st_mode & (S_IRGRP | S_IROTH)) != 0) {
        Fault = Path + ": others may read it; only its owner may (chmod 600 \"" + Path + "\")";
        close(File);
        return std::nullopt;
    }
    std::string Text;
    char Block[512];
    ssize_t Got = 0;
    while (Text.find('\n') == std::string::npos && (Got = read(File, Block, sizeof Block)) > 0) {
        Text.append(Block, static_cast<size_t>(Got));
    }
    const int ReadError = errno;
    close(File);
    if (Got < 0) {
        Fault = Path + ": " + std::strerror(ReadError);
        return std::nullopt;
    }
    return SecretOfText(Text);
}

}  // namespace quillon
