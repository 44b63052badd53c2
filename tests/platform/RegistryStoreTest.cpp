/*
 * Checks which stored types and sizes each typed registry read accepts, and which bytes each write
 * stores. The store is an in-memory fake, so tests can plant raw values that no typed write would
 * produce and look at stored bytes directly. The read rules run from a table of cases, each
 * carrying the read to try as a function; the encoding tests go through an opened key.
 */
#include "platform/RegistryStore.h"

#include <gtest/gtest.h>

#include <functional>

#include "tests/common/MemoryRegistryStore.h"

namespace quillon {
namespace {

using TRead = std::function<void(const TRegistryKey&)>;

const TRead kReadInteger = [](const TRegistryKey& key) { key.ReadInteger("V"); };
const TRead kReadString = [](const TRegistryKey& key) { key.ReadString("V"); };
const TRead kReadFloat = [](const TRegistryKey& key) { key.ReadFloat("V"); };
const TRead kReadBool = [](const TRegistryKey& key) { key.ReadBool("V"); };

// One row of the table: a raw value of Type and Size is planted under "V", then Read is applied to
// it. Label becomes the test's name suffix, so labels must be unique and hold only letters, digits
// and underscores.
struct TReadCase {
    const char* Label;
    TRegDataType Type;
    size_t Size;
    TRead Read;
    bool Succeeds;
};

class RegistryReadRules : public testing::TestWithParam<TReadCase> {};

TEST_P(RegistryReadRules, AcceptOnlyTheirTypeAndSize) {
    const TReadCase& c = GetParam();
    TMemoryRegistryStore store;
    // The filler byte has no meaning of its own, as the cases differ only in type and length.
    store.PutRaw("V", c.Type, std::vector<uint8_t>(c.Size, 0x11));
    const auto key = store.OpenKey(false);
    ASSERT_TRUE(key);
    if (c.Succeeds) {
        EXPECT_NO_THROW(c.Read(*key));
        return;
    }
    // Caught by hand rather than with EXPECT_THROW because the message, which names the value, is
    // checked as well.
    try {
        c.Read(*key);
        FAIL() << "read succeeded";
    } catch (const ERegistryException& error) {
        EXPECT_STREQ(error.what(), "Failed to get data for 'V'");
    }
}

// The failing rows separate the two rules. StringAsFloat has the eight bytes a float needs and
// fails on its type alone; ShortDword and Binary9AsFloat have the right type and fail on length,
// one byte short and one byte over.
INSTANTIATE_TEST_SUITE_P(
    Cases, RegistryReadRules,
    testing::Values(TReadCase{"DwordAsInteger", TRegDataType::rdInteger, 4, kReadInteger, true},
                    TReadCase{"DwordAsBool", TRegDataType::rdInteger, 4, kReadBool, true},
                    TReadCase{"ShortDword", TRegDataType::rdInteger, 3, kReadInteger, false},
                    TReadCase{"BinaryAsInteger", TRegDataType::rdBinary, 4, kReadInteger, false},
                    TReadCase{"StringAsInteger", TRegDataType::rdString, 4, kReadInteger, false},
                    TReadCase{"StringAsBool", TRegDataType::rdString, 4, kReadBool, false},
                    TReadCase{"String", TRegDataType::rdString, 5, kReadString, true},
                    TReadCase{"ExpandString", TRegDataType::rdExpandString, 5, kReadString, true},
                    TReadCase{"DwordAsString", TRegDataType::rdInteger, 4, kReadString, false},
                    TReadCase{"Binary8AsFloat", TRegDataType::rdBinary, 8, kReadFloat, true},
                    TReadCase{"Binary4AsFloat", TRegDataType::rdBinary, 4, kReadFloat, false},
                    TReadCase{"Binary9AsFloat", TRegDataType::rdBinary, 9, kReadFloat, false},
                    TReadCase{"StringAsFloat", TRegDataType::rdString, 8, kReadFloat, false},
                    TReadCase{"UnknownAsInteger", TRegDataType::rdUnknown, 4, kReadInteger, false}),
    [](const testing::TestParamInfo<TReadCase>& info) { return info.param.Label; });

TEST(RegistryKey, AbsentValueFailsToRead) {
    TMemoryRegistryStore store;
    const auto key = store.OpenKey(true);
    EXPECT_FALSE(key->ValueExists("Missing"));
    EXPECT_THROW(key->ReadInteger("Missing"), ERegistryException);
}

// The fake decodes the stored bytes on its own, so this checks the encoding of each type.
TEST(RegistryKey, WritesStoreTheRegistryEncoding) {
    TMemoryRegistryStore store;
    const auto key = store.OpenKey(true);
    key->WriteInteger("Negative", -5);
    key->WriteString("Text", "Bench 7");
    key->WriteFloat("Volts", -12.625);
    // -5 as a 32-bit two's complement number is 0xFFFFFFFB, stored low byte first.
    EXPECT_EQ(store.Values["Negative"].Data, (std::vector<uint8_t>{0xFB, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(store.Values["Text"].Type, TRegDataType::rdString);
    EXPECT_EQ(store.String("Text"), "Bench 7");
    // -12.625 is 0xC029400000000000, stored low byte first.
    EXPECT_EQ(store.Values["Volts"].Data, (std::vector<uint8_t>{0, 0, 0, 0, 0, 0x40, 0x29, 0xC0}));
    EXPECT_EQ(key->ReadInteger("Negative"), -5);
    EXPECT_EQ(key->ReadFloat("Volts"), -12.625);
}

TEST(RegistryKey, BoolIsAnyNonzeroDword) {
    TMemoryRegistryStore store;
    store.PutInteger("Zero", 0);
    // Only the top bit is set, so a test of the low byte, or of a signed value above zero, would
    // wrongly give false.
    store.PutInteger("High", 0x80000000u);
    const auto key = store.OpenKey(false);
    EXPECT_FALSE(key->ReadBool("Zero"));
    EXPECT_TRUE(key->ReadBool("High"));
}

}  // namespace
}  // namespace quillon
