/*
 * Checks that a tool window's place survives a trip through the registry store under a name prefix
 * such as "Tool". Reading is all or nothing: a missing, mistyped or unreachable value gives no
 * place at all. Writing stores four values in a fixed order beside the others in the key, and
 * throws at the first failure.
 */
#include "model/ToolWindowPlace.h"

#include <gtest/gtest.h>

#include <functional>

#include "tests/common/MemoryRegistryStore.h"

namespace quillon {
namespace {

void StorePlace(TMemoryRegistryStore& store) {
    // The store holds unsigned DWORDs, so -12 is kept as 0xFFFFFFF4 and must come back as -12.
    store.PutInteger("Tool.X", static_cast<uint32_t>(-12));  // left of the primary screen
    store.PutInteger("Tool.Y", 40);
    store.PutInteger("Tool.dX", 300);
    store.PutInteger("Tool.dY", 500);
}

TEST(ToolWindowPlaceTest, StoredPlaceIsReadWithAllFourValues) {
    TMemoryRegistryStore store;
    StorePlace(store);
    const std::optional<TWindowPlace> place = ReadToolWindowPlace(store, "Tool");
    ASSERT_TRUE(place.has_value());
    EXPECT_EQ(place->Left, -12);
    EXPECT_EQ(place->Top, 40);
    EXPECT_EQ(place->ClientWidth, 300);
    EXPECT_EQ(place->ClientHeight, 500);
    EXPECT_EQ(store.OpenKeys, 0);
}

TEST(ToolWindowPlaceTest, IncompleteOrUnreadablePlaceIsNone) {
    // A missing value, two wrong types, a key that does not open and a key that does not exist.
    // Each damage starts from a complete place, so it is the sole cause of the empty result.
    const std::function<void(TMemoryRegistryStore&)> damages[] = {
        [](TMemoryRegistryStore& s) { s.Values.erase("Tool.dY"); },
        [](TMemoryRegistryStore& s) { s.PutString("Tool.X", "12"); },
        [](TMemoryRegistryStore& s) { s.PutFloat("Tool.dX", 300); },
        [](TMemoryRegistryStore& s) { s.OpenFails = true; },
        [](TMemoryRegistryStore& s) {
            s.Values.clear();
            s.KeyExists = false;
        },
    };
    for (size_t n = 0; n < std::size(damages); ++n) {
        SCOPED_TRACE(n);
        TMemoryRegistryStore store;
        StorePlace(store);
        damages[n](store);
        EXPECT_EQ(ReadToolWindowPlace(store, "Tool"), std::nullopt);
        // Matters for the last damage: had the read created the key, it would exist with no values
        // in it.
        EXPECT_FALSE(store.KeyExists && store.Values.empty()) << "no key is made by a read";
    }
}

TEST(ToolWindowPlaceTest, WriteStoresTheFourValuesBesideTheOthers) {
    TMemoryRegistryStore store;
    store.PutInteger("Loc.X", 7);
    // The struct lists width, height, left and top, but the position is written before the size,
    // as the log below shows.
    WriteToolWindowPlace(store, "Tool", TWindowPlace{300, 500, -12, 40});
    EXPECT_EQ(store.WriteLog, (std::vector<std::string>{"Tool.X", "Tool.Y", "Tool.dX", "Tool.dY"}));
    EXPECT_EQ(store.Integer("Tool.X"), -12);
    EXPECT_EQ(store.Integer("Tool.dY"), 500);
    EXPECT_EQ(store.Integer("Loc.X"), 7);
    const std::optional<TWindowPlace> back = ReadToolWindowPlace(store, "Tool");
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->ClientWidth, 300);
    EXPECT_EQ(store.OpenKeys, 0);
}

TEST(ToolWindowPlaceTest, FailedWriteRaisesTheRegistryError) {
    TMemoryRegistryStore unopenable;
    unopenable.OpenFails = true;
    // EXPECT_THROW checks just the type, so the inner catch checks the text and rethrows for the
    // outer check to see.
    EXPECT_THROW(
        {
            try {
                WriteToolWindowPlace(unopenable, "Tool", TWindowPlace{});
            } catch (const ERegistryException& error) {
                EXPECT_STREQ(error.what(), "Failed to set data for 'Tool.X'");
                throw;
            }
        },
        ERegistryException);
    TMemoryRegistryStore failing;
    // The third write is Tool.dX, so the failure comes with the key open and two values written;
    // the key must still be closed.
    failing.FailNthWrite(3);
    EXPECT_THROW(WriteToolWindowPlace(failing, "Tool", TWindowPlace{}), ERegistryException);
    EXPECT_EQ(failing.OpenKeys, 0);
}

}  // namespace
}  // namespace quillon
