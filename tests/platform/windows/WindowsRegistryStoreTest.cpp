/*
 * Tests the registry store against the real registry. Values go in through one key object and come
 * out through another, while raw registry calls show how they were stored or plant what other
 * programs might leave. Two stores share one path: Store works on the machine's key, and
 * StandardUser reads that key until its first open for writing, which gives the user a key of his
 * own. Most tests write below HKEY_LOCAL_MACHINE, so the process needs the rights for that.
 */
#include "platform/windows/WindowsRegistryStore.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <bit>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace quillon {
namespace {

const std::string kParent = "Software\\Morlan";
const std::string kTests = "Quillon_6 tests";

// A key of this test's own in both hives, under the machine's 32-bit view as the program's
// key is, removed afterwards.
class WindowsRegistryStoreTest : public testing::Test {
  protected:
    // GoogleTest calls this even after a failed ASSERT, so the keys go away then too. A hive whose
    // parent key cannot be opened is passed over.
    void TearDown() override {
        for (HKEY hive : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
            HKEY parent = nullptr;
            if (RegOpenKeyExA(hive, kParent.c_str(), 0, KEY_ALL_ACCESS | KEY_WOW64_32KEY,
                              &parent) == ERROR_SUCCESS) {
                // Takes the whole tests key with everything below it, not just this test's Path;
                // the parent stays.
                RegDeleteTreeA(parent, kTests.c_str());
                RegCloseKey(parent);
            }
        }
    }

    // The key as another program sees it, through the given view.
    HKEY Raw(HKEY hive, REGSAM view = KEY_WOW64_32KEY, const std::string& path = "") const {
        // Stays null when the key cannot be opened. A key that was opened is the caller's to
        // close.
        HKEY key = nullptr;
        // An empty path stands for the test's own key, since a default argument cannot name a
        // member.
        const std::string where = path.empty() ? Path : path;
        RegOpenKeyExA(hive, where.c_str(), 0, KEY_ALL_ACCESS | view, &key);
        return key;
    }

    // Goes by an open with full rights, so a key that is there but refuses them counts as missing.
    bool Exists(HKEY hive) const {
        const HKEY key = Raw(hive);
        if (key != nullptr) {
            RegCloseKey(key);
        }
        return key != nullptr;
    }

    // The process id and the test's name keep runs and tests apart, as in
    // Software\Morlan\Quillon_6 tests\1234\ALoadNeverCreatesTheKey. Must stay above the two
    // stores, which are built from it.
    const std::string Path = kParent + "\\" + kTests + "\\" +
                             std::to_string(GetCurrentProcessId()) + "\\" +
                             testing::UnitTest::GetInstance()->current_test_info()->name();
    TWindowsRegistryStore Store{Path, false};
    // True makes this store act as for a standard user, though the same process can write the
    // machine's key through Store.
    TWindowsRegistryStore StandardUser{Path, true};
};

// Gives the failure's text so that a test can compare it whole. Exceptions of other types pass
// through and fail the test.
std::string FailureOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const ERegistryException& error) {
        return error.what();
    }
    return "no failure";
}

TEST_F(WindowsRegistryStoreTest, EveryKindOfValueComesBackAsWritten) {
    const std::vector<uint8_t> bytes = {0x00, 0xFF, 0x10};
    {
        const std::unique_ptr<TRegistryKey> key = Store.OpenKey(true);
        ASSERT_NE(key, nullptr);
        key->WriteInteger("ViewCycles", -7);
        key->WriteString("CustomerStr", "Prüf \"4\"");
        key->WriteString("RefNumStr", "");
        key->WriteFloat("PS1.TarV", 0.1);
        // PutValue takes the type and the bare bytes, here without a terminating zero.
        key->PutValue("Folder", {TRegDataType::rdExpandString, {'%', 'T', 'E', 'M', 'P', '%'}});
        key->PutValue("Raw", {TRegDataType::rdBinary, bytes});
        key->Close();
    }
    const std::unique_ptr<TRegistryKey> key = Store.OpenKey(false);
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->ReadInteger("ViewCycles"), -7);
    EXPECT_EQ(key->ReadString("CustomerStr"), "Prüf \"4\"");
    EXPECT_EQ(key->ReadString("RefNumStr"), "");
    // Compares the bits, because 0.1 has no exact binary form and a value rounded on its way
    // through text must not pass.
    EXPECT_EQ(std::bit_cast<uint64_t>(key->ReadFloat("PS1.TarV")), std::bit_cast<uint64_t>(0.1));
    EXPECT_EQ(key->ReadString("Folder"), "%TEMP%") << "never expanded";
    EXPECT_EQ(key->GetValue("Folder")->Type, TRegDataType::rdExpandString);
    EXPECT_EQ(key->GetValue("Raw"), (TRegistryValue{TRegDataType::rdBinary, bytes}));
    EXPECT_TRUE(key->ValueExists("Raw"));
    EXPECT_FALSE(key->ValueExists("PSCount"));
    EXPECT_EQ(key->GetValue("PSCount"), std::nullopt);
}

// What the original program and regedit see: the registry's own types, a string with its
// terminating zero, in the 32-bit view of the machine's software key.
TEST_F(WindowsRegistryStoreTest, ValuesAreStoredAsTheRegistrysTypesInThe32BitView) {
    {
        const std::unique_ptr<TRegistryKey> key = Store.OpenKey(true);
        ASSERT_NE(key, nullptr);
        key->WriteInteger("PSCount", 6);
        key->WriteString("CustomerStr", "ACME");
        key->WriteFloat("ADTareV", 0.5);
    }
    // On 64-bit Windows the 32-bit view of the machine's software key lies under Wow6432Node. The
    // substr drops Software\Morlan and its backslash, 16 characters, and so starts at the tests
    // key.
    const std::string redirected =
        "Software\\Wow6432Node\\Morlan\\" + Path.substr(kParent.size() + 1);
    const HKEY raw = Raw(HKEY_LOCAL_MACHINE, KEY_WOW64_64KEY, redirected);
    ASSERT_NE(raw, nullptr) << "not under Wow6432Node";
    // The explicit lengths keep zero bytes at which a plain literal would end. The low byte comes
    // first: 6 is 06 00 00 00, and 0.5, whose bits are 3FE0000000000000, is six zeros, then E0 and
    // 3F.
    const struct {
        const char* name;
        DWORD type;
        std::string data;
    } cases[] = {{"PSCount", REG_DWORD, std::string("\x06\0\0\0", 4)},
                 {"CustomerStr", REG_SZ, std::string("ACME\0", 5)},
                 {"ADTareV", REG_BINARY, std::string("\0\0\0\0\0\0\xE0\x3F", 8)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DWORD type = REG_NONE;
        char data[16] = {};
        // Goes in as the room in data and comes back as the bytes stored, so it starts afresh for
        // each value.
        DWORD size = sizeof data;
        ASSERT_EQ(
            RegQueryValueExA(raw, c.name, nullptr, &type, reinterpret_cast<BYTE*>(data), &size),
            ERROR_SUCCESS);
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(std::string(data, size), c.data);
    }
    RegCloseKey(raw);
}

TEST_F(WindowsRegistryStoreTest, ValuesOfOtherWritersReadByTheirType) {
    // The key object goes at once; it is opened only so that the key exists for the raw calls.
    ASSERT_NE(Store.OpenKey(true), nullptr);
    const HKEY raw = Raw(HKEY_LOCAL_MACHINE);
    ASSERT_NE(raw, nullptr);
    const auto put = [raw](const char* name, DWORD type, const std::string& data) {
        RegSetValueExA(raw, name, 0, type, reinterpret_cast<const BYTE*>(data.data()),
                       static_cast<DWORD>(data.size()));
    };
    // The length 8 counts seven characters and the terminating zero.
    put("Terminated", REG_SZ, std::string("Bench 4\0", 8));
    // Stored without its zero, which the registry allows. A reader that dropped the last byte
    // regardless would lose the 5.
    put("Unterminated", REG_SZ, "Bench 5");
    put("Expandable", REG_EXPAND_SZ, std::string("%PATH%\0", 7));
    // A type with no counterpart in TRegDataType, so it must read as rdUnknown and not pass for an
    // integer.
    put("Wide", REG_QWORD, std::string(8, '\x01'));
    // The right type for a floating-point value but four bytes where a double needs eight, so the
    // size has to be checked as well.
    put("Short", REG_BINARY, "abcd");
    RegCloseKey(raw);

    const std::unique_ptr<TRegistryKey> key = Store.OpenKey(false);
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->ReadString("Terminated"), "Bench 4");
    EXPECT_EQ(key->ReadString("Unterminated"), "Bench 5");
    EXPECT_EQ(key->ReadString("Expandable"), "%PATH%");
    EXPECT_EQ(key->GetValue("Wide")->Type, TRegDataType::rdUnknown);
    EXPECT_EQ(FailureOf([&] { key->ReadInteger("Wide"); }), "Failed to get data for 'Wide'");
    EXPECT_EQ(FailureOf([&] { key->ReadFloat("Short"); }), "Failed to get data for 'Short'");
    EXPECT_EQ(FailureOf([&] { key->ReadInteger("Terminated"); }),
              "Failed to get data for 'Terminated'");
    EXPECT_EQ(FailureOf([&] { key->ReadString("Absent"); }), "Failed to get data for 'Absent'");
}

TEST_F(WindowsRegistryStoreTest, ValuesThatCannotBeStoredFailWithTheirName) {
    const std::unique_ptr<TRegistryKey> key = Store.OpenKey(true);
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(FailureOf([&] {
                  // An unknown type has no registry type under which it could be stored.
                  key->PutValue("Odd", {TRegDataType::rdUnknown, {1}});
              }),
              "Failed to set data for 'Odd'");
    EXPECT_EQ(FailureOf([&] {
                  // An integer takes four bytes, so two are refused.
                  key->PutValue("Loc.X", {TRegDataType::rdInteger, {1, 2}});
              }),
              "Failed to set data for 'Loc.X'");
    key->Close();
    EXPECT_EQ(FailureOf([&] { key->WriteInteger("Loc.Y", 1); }), "Failed to set data for 'Loc.Y'")
        << "a closed key takes no more writes";
}

TEST_F(WindowsRegistryStoreTest, ALoadNeverCreatesTheKey) {
    EXPECT_EQ(Store.OpenKey(false), nullptr);
    EXPECT_EQ(StandardUser.OpenKey(false), nullptr);
    // Both hives are looked at, since the second store could have made a key in the user's.
    EXPECT_FALSE(Exists(HKEY_LOCAL_MACHINE));
    EXPECT_FALSE(Exists(HKEY_CURRENT_USER));
}

// Refused full rights on the machine's key, a standard user reads it until his first write,
// which makes his own key from its values; from then on his key alone counts.
TEST_F(WindowsRegistryStoreTest, AStandardUserTakesOverTheMachinesValuesOnce) {
    {
        const std::unique_ptr<TRegistryKey> machine = Store.OpenKey(true);
        ASSERT_NE(machine, nullptr);
        machine->WriteInteger("PSCount", 6);
        machine->WriteString("CustomerStr", "ACME");
    }
    {
        // With no key of the user's own, this open gives the machine's values and takes no writes.
        const std::unique_ptr<TRegistryKey> readOnly = StandardUser.OpenKey(false);
        ASSERT_NE(readOnly, nullptr);
        EXPECT_EQ(readOnly->ReadInteger("PSCount"), 6);
        EXPECT_EQ(FailureOf([&] { readOnly->WriteInteger("PSCount", 3); }),
                  "Failed to set data for 'PSCount'");
    }
    EXPECT_FALSE(Exists(HKEY_CURRENT_USER));

    {
        const std::unique_ptr<TRegistryKey> own = StandardUser.OpenKey(true);
        ASSERT_NE(own, nullptr);
        // Read before anything is written, which shows that the open itself copied the machine's
        // values.
        EXPECT_EQ(own->ReadString("CustomerStr"), "ACME");
        own->WriteInteger("PSCount", 3);
    }
    // Comes after the copy was made, so the user must go on seeing ACME.
    Store.OpenKey(true)->WriteString("CustomerStr", "changed on the machine");
    const std::unique_ptr<TRegistryKey> later = StandardUser.OpenKey(false);
    ASSERT_NE(later, nullptr);
    EXPECT_EQ(later->ReadInteger("PSCount"), 3);
    EXPECT_EQ(later->ReadString("CustomerStr"), "ACME");
    // The user's 3 went to his own key, so the machine's must still hold 6.
    EXPECT_EQ(Store.OpenKey(false)->ReadInteger("PSCount"), 6) << "the machine's key untouched";
    EXPECT_TRUE(Exists(HKEY_CURRENT_USER));
}

TEST_F(WindowsRegistryStoreTest, AStandardUserWithoutAMachineKeyStartsAnEmptyOne) {
    // Neither hive has the key yet, so there is nothing to read and the result is null.
    EXPECT_EQ(StandardUser.OpenKey(false), nullptr);
    {
        const std::unique_ptr<TRegistryKey> own = StandardUser.OpenKey(true);
        ASSERT_NE(own, nullptr);
        EXPECT_FALSE(own->ValueExists("PSCount"));
        own->WriteInteger("PSCount", 2);
    }
    // The new key lies in the user's hive alone.
    EXPECT_FALSE(Exists(HKEY_LOCAL_MACHINE));
    const std::unique_ptr<TRegistryKey> later = StandardUser.OpenKey(false);
    ASSERT_NE(later, nullptr);
    EXPECT_EQ(later->ReadInteger("PSCount"), 2);
}

}  // namespace
}  // namespace quillon
