/*
 * Gives tests a private folder on disk and whole-file reading and writing. The folder is made in
 * the constructor and deleted in the destructor, so files in it must not be needed after the
 * object ends.
 */
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace quillon::testkit {

// A fresh folder under the temporary folder, removed with everything in it at the end.
class TScratchFolder {
  public:
    TScratchFolder() {
        // A name taken by someone else, even at the same moment, only means another try.
        const std::filesystem::path Base = std::filesystem::temp_directory_path();
        // The address sets apart two objects made at the same clock tick.
        uint64_t Seed = static_cast<uint64_t>(
                            std::chrono::high_resolution_clock::now().time_since_epoch().count()) ^
                        reinterpret_cast<uintptr_t>(this);
        for (;;) {
            // Unsigned arithmetic wraps, and the shift below keeps the top 24 bits, giving numbers
            // up to 16777215.
            Seed = Seed * 6364136223846793005u + 1442695040888963407u;
            const std::filesystem::path Candidate =
                Base / ("quillon-" + std::to_string(Seed >> 40));
            // False means the folder already existed, so a folder is taken only by whoever created
            // it.
            if (std::filesystem::create_directory(Candidate)) {
                Path_ = Candidate.string();
                return;
            }
        }
    }
    ~TScratchFolder() {
        // With an error code, a failed removal does not throw out of the destructor.
        std::error_code Ignored;
        std::filesystem::remove_all(Path_, Ignored);
    }
    TScratchFolder(const TScratchFolder&) = delete;
    TScratchFolder& operator=(const TScratchFolder&) = delete;

    const std::string& Path() const { return Path_; }
    std::string operator/(const std::string& Name) const {
        return (std::filesystem::path(Path_) / Name).string();
    }

  private:
    std::string Path_;
};

inline std::string ReadWholeFile(const std::string& Path) {
    std::ifstream In(Path, std::ios::binary);
    // A file that cannot be opened reads as an empty string.
    return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
}

inline void WriteWholeFile(const std::string& Path, const std::string& Text) {
    // Replaces old contents; the temporary stream closes at the end of the statement, so the text
    // can be read back at once.
    std::ofstream(Path, std::ios::binary) << Text;
}

}  // namespace quillon::testkit
