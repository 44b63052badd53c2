/*
 * Checks SHA-256 digests in lower-case hex for strings, for data added in pieces and for files.
 * Sha256Hex is held against known digests first, and the other tests then use it as their measure.
 */
#include "support/Sha256.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/common/ScratchFiles.h"

namespace quillon {
namespace {

TEST(Sha256Test, KnownDigests) {
    const struct {
        std::string Bytes;
        const char* Digest;
    } Cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        // 56 bytes: the length no longer fits the first block.
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'),
         "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const auto& Case : Cases) {
        EXPECT_EQ(Sha256Hex(Case.Bytes), Case.Digest) << Case.Bytes.size() << " bytes";
    }
}

TEST(Sha256Test, PiecesOfAnySizeHashAsOne) {
    std::string Bytes;
    for (int i = 0; i < 300; ++i) {
        // The cast keeps the low eight bits. As 7 and 256 share no factor, 300 steps pass through
        // every byte value, zero included.
        Bytes += static_cast<char>(i * 7);
    }
    // The sizes lie on both sides of the 64-byte block. Pieces of 200 come as 200 and then 100,
    // hence the min below.
    for (const size_t Piece : {1u, 3u, 63u, 64u, 65u, 200u}) {
        TSha256 Hash;
        for (size_t At = 0; At < Bytes.size(); At += Piece) {
            Hash.Add(Bytes.data() + At, std::min(Piece, Bytes.size() - At));
        }
        EXPECT_EQ(Hash.HexDigest(), Sha256Hex(Bytes)) << "pieces of " << Piece;
    }
}

TEST(Sha256Test, FileDigestOfTheWholeFileOrItsFirstBytes) {
    testkit::TScratchFolder Folder;
    const std::string Path = Folder / "rows.csv";
    // The temporary stream closes at the end of this statement, before the file is hashed. Binary
    // mode keeps each row at 7 bytes.
    std::ofstream(Path, std::ios::binary) << "row 1\r\nrow 2\r\n";

    const std::optional<TFileDigest> Whole = FileDigest(Path);
    ASSERT_TRUE(Whole);
    EXPECT_EQ(Whole->Bytes, 14u);
    EXPECT_EQ(Whole->Sha256, Sha256Hex("row 1\r\nrow 2\r\n"));

    const std::optional<TFileDigest> First = FileDigest(Path, 7);
    ASSERT_TRUE(First);
    EXPECT_EQ(First->Sha256, Sha256Hex("row 1\r\n"));

    // One byte more than the file's 14 gives no digest instead of one over less data.
    EXPECT_FALSE(FileDigest(Path, 15)) << "fewer bytes than asked for";
    EXPECT_FALSE(FileDigest(Folder / "missing.csv"));
}

}  // namespace
}  // namespace quillon
