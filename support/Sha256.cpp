/*
 * Computes SHA-256 digests of byte strings and of files read in chunks. Add cuts its input into
 * 64-byte blocks, keeping a remainder in Pending_ between calls, and Block folds a full block into
 * State_. HexDigest sends its padding through Add too and so changes State_: take the digest once,
 * after the last Add. FileDigest drives the same object over a whole file or its first bytes.
 */
#include "support/Sha256.h"

#include <cstring>
#include <fstream>
#include <vector>

namespace quillon {

namespace {

constexpr std::array<uint32_t, 64> kRound = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// N must lie in 1..31, since a shift by 32 is undefined; the calls below use 2 to 25.
constexpr uint32_t Rotr(uint32_t X, int N) {
    return (X >> N) | (X << (32 - N));
}

}  // namespace

TSha256::TSha256()
    : State_{0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
             0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19} {}

void TSha256::Block(const uint8_t* Data) {
    std::array<uint32_t, 64> W{};
    for (int i = 0; i < 16; ++i) {
        // Words are big-endian whatever the host's byte order: bytes 61 62 63 80 (hex) become
        // 0x61626380.
        W[i] = uint32_t{Data[4 * i]} << 24 | uint32_t{Data[4 * i + 1]} << 16 |
               uint32_t{Data[4 * i + 2]} << 8 | uint32_t{Data[4 * i + 3]};
    }
    for (int i = 16; i < 64; ++i) {
        const uint32_t S0 = Rotr(W[i - 15], 7) ^ Rotr(W[i - 15], 18) ^ (W[i - 15] >> 3);
        const uint32_t S1 = Rotr(W[i - 2], 17) ^ Rotr(W[i - 2], 19) ^ (W[i - 2] >> 10);
        W[i] = W[i - 16] + S0 + W[i - 7] + S1;
    }
    uint32_t A = State_[0], B = State_[1], C = State_[2], D = State_[3];
    uint32_t E = State_[4], F = State_[5], G = State_[6], H = State_[7];
    for (int i = 0; i < 64; ++i) {
        const uint32_t S1 = Rotr(E, 6) ^ Rotr(E, 11) ^ Rotr(E, 25);
        const uint32_t Choice = (E & F) ^ (~E & G);
        const uint32_t T1 = H + S1 + Choice + kRound[i] + W[i];
        const uint32_t S0 = Rotr(A, 2) ^ Rotr(A, 13) ^ Rotr(A, 22);
        const uint32_t Majority = (A & B) ^ (A & C) ^ (B & C);
        const uint32_t T2 = S0 + Majority;
        H = G;
        G = F;
        F = E;
        E = D + T1;
        D = C;
        C = B;
        B = A;
        A = T1 + T2;
    }
    // Added to the old state, not stored over it: this chains the blocks, so their order matters.
    State_[0] += A;
    State_[1] += B;
    State_[2] += C;
    State_[3] += D;
    State_[4] += E;
    State_[5] += F;
    State_[6] += G;
    State_[7] += H;
}

void TSha256::Add(const void* Data, size_t Size) {
    const auto* Bytes = static_cast<const uint8_t*>(Data);
    TotalBytes_ += Size;
    if (PendingSize_ > 0) {
        // Tops up the open block first. With 50 bytes pending and 100 given, 14 complete the
        // block, the loop below hashes 64 more and 22 stay pending.
        const size_t Taken = std::min(Size, Pending_.size() - PendingSize_);
        std::memcpy(Pending_.data() + PendingSize_, Bytes, Taken);
        PendingSize_ += Taken;
        Bytes += Taken;
        Size -= Taken;
        if (PendingSize_ < Pending_.size()) {
            return;
        }
        Block(Pending_.data());
        PendingSize_ = 0;
    }
    for (; Size >= 64; Bytes += 64, Size -= 64) {
        Block(Bytes);
    }
    // Fewer than 64 bytes are left here, so Pending_ is never full between calls.
    std::memcpy(Pending_.data(), Bytes, Size);
    PendingSize_ = Size;
}

std::string TSha256::HexDigest() {
    // Taken before the padding, because Add counts the padding bytes in TotalBytes_ as well.
    const uint64_t Bits = TotalBytes_ * 8;
    const uint8_t One = 0x80;
    Add(&One, 1);
    const uint8_t Zero = 0;
    // Leaves exactly 8 bytes of the block for the length. After 3 bytes of input, 0x80 makes 4 and
    // 52 zeros follow; with 60 pending, the zeros run through the block's end and on to 56 in the
    // next one.
    while (PendingSize_ != 56) {
        Add(&Zero, 1);
    }
    std::array<uint8_t, 8> Length{};
    for (int i = 0; i < 8; ++i) {
        Length[i] = static_cast<uint8_t>(Bits >> (56 - 8 * i));
    }
    Add(Length.data(), Length.size());
    static const char* const kDigits = "0123456789abcdef";
    std::string Hex;
    for (const uint32_t Word : State_) {
        for (int Shift = 28; Shift >= 0; Shift -= 4) {
            Hex += kDigits[(Word >> Shift) & 0xF];
        }
    }
    return Hex;
}

std::string Sha256Hex(const std::string& Bytes) {
    TSha256 Hash;
    Hash.Add(Bytes.data(), Bytes.size());
    return Hash.HexDigest();
}

std::optional<TFileDigest> FileDigest(const std::string& Path, std::optional<uint64_t> Bytes) {
    std::ifstream File(Path, std::ios::binary);
    if (!File) {
        return std::nullopt;
    }
    TSha256 Hash;
    std::vector<char> Buffer(1 << 16);
    uint64_t Read = 0;
    while (!Bytes || Read < *Bytes) {
        const uint64_t Want =
            Bytes ? std::min<uint64_t>(Buffer.size(), *Bytes - Read) : Buffer.size();
        File.read(Buffer.data(), static_cast<std::streamsize>(Want));
        const auto Got = static_cast<size_t>(File.gcount());
        Hash.Add(Buffer.data(), Got);
        Read += Got;
        // A short read is the normal end of the file; only bad() marks a read error, where a
        // digest of the part read would mislead.
        if (Got < Want) {
            if (File.bad()) {
                return std::nullopt;
            }
            break;
        }
    }
    // The file ended before the requested count. A count of 0 skips the loop and gives the digest
    // of no bytes.
    if (Bytes && Read < *Bytes) {
        return std::nullopt;
    }
    return TFileDigest{Read, Hash.HexDigest()};
}

}  // namespace quillon
