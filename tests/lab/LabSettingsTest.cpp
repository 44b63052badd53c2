/*
 * Runs INI text through LabSettingsFromIni and checks the link settings that come out. Read puts
 * each fragment into a [LAB] section behind another section, with a fixed host name, so a case
 * holds only its own lines. Three outcomes are told apart: settings, nothing with an empty fault
 * when no broker is named, and nothing with a fault text when a value is wrong.
 */
#include "lab/LabSettings.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/common/ScratchFiles.h"

namespace quillon {
namespace {

using testkit::TScratchFolder;
using testkit::WriteWholeFile;

// The Broker under [OTHER] must be ignored, or a fragment without a broker would find that one.
// The default bench name is the host name up to its first dot, "bench7".
std::optional<TLabSettings> Read(const std::string& Lab, std::string& Fault,
                                 const std::string& Folder = "/ini") {
    return LabSettingsFromIni(ParseIniText("[OTHER]\nBroker=mqtt://elsewhere\n[LAB]\n" + Lab),
                              Folder, "bench7.lab.example", Fault);
}

TEST(LabSettingsTest, TakesTheBrokerAndTheBenchsNames) {
    struct TCase {
        const char* Lab;
        const char* Host;
        int32_t Port;
        bool Tls;
        const char* Bench;
        const char* Prefix;
    };
    // Without a port the scheme decides: 1883 for mqtt, 8883 for mqtts. Blanks and a closing slash
    // around the address are dropped, and a later Broker line replaces the whole earlier one,
    // scheme included.
    const TCase Cases[] = {
        {"Broker=mqtt://broker.lab\n", "broker.lab", 1883, false, "bench7", "quillon"},
        {"Broker=mqtts://broker.lab\n", "broker.lab", 8883, true, "bench7", "quillon"},
        {"Broker= mqtt://10.0.0.5:1999/ \nBench=rig_2\nTopic=site-a/quillon\n", "10.0.0.5", 1999,
         false, "rig_2", "site-a/quillon"},
        {"Broker=mqtt://a\nBroker=mqtts://b:9\n", "b", 9, true, "bench7", "quillon"},
    };
    for (const TCase& Case : Cases) {
        std::string Fault;
        const std::optional<TLabSettings> Settings = Read(Case.Lab, Fault);
        ASSERT_TRUE(Settings) << Case.Lab << Fault;
        EXPECT_EQ(Settings->Host, Case.Host);
        EXPECT_EQ(Settings->Port, Case.Port);
        EXPECT_EQ(Settings->Tls, Case.Tls);
        EXPECT_EQ(Settings->Bench, Case.Bench);
        EXPECT_EQ(Settings->Topic("status"),
                  std::string(Case.Prefix) + "/" + Case.Bench + "/status");
        EXPECT_FALSE(Settings->Commands) << "commands are off unless asked for";
    }
}

TEST(LabSettingsTest, NoBrokerIsNoLinkAndWhatIsWrongIsSaid) {
    std::string Fault;
    EXPECT_FALSE(Read("Bench=rig\n", Fault));
    EXPECT_EQ(Fault, "") << "no [LAB] broker is no link, not a fault";

    // Ports 0 and 70000 lie outside 1 to 65535. In names, the MQTT wildcards # and + and an empty
    // topic level, as in a//b, are refused.
    const struct {
        const char* Lab;
        const char* FaultHas;
    } Cases[] = {
        {"Broker=http://broker\n", "is not mqtt://"},
        {"Broker=mqtt://broker:0\n", "is not mqtt://"},
        {"Broker=mqtt://broker:70000\n", "is not mqtt://"},
        {"Broker=mqtt://\n", "is not mqtt://"},
        {"Broker=mqtt://user@broker\n", "is not mqtt://"},
        {"Broker=mqtt://b\nBench=rig 2\n", "Bench=rig 2 may hold only"},
        {"Broker=mqtt://b\nBench=rig/#\n", "may hold only"},
        {"Broker=mqtt://b\nTopic=a//b\n", "Topic=a//b may hold only"},
        {"Broker=mqtt://b\nTopic=+\n", "may hold only"},
        {"Broker=mqtt://b\nCommands=yes\n", "Commands=yes is neither on nor off"},
        {"Broker=mqtt://b\nCAFile=ca.pem\n", "CAFile= is for an mqtts:// broker"},
        {"Broker=mqtt://b\nUser=bench\nPasswordFile=/none/such\n", "PasswordFile: /none/such"},
    };
    for (const auto& Case : Cases) {
        // Fault is shared by the rows; a text left from the row before could satisfy this one.
        Fault.clear();
        EXPECT_FALSE(Read(Case.Lab, Fault)) << Case.Lab;
        EXPECT_NE(Fault.find(Case.FaultHas), std::string::npos) << Case.Lab << " said " << Fault;
    }
}

TEST(LabSettingsTest, ThePasswordComesFromItsOwnFileBesideTheIni) {
    TScratchFolder Folder;
    WriteWholeFile(Folder / "lab-password", "hunter2\n");
    // Set after the write, since an owner with read permission alone could no longer write the
    // file.
    std::filesystem::permissions(Folder / "lab-password", std::filesystem::perms::owner_read,
                                 std::filesystem::perm_options::replace);
    std::string Fault;
    // Both file names are relative and are looked up in Folder; the newline that ends the password
    // file is not part of the password.
    const std::optional<TLabSettings> Settings = Read(
        "Broker=mqtts://b\nUser=bench7\nPasswordFile=lab-password\nCAFile=ca.pem\nCommands=on\n",
        Fault, Folder.Path());
    ASSERT_TRUE(Settings) << Fault;
    EXPECT_EQ(Settings->User, "bench7");
    EXPECT_EQ(Settings->Password, "hunter2");
    EXPECT_EQ(Settings->CAFile, Folder / "ca.pem");
    EXPECT_TRUE(Settings->Commands);
}

}  // namespace
}  // namespace quillon
