/*
 * Exercises a store that keeps a registry-like key as one JSON object in a settings file, mostly
 * on real files in a temporary folder. Tests prepare the file by hand or through a key, then look
 * at it as raw bytes, as parsed JSON or through a newly opened key. Writes gather in the open key
 * and reach the file when it is closed or destroyed, so saved contents can be checked only after
 * that. The failure tests use file modes, size limits and a child process that is killed while
 * saving.
 */
#include "platform/linux/JsonRegistryStore.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <optional>

#include "tests/common/FileModesBind.h"
#include "tests/common/FileSizeLimit.h"

namespace quillon {
namespace {

class JsonRegistryStore : public testing::Test {
  protected:
    std::string PathOf(const char* name) const { return Folder.filePath(name).toStdString(); }

    std::string Path() const { return PathOf("Morlan/Quillon_6/1.0/settings.json"); }

    QString KeyFolder() const { return Folder.filePath("Morlan/Quillon_6/1.0"); }

    // An ASSERT here ends only this helper, not the test that called it. The file is flushed and
    // closed when the local QFile goes out of scope, so the text is on disk on return.
    void WriteFile(const QByteArray& text) const {
        QDir().mkpath(KeyFolder());
        QFile file(QString::fromStdString(Path()));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    // A file that cannot be opened reads as empty, the same as a file without contents.
    QByteArray ReadFile() const {
        QFile file(QString::fromStdString(Path()));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Text that does not parse, or whose top level is not an object, comes out as an empty object.
    QJsonObject Json() const { return QJsonDocument::fromJson(ReadFile()).object(); }

    QStringList FolderEntries() const { return QDir(KeyFolder()).entryList(QDir::Files); }

    // Every name in the key's folder, folders too, in a form failures print.
    std::string AllFolderEntries() const {
        return QDir(KeyFolder())
            .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System)
            .join(", ")
            .toStdString();
    }

    QTemporaryDir Folder;
    // Must stay declared after Folder: members are initialised in order, and Path() reads Folder.
    TJsonRegistryStore Store{Path()};
};

TEST_F(JsonRegistryStore, MissingFileIsNoKeyUntilCreated) {
    EXPECT_EQ(Store.OpenKey(false), nullptr);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(Path())));

    auto created = Store.OpenKey(true);
    ASSERT_TRUE(created);
    created.reset();
    // Json() is empty for an absent file too, so it is the open on the next line that shows the
    // file was created.
    EXPECT_EQ(Json(), QJsonObject());
    EXPECT_TRUE(Store.OpenKey(false));
}

TEST_F(JsonRegistryStore, RoundTripOfEveryType) {
    {
        auto key = Store.OpenKey(true);
        key->WriteInteger("Max", std::numeric_limits<int32_t>::max());
        key->WriteInteger("Min", std::numeric_limits<int32_t>::min());
        key->WriteInteger("Zero", 0);
        // Non-ASCII UTF-8, quotes and a backslash, which JSON must escape or encode to bring back
        // unchanged.
        key->WriteString("Text", "Kunde \xC3\xBC \"A\"\\1");
        key->WriteString("Empty", "");
        key->WriteFloat("Volts", 0.1);
        key->WriteFloat("Negative", -1e300);
        // JSON has no number for NaN; it survives because floats are stored as the hex of their
        // bytes.
        key->WriteFloat("NotANumber", std::numeric_limits<double>::quiet_NaN());
        key->Close();
    }
    const auto key = Store.OpenKey(false);
    ASSERT_TRUE(key);
    EXPECT_EQ(key->ReadInteger("Max"), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(key->ReadInteger("Min"), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(key->ReadInteger("Zero"), 0);
    EXPECT_EQ(key->ReadString("Text"), "Kunde \xC3\xBC \"A\"\\1");
    EXPECT_EQ(key->ReadString("Empty"), "");
    EXPECT_EQ(key->ReadFloat("Volts"), 0.1);
    EXPECT_EQ(key->ReadFloat("Negative"), -1e300);
    EXPECT_TRUE(std::isnan(key->ReadFloat("NotANumber")));
}

TEST_F(JsonRegistryStore, FileHoldsTheDocumentedForm) {
    {
        auto key = Store.OpenKey(true);
        key->WriteInteger("PS1.On", -5);
        key->WriteString("CustomerStr", "ACME");
        key->WriteFloat("PS1.TarV", 1.0);
    }
    // A DWORD is written unsigned, so -5 becomes 4294967296 - 5 = 4294967291. The double 1.0 is
    // 0x3FF0000000000000, whose bytes, low one first, give the hex text. Comparing parsed objects
    // leaves spacing and the order of entries out of it.
    const QJsonObject expected = QJsonDocument::fromJson(R"({
        "PS1.On": {"type": "REG_DWORD", "data": 4294967291},
        "CustomerStr": {"type": "REG_SZ", "data": "ACME"},
        "PS1.TarV": {"type": "REG_BINARY", "data": "000000000000f03f"}})")
                                     .object();
    EXPECT_EQ(Json(), expected);
}

TEST_F(JsonRegistryStore, ReadsHandWrittenForms) {
    // Forms the store reads although it writes them otherwise: a negative DWORD and upper-case hex
    // digits.
    WriteFile(R"({
        "Negative": {"type": "REG_DWORD", "data": -7},
        "Path": {"type": "REG_EXPAND_SZ", "data": "%HOME%"},
        "Upper": {"type": "REG_BINARY", "data": "000000000000F03F"}})");
    const auto key = Store.OpenKey(false);
    ASSERT_TRUE(key);
    EXPECT_EQ(key->ReadInteger("Negative"), -7);
    EXPECT_EQ(key->ReadString("Path"), "%HOME%");
    EXPECT_EQ(key->ReadFloat("Upper"), 1.0);
}

// An entry that does not fit its type exists but cannot be read, like a registry value
// of a type the program does not expect.
TEST_F(JsonRegistryStore, MalformedEntriesExistButFailToRead) {
    // TooLow is one below the smallest 32-bit integer. OddHex has 15 digits, so its last byte is
    // incomplete; NotHex has the full 16, but its last two are not hex.
    WriteFile(R"({
        "Fraction": {"type": "REG_DWORD", "data": 2.5},
        "Huge": {"type": "REG_DWORD", "data": 1e20},
        "TooLow": {"type": "REG_DWORD", "data": -2147483649},
        "TextDword": {"type": "REG_DWORD", "data": "5"},
        "Qword": {"type": "REG_QWORD", "data": 5},
        "NoType": {"data": 5},
        "Bare": 5,
        "OddHex": {"type": "REG_BINARY", "data": "000000000000f03"},
        "NotHex": {"type": "REG_BINARY", "data": "000000000000f0zz"},
        "NumberText": {"type": "REG_SZ", "data": 5}})");
    const auto key = Store.OpenKey(false);
    ASSERT_TRUE(key);
    for (const char* name :
         {"Fraction", "Huge", "TooLow", "TextDword", "Qword", "NoType", "Bare"}) {
        EXPECT_TRUE(key->ValueExists(name)) << name;
        EXPECT_THROW(key->ReadInteger(name), ERegistryException) << name;
    }
    EXPECT_THROW(key->ReadFloat("OddHex"), ERegistryException);
    EXPECT_THROW(key->ReadFloat("NotHex"), ERegistryException);
    EXPECT_THROW(key->ReadString("NumberText"), ERegistryException);
}

TEST_F(JsonRegistryStore, SavesKeepEntriesTheyDoNotWrite) {
    // Qword and Bare are entries the typed reads refuse, yet a save must carry them over along
    // with the readable PS7.On.
    WriteFile(R"({"Qword": {"type": "REG_QWORD", "data": 5}, "Bare": 5,
                  "PS7.On": {"type": "REG_DWORD", "data": 6}})");
    {
        auto key = Store.OpenKey(true);
        key->WriteInteger("PS1.On", 0);
    }
    const QJsonObject json = Json();
    EXPECT_EQ(json.value("Bare"), QJsonValue(5));
    EXPECT_EQ(json.value("Qword").toObject().value("type"), QJsonValue("REG_QWORD"));
    EXPECT_EQ(json.value("PS7.On").toObject().value("data"), QJsonValue(6));
    EXPECT_EQ(json.value("PS1.On").toObject().value("data"), QJsonValue(0));
}

TEST_F(JsonRegistryStore, WritesReachTheFileWhenTheKeyCloses) {
    WriteFile(R"({"A": {"type": "REG_DWORD", "data": 1}})");
    const QByteArray before = ReadFile();
    auto key = Store.OpenKey(true);
    key->WriteInteger("A", 2);
    // The key answers from its own pending writes, while the file keeps its old bytes until Close.
    EXPECT_EQ(key->ReadInteger("A"), 2);
    EXPECT_EQ(ReadFile(), before);
    key->Close();
    EXPECT_EQ(Json().value("A").toObject().value("data"), QJsonValue(2));
    EXPECT_THROW(key->WriteInteger("A", 3), ERegistryException);
}

TEST_F(JsonRegistryStore, DestroyingAKeyKeepsItsWrites) {
    // The temporary key is destroyed at the end of this statement, and its destructor does the
    // save.
    Store.OpenKey(true)->WriteInteger("A", 9);
    EXPECT_EQ(Store.OpenKey(false)->ReadInteger("A"), 9);
}

TEST_F(JsonRegistryStore, OpeningToReadChangesNothing) {
    // Written without blanks and compared byte for byte, so even a rewrite of the same entries in
    // another layout would show.
    WriteFile(R"({"A":{"type":"REG_DWORD","data":1}})");
    Store.OpenKey(false)->ReadInteger("A");
    // Opening with creation allowed must not save either when nothing was written.
    Store.OpenKey(true)->ReadInteger("A");
    EXPECT_EQ(ReadFile(), QByteArray(R"({"A":{"type":"REG_DWORD","data":1}})"));
}

TEST_F(JsonRegistryStore, FailedWriteLeavesThePreviousFileWhole) {
    WriteFile(R"({"A": {"type": "REG_DWORD", "data": 1}})");
    const QByteArray before = ReadFile();
    auto key = Store.OpenKey(true);
    key->WriteInteger("First", 1);
    key->WriteString("Second", std::string(4096, 'x'));
    {
        // The 4096 characters of "Second" cannot fit in 1024 bytes, so the save as a whole fails.
        // The error names "First", the earliest value written, though "Second" is the one that
        // makes the file too long.
        const TFileSizeLimit diskFull(1024);
        try {
            key->Close();
            FAIL() << "close succeeded";
        } catch (const ERegistryException& error) {
            EXPECT_STREQ(error.what(), "Failed to set data for 'First'");
        }
    }
    EXPECT_EQ(ReadFile(), before);
    // The unfinished new file must be gone as well, not just kept from replacing the old one.
    EXPECT_EQ(FolderEntries(), QStringList{"settings.json"});
}

TEST_F(JsonRegistryStore, FailingCreationGivesNoKey) {
    // A plain file takes the name of the topmost folder in the path, so the folders below it
    // cannot be made.
    QFile blocker(QString::fromStdString(PathOf("Morlan")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_EQ(Store.OpenKey(true), nullptr);
}

// A file that is there but cannot be read is not known to be damaged: it stays where it is,
// and the key can be opened neither to read nor to write, so the defaults stay and every write
// reports its failure.
TEST_F(JsonRegistryStore, UnreadableFileIsAKeyThatCannotBeOpenedAndIsLeftAlone) {
    // The three ways differ in what fails: opening the file, reaching it through its folder, or
    // reading it as a file at all.
    enum TUnreadable { urNoReadPermission, urFolderNotSearchable, urFolderInItsPlace };
    const std::string file = Path();
    const std::string folder = KeyFolder().toStdString();
    for (const TUnreadable kind : {urNoReadPermission, urFolderNotSearchable, urFolderInItsPlace}) {
        if (kind == urFolderInItsPlace) {
            QDir().mkpath(QString::fromStdString(file));
        } else {
            WriteFile(R"({"A": {"type": "REG_DWORD", "data": 1}})");
        }
        // Taken before the modes change, since afterwards the test might not be able to read or
        // list them itself.
        const QByteArray before = ReadFile();
        const std::string entriesBefore = AllFolderEntries();
        if (kind == urNoReadPermission) {
            chmod(file.c_str(), 0);
        } else if (kind == urFolderNotSearchable) {
            chmod(folder.c_str(), 0);
        }
        {
            const TFileModesBind modes;
            EXPECT_EQ(Store.OpenKey(false), nullptr) << kind;
            EXPECT_EQ(Store.OpenKey(true), nullptr) << kind;
        }
        // The folder comes first: until it can be searched again, the file inside cannot be
        // reached by its path.
        chmod(folder.c_str(), 0700);
        chmod(file.c_str(), 0600);
        EXPECT_EQ(AllFolderEntries(), entriesBefore) << kind << ": nothing is moved aside";
        EXPECT_EQ(ReadFile(), before) << kind;
        // Frees the path for the next round; a file left here would keep mkpath from making a
        // folder of that name.
        std::filesystem::remove_all(file);
    }
}

// A save killed between writing its temporary file and the rename leaves that file behind;
// the next save clears it away and leaves every other file alone.
TEST_F(JsonRegistryStore, SaveClearsWhatAKilledSaveLeftBehind) {
    WriteFile(R"({"A": {"type": "REG_DWORD", "data": 1}})");
    // Names close to that of a leftover temporary file, which the clearing must not match: a
    // backup, a damaged file kept aside, and the temporary file of another settings file.
    const QStringList others = {"settings.json.backup", "settings.json.corrupt-20250101-080000.000",
                                "other.json.saving-abc123"};
    for (const QString& name : others) {
        QFile file(KeyFolder() + "/" + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // The save runs in a child so that the signal ends that process and not the test run.
    const pid_t saver = fork();
    ASSERT_GE(saver, 0);
    if (saver == 0) {
        // The kernel ends this process with SIGXFSZ in the middle of writing the new file.
        const rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        // An ignored signal stays ignored across fork, and the write would then fail with an error
        // instead of killing the process.
        signal(SIGXFSZ, SIG_DFL);
        // 64 bytes are far fewer than the 4096 characters written below, so the limit strikes
        // during the save.
        const rlimit small{64, 64};
        setrlimit(RLIMIT_FSIZE, &small);
        auto key = Store.OpenKey(true);
        key->WriteString("Long", std::string(4096, 'x'));
        key->Close();
        // Reached only if the save was not killed. It skips the destructors and exit handlers the
        // child shares with the test, such as the removal of the temporary folder.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(saver, &status, 0), saver);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "the save was not killed";
    // The three other files, settings.json and the one leftover make five.
    ASSERT_EQ(FolderEntries().size(), others.size() + 2) << "the killed save left nothing";

    Store.OpenKey(true)->WriteInteger("A", 2);

    QStringList expected = others;
    expected.append("settings.json");
    // Directory listings come sorted by name, so the expected names must be too before they are
    // joined.
    expected.sort();
    EXPECT_EQ(AllFolderEntries(), expected.join(", ").toStdString());
    EXPECT_EQ(Json().value("A").toObject().value("data"), QJsonValue(2));
}

// Adds a parameter, the damaged text, to the fixture above, so each text gets its own test and its
// own folder.
class DamagedSettingsFile : public JsonRegistryStore,
                            public testing::WithParamInterface<const char*> {};

TEST_P(DamagedSettingsFile, CountsAsMissingAndIsKeptAsideBeforeASave) {
    const QByteArray damaged(GetParam());
    WriteFile(damaged);
    // Opening to read reports no key and leaves the damaged bytes in place; they move aside only
    // on the way to a save.
    EXPECT_EQ(Store.OpenKey(false), nullptr);
    EXPECT_EQ(ReadFile(), damaged);

    auto key = Store.OpenKey(true);
    ASSERT_TRUE(key);
    // The key opened for writing starts without entries, even where the damaged text still shows
    // an "A".
    EXPECT_FALSE(key->ValueExists("A"));
    key->WriteInteger("A", 4);
    key->Close();

    EXPECT_EQ(Store.OpenKey(false)->ReadInteger("A"), 4);
    const QStringList aside = FolderEntries().filter("settings.json.corrupt-");
    // Exactly one copy may be set aside, and it must hold the damaged bytes unchanged.
    ASSERT_EQ(aside.size(), 1);
    QFile kept(KeyFolder() + "/" + aside.front());
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), damaged);
}

// Among them are an object cut off before its closing braces, valid JSON whose top level is an
// array, and bytes that are not JSON text.
INSTANTIATE_TEST_SUITE_P(Files, DamagedSettingsFile,
                         testing::Values("", "{\"A\": {\"type\": \"REG_DWORD\", \"data\": 1",
                                         "[1, 2]", "\xff\xfe garbage"));

TEST(JsonRegistryStorePath, FollowsXdgConfigHome) {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // Copied into a string because the pointer from getenv may no longer be valid once setenv
    // changes the variable.
    const std::optional<std::string> savedConfig =
        config != nullptr ? std::optional<std::string>(config) : std::nullopt;
    const char* homeVariable = std::getenv("HOME");
    const std::string home = homeVariable != nullptr ? homeVariable : "";
    const std::string suffix = "/Morlan/Quillon_6/1.0/settings.json";

    setenv("XDG_CONFIG_HOME", "/srv/conf", 1);
    EXPECT_EQ(TJsonRegistryStore::DefaultPath(), "/srv/conf" + suffix);
    setenv("XDG_CONFIG_HOME", "", 1);
    EXPECT_EQ(TJsonRegistryStore::DefaultPath(), home + "/.config" + suffix);
    // A relative path is not used; the result falls back to .config under the home folder, just as
    // when the variable is unset.
    setenv("XDG_CONFIG_HOME", "relative/conf", 1);
    EXPECT_EQ(TJsonRegistryStore::DefaultPath(), home + "/.config" + suffix);
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(TJsonRegistryStore::DefaultPath(), home + "/.config" + suffix);

    // The variable is unset by now, which is already right if it was not set at the start;
    // otherwise later tests in this process need its old value back.
    if (savedConfig) {
        setenv("XDG_CONFIG_HOME", savedConfig->c_str(), 1);
    }
}

}  // namespace
}  // namespace quillon
