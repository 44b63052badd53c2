#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace quillon {

// SHA-256 over bytes given in pieces, so a long file is hashed without holding it whole.
class TSha256 {
  public:
    TSha256();
    void Add(const void* Data, size_t Size);
    // The digest as 64 lower-case hex digits; the hash takes no more bytes after.
    std::string HexDigest();

  private:
    void Block(const uint8_t* Data);

    std::array<uint32_t, 8> State_;
    std::array<uint8_t, 64> Pending_{};
    size_t PendingSize_ = 0;
    uint64_t TotalBytes_ = 0;
};

std::string Sha256Hex(const std::string& Bytes);

// A file's size and the SHA-256 of its first Bytes bytes (all of it when none); none when the
// file cannot be read or holds fewer bytes.
struct TFileDigest {
    uint64_t Bytes = 0;
    std::string Sha256;
};
std::optional<TFileDigest> FileDigest(const std::string& Path,
                                      std::optional<uint64_t> Bytes = std::nullopt);

}  // namespace quillon
