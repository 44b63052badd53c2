#pragma once

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace quillon::testkit {

// A fresh folder under the temporary folder, removed with everything in it at the end.
class TScratchFolder {
  public:
    TScratchFolder() {
        std::string Pattern = (std::filesystem::temp_directory_path() / "quillon-XXXXXX").string();
        Path_ = mkdtemp(Pattern.data());
    }
    ~TScratchFolder() {
        std::error_code Ignored;
        std::filesystem::remove_all(Path_, Ignored);
    }
    TScratchFolder(const TScratchFolder&) = delete;
    TScratchFolder& operator=(const TScratchFolder&) = delete;

    const std::string& Path() const { return Path_; }
    std::string operator/(const std::string& Name) const { return Path_ + "/" + Name; }

  private:
    std::string Path_;
};

inline std::string ReadWholeFile(const std::string& Path) {
    std::ifstream In(Path, std::ios::binary);
    return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
}

inline void WriteWholeFile(const std::string& Path, const std::string& Text) {
    std::ofstream(Path, std::ios::binary) << Text;
}

// Caps the size of any file this process writes (even as root), so a write runs short or
// fails with "File too large" as on a full disk; the old cap comes back at the end.
class TFileSizeLimit {
  public:
    explicit TFileSizeLimit(rlim_t Bytes) {
        getrlimit(RLIMIT_FSIZE, &Old_);
        OldHandler_ = signal(SIGXFSZ, SIG_IGN);
        rlimit Limit = Old_;
        Limit.rlim_cur = Bytes;
        setrlimit(RLIMIT_FSIZE, &Limit);
    }
    ~TFileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &Old_);
        signal(SIGXFSZ, OldHandler_);
    }
    TFileSizeLimit(const TFileSizeLimit&) = delete;
    TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;

  private:
    rlimit Old_{};
    sighandler_t OldHandler_ = SIG_DFL;
};

}  // namespace quillon::testkit
