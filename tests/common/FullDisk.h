#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "run/files/DailyCsvFile.h"
#include "tests/common/SystemCodes.h"

namespace quillon {

// A disk the test fills for the files it names, and for no other: once filled for a name's
// beginning ("Log ", "Stats "), the files whose names begin so take the room left, then every
// write to them fails as on a full disk, a write that does not fit part way. Whichever thread
// writes first, and whatever else is written, the same files fail.
class TFullDisk {
  public:
    // The opener of a daily CSV file whose files lie on this disk.
    static TCsvFileOpener Opener(std::shared_ptr<TFullDisk> Disk) {
        return [Disk](const std::string& Path) -> std::unique_ptr<TDFileStream> {
            return std::make_unique<TStream>(Path, Disk);
        };
    }

    // The files whose names begin with Prefix take Room more bytes between them, then no more.
    void Fill(const std::string& Prefix, int64_t Room = 0) {
        const std::lock_guard Guard(Lock_);
        Full_.push_back({Prefix, Room});
    }
    // Every file takes bytes again.
    void Clear() {
        const std::lock_guard Guard(Lock_);
        Full_.clear();
    }

  private:
    struct TFull {
        std::string Prefix;
        int64_t Room = 0;
    };

    class TStream final : public TDFileStream {
      public:
        TStream(const std::string& Path, std::shared_ptr<TFullDisk> Disk)
            : TDFileStream(Path, dfCreate | dfRead | dfWrite), Disk_(std::move(Disk)) {}
        int32_t Write(const void* Buffer, int32_t Count) override {
            const int32_t Fits = Disk_->Take(FileName(), Count);
            const int32_t Written = Fits > 0 ? TDFileStream::Write(Buffer, Fits) : 0;
            if (Fits < Count) {
                SetLastError(testkit::kDiskFull);
            }
            return Written;
        }

      private:
        std::shared_ptr<TFullDisk> Disk_;
    };

    // How many of Count bytes fit into the file at Path, taken from the room left.
    int32_t Take(const std::string& Path, int32_t Count) {
        const std::string Name = std::filesystem::path(Path).filename().string();
        const std::lock_guard Guard(Lock_);
        for (TFull& Full : Full_) {
            if (Name.rfind(Full.Prefix, 0) == 0) {
                const auto Fits = static_cast<int32_t>(std::min<int64_t>(Count, Full.Room));
                Full.Room -= Fits;
                return Fits;
            }
        }
        return Count;
    }

    std::mutex Lock_;
    std::vector<TFull> Full_;
};

}  // namespace quillon
