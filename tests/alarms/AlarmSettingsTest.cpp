#include "alarms/AlarmSettings.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "alarms/AlarmPlaces.h"
#include "tests/common/ScratchFiles.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace quillon {
namespace {

TAlarmSettingsRead Read(const std::string& Ini) {
    return AlarmSettingsFromIni(ParseIniText(Ini), "/lab");
}

bool AllOn(const TAlarmSettings& Settings) {
    for (const bool On : Settings.On) {
        if (!On) {
            return false;
        }
    }
    return true;
}

// Without a place there are no alarms at all; with one every kind is on until switched off.
TEST(AlarmSettings, EveryKindIsOnOnceAPlaceIsGivenAndOffWithout) {
    EXPECT_FALSE(Read("").Settings.AnyPlace());
    const TAlarmSettingsRead NoPlace = Read("[ALARMS]\nHalt=on\n");
    EXPECT_FALSE(NoPlace.Settings.AnyPlace());
    EXPECT_FALSE(NoPlace.Settings.On[akHalt]);
    EXPECT_TRUE(NoPlace.Faults.empty());

    const TAlarmSettingsRead Hook = Read("[ALARMS]\nWebhook=https://chat.lab/hooks/T0/B1\n");
    EXPECT_TRUE(AllOn(Hook.Settings));
    EXPECT_EQ(Hook.Settings.DeviceErrorSecs, 30);
    EXPECT_EQ(Hook.Settings.LabLinkSecs, 300);

    const TAlarmSettingsRead Off = Read(
        "[ALARMS]\nWebhook=https://chat.lab/h\nRunEnd= OFF \nLabLink=off\nHalt=maybe\n"
        "DeviceErrorSecs=45\nLabLinkSecs=0\n");
    EXPECT_TRUE(Off.Settings.On[akHalt]);
    EXPECT_FALSE(Off.Settings.On[akRunEnd]);
    EXPECT_FALSE(Off.Settings.On[akLabLink]);
    EXPECT_TRUE(Off.Settings.On[akDeviceError]);
    EXPECT_EQ(Off.Settings.DeviceErrorSecs, 45);
    EXPECT_EQ(Off.Settings.LabLinkSecs, 300);
    ASSERT_EQ(Off.Faults.size(), 2u);
    EXPECT_EQ(Off.Faults[0],
              "[ALARMS] LabLinkSecs=0 is no whole number of seconds, 1 or more: "
              "300 it is");
    EXPECT_EQ(Off.Faults[1], "[ALARMS] Halt=maybe is neither on nor off: on it is");
}

// Webhooks in their keys' order; plain HTTP refused, told by its host alone (a webhook's path
// is often its secret).
TEST(AlarmSettings, WebhooksAreHttpsOnlyInTheirKeysOrder) {
    const TAlarmSettingsRead Hooks = Read(
        "[ALARMS]\nWebhook3=https://c.lab/3\nWebhook=https://a.lab/1\nWebhook2=\n"
        "Webhook10=http://plain.lab:8080/secret-token\nWebhook4=ftp://f.lab/\n"
        "Webhook2=https://b.lab/2\nWebhookX=https://x.lab/\n");
    EXPECT_EQ(Hooks.Settings.Webhooks,
              (std::vector<std::string>{"https://a.lab/1", "https://b.lab/2", "https://c.lab/3"}));
    ASSERT_EQ(Hooks.Faults.size(), 2u);
    EXPECT_EQ(Hooks.Faults[0], "[ALARMS] Webhook4= is no https:// URL");
    EXPECT_EQ(
        Hooks.Faults[1],
        "[ALARMS] Webhook10= to plain.lab:8080 is plain HTTP, which is refused: a webhook must "
        "be https://");
}

// The mail needs its server's scheme, a sender and a recipient, and a login whole or none.
TEST(AlarmSettings, TheMailIsLeftOutWhenIncomplete) {
    const struct {
        const char* Ini;
        const char* Fault;
    } Cases[] = {
        {"SMTP=smtps://mail.lab:465\nFrom=b@lab\nTo=a@lab\n", ""},
        {"SMTP=smtp://mail.lab:587\nFrom=b@lab\nTo=a@lab\nUser=b\nPasswordFile=pw\n", ""},
        {"SMTP=mail.lab:25\nFrom=b@lab\nTo=a@lab\n",
         "[ALARMS] SMTP= is neither smtps://host:465 nor smtp://host:587: no e-mail alarms"},
        {"SMTP=smtps://mail.lab\nTo=a@lab\n",
         "[ALARMS] SMTP= needs From= and To=: no e-mail alarms"},
        {"SMTP=smtps://mail.lab\nFrom=b@lab\nTo= , \n",
         "[ALARMS] SMTP= needs From= and To=: no e-mail alarms"},
        {"SMTP=smtps://mail.lab\nFrom=b@lab\nTo=a@lab\nUser=b\n",
         "[ALARMS] SMTP= needs both User= and PasswordFile=, or neither: no e-mail alarms"},
    };
    for (const auto& Case : Cases) {
        const TAlarmSettingsRead R = Read(std::string("[ALARMS]\n") + Case.Ini);
        const std::string Fault = R.Faults.empty() ? "" : R.Faults[0];
        EXPECT_EQ(Fault, Case.Fault) << Case.Ini;
        EXPECT_EQ(R.Settings.Smtp.empty(), *Case.Fault != '\0') << Case.Ini;
    }
    const TAlarmSettings Mail =
        Read(
            "[ALARMS]\nSMTP=smtps://mail.lab\nFrom=Bench <b@lab>\nTo= a@lab, c@lab ,\n"
            "User=b\nPasswordFile=secret/pw\nCAFile=/etc/lab-ca.pem\n")
            .Settings;
    EXPECT_EQ(Mail.To, (std::vector<std::string>{"a@lab", "c@lab"}));
    EXPECT_EQ(Mail.PasswordFile, (std::filesystem::path("/lab") / "secret/pw").string());
    EXPECT_EQ(Mail.CAFile, "/etc/lab-ca.pem");
    EXPECT_TRUE(AllOn(Mail));
}

// The password is the file's first line; a file others may read is refused, and neither way is
// the password in what is told.
TEST(AlarmSettings, ThePasswordComesFromAFileOnlyItsOwnerReads) {
    testkit::TScratchFolder Folder;
    const std::string Path = Folder / "pw";
    testkit::WriteWholeFile(Path, "s3cret\nsecond line\n");
    TAlarmSettings Settings;
    Settings.Smtp = "smtps://mail.lab";
    Settings.User = "bench";
    Settings.PasswordFile = Path;
#ifndef _WIN32
    ASSERT_EQ(chmod(Path.c_str(), 0644), 0);
    const TAlarmPassword Refused = ReadAlarmPassword(Settings);
    EXPECT_EQ(Refused.Password, "");
    EXPECT_NE(Refused.Fault.find("[ALARMS] PasswordFile= is not used"), std::string::npos);
    EXPECT_EQ(Refused.Fault.find("s3cret"), std::string::npos);
    ASSERT_EQ(chmod(Path.c_str(), 0600), 0);
#endif
    const TAlarmPassword Read = ReadAlarmPassword(Settings);
    EXPECT_EQ(Read.Password, "s3cret");
    EXPECT_EQ(Read.Fault, "");
    Settings.User.clear();
    EXPECT_EQ(ReadAlarmPassword(Settings).Password, "") << "no login, no password read";
}

TEST(AlarmPlaces, ServersAndKeysTellNoSecrets) {
    const struct {
        const char* Url;
        const char* Host;
    } Cases[] = {
        {"https://hooks.slack.com/services/T0/B1/XYZ", "hooks.slack.com"},
        {"https://user:pw@ntfy.lab:8443/bench?x=1", "ntfy.lab:8443"},
        {"smtps://mail.lab:465", "mail.lab:465"},
        {"https://[::1]:8443/h", "[::1]:8443"},
        {"https://127.0.0.1", "127.0.0.1"},
        {"no url", ""},
    };
    for (const auto& Case : Cases) {
        EXPECT_EQ(UrlHost(Case.Url), Case.Host) << Case.Url;
    }
    TAlarmSettings Settings;
    Settings.Webhooks = {"https://a.lab/secret-one", "https://a.lab/secret-two"};
    Settings.Smtp = "smtps://mail.lab";
    Settings.To = {"a@lab", "b@lab"};
    const std::vector<TAlarmPlace> Places = AlarmPlaces(Settings);
    ASSERT_EQ(Places.size(), 3u);
    EXPECT_NE(Places[0].Key, Places[1].Key);
    EXPECT_EQ(Places[0].Where, "a.lab");
    EXPECT_EQ(Places[2].Kind, apMail);
    EXPECT_EQ(Places[2].Where, "a@lab, b@lab");
    for (const TAlarmPlace& Place : Places) {
        EXPECT_EQ(Place.Key.find("secret"), std::string::npos) << Place.Key;
    }
}

}  // namespace
}  // namespace quillon
