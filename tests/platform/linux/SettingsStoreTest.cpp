/*
 * Checks that settings written through the store from MakeSettingsStore land in a JSON file below
 * XDG_CONFIG_HOME. The test points that variable at a scratch folder before it makes the store,
 * writes one value, and reads it back through a separate TJsonRegistryStore opened on the expected
 * path.
 */
#include "platform/SettingsStore.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "platform/linux/JsonRegistryStore.h"
#include "tests/common/ScratchFiles.h"

namespace quillon {
namespace {

TEST(SettingsStore, IsTheJsonFileUnderTheUsersConfigurationFolder) {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // Copied into a string because a later setenv may spoil the text getenv points at.
    const std::optional<std::string> saved =
        config != nullptr ? std::optional<std::string>(config) : std::nullopt;
    testkit::TScratchFolder folder;
    setenv("XDG_CONFIG_HOME", folder.Path().c_str(), 1);

    const std::unique_ptr<TRegistryStore> store = MakeSettingsStore();
    ASSERT_NE(store, nullptr);
    {
        const std::unique_ptr<TRegistryKey> key = store->OpenKey(true);
        ASSERT_NE(key, nullptr);
        key->WriteInteger("PSCount", 4);
        key->Close();
    }
    TJsonRegistryStore file(folder / "Morlan/Quillon_6/1.0/settings.json");
    const std::unique_ptr<TRegistryKey> key = file.OpenKey(false);
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->ReadInteger("PSCount"), 4);

    if (saved) {
        setenv("XDG_CONFIG_HOME", saved->c_str(), 1);
    } else {
        unsetenv("XDG_CONFIG_HOME");
    }
}

}  // namespace
}  // namespace quillon
