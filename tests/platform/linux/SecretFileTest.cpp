// A password is read from a file of its own, only while nobody but its owner may read it.
#include "platform/SecretFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tests/common/ScratchFiles.h"

namespace quillon {
namespace {

using testkit::TScratchFolder;
using testkit::WriteWholeFile;

// An empty FaultHas is found in any text, so the rows with a secret ask nothing of the fault
// there. An empty Secret is not nullopt: a file of no bytes gives an empty password, a refused
// file gives none.
struct TSecretCase {
    const char* Text;
    mode_t Mode;
    std::optional<std::string> Secret;
    const char* FaultHas;
};

TEST(SecretFileTest, TakesTheFirstLineOfAFileOnlyItsOwnerReads) {
    const TSecretCase Cases[] = {
        {"s3cret\nsecond line\n", 0600, "s3cret", ""},
        {"s3cret\r\n", 0400, "s3cret", ""},
        {"no line end", 0600, "no line end", ""},
        {"", 0600, "", ""},
        {"s3cret\n", 0640, std::nullopt, "others may read it"},
        {"s3cret\n", 0604, std::nullopt, "others may read it"},
    };
    TScratchFolder Folder;
    for (const TSecretCase& Case : Cases) {
        const std::string Path = Folder / "password";
        WriteWholeFile(Path, Case.Text);
        // chmod sets the bits exactly as given, where a mode passed at creation would be cut by
        // the umask.
        ASSERT_EQ(chmod(Path.c_str(), Case.Mode), 0);
        std::string Fault;
        EXPECT_EQ(ReadSecretFile(Path, Fault), Case.Secret) << Case.Text << " " << Case.Mode;
        EXPECT_NE(Fault.find(Case.FaultHas), std::string::npos) << Fault;
        // Holds for refused rows too: at 0640 the file has the secret in it, yet the fault may not
        // quote it.
        EXPECT_EQ(Fault.find("s3cret"), std::string::npos) << "the secret is never told";
    }
    std::string Fault;
    EXPECT_EQ(ReadSecretFile(Folder / "none", Fault), std::nullopt);
    EXPECT_NE(Fault.find("No such file"), std::string::npos) << Fault;
}

}  // namespace
}  // namespace quillon
