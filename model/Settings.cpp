#include "model/Settings.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <type_traits>

#include "support/TheseUtils.h"

namespace quillon {

namespace {

constexpr int32_t kLowestRelayCount = 1;

// Relays the loops may touch, whatever a damaged count says.
int32_t RelaysInUse(const TTestPlan& plan) {
    return std::clamp(plan.PSCount, 0, kRelayCount);
}

template <typename T>
T ReadAs(const TRegistryKey& key, const std::string& name) {
    if constexpr (std::is_same_v<T, int32_t>) {
        return key.ReadInteger(name);
    } else if constexpr (std::is_same_v<T, double>) {
        return key.ReadFloat(name);
    } else {
        return key.ReadString(name);
    }
}

// Reads a value when it is present. False means it is present but unreadable, which ends
// the load; the window is never called in here, so its own errors are not swallowed.
template <typename T>
bool ReadIfPresent(const TRegistryKey& key, const std::string& name, T& value) {
    try {
        if (key.ValueExists(name)) {
            const T read = ReadAs<T>(key, name);
            // A voltage that is not a finite number would switch its check off: such a value
            // counts as absent.
            if constexpr (std::is_same_v<T, double>) {
                if (!std::isfinite(read)) {
                    return true;
                }
            }
            value = read;
        }
        return true;
    } catch (const ERegistryException&) {
        return false;
    }
}

// The view setting, or the older Boolean form of it when it is absent.
bool ReadViewCycles(const TRegistryKey& key, int32_t& viewCycles) {
    try {
        if (key.ValueExists("ViewCycles")) {
            viewCycles = key.ReadInteger("ViewCycles");
        } else if (key.ValueExists("bViewRepeat")) {
            viewCycles = key.ReadBool("bViewRepeat") ? 2 : 1;
        }
        return true;
    } catch (const ERegistryException&) {
        return false;
    }
}

// A window value goes to the window only when it is present.
template <typename TSet>
bool ReadWindowValue(const TRegistryKey& key, const std::string& name, TSet set) {
    const bool present = key.ValueExists(name);
    int32_t value = 0;
    if (!ReadIfPresent(key, name, value)) {
        return false;
    }
    if (present) {
        set(value);
    }
    return true;
}

bool ReadRelay(const TRegistryKey& key, TPData& relay) {
    return ReadIfPresent(key, relay.Name + ".On", relay.On) &&
           ReadIfPresent(key, relay.Name + ".Off", relay.Off) &&
           ReadIfPresent(key, relay.Name + ".TarV", relay.TarV) &&
           ReadIfPresent(key, relay.Name + ".TolV", relay.TolV);
}

// The steps of the load in their order; returns at the first unreadable value.
void LoadFromKey(const TRegistryKey& key, TTestPlan& plan, TSettingsWindow& window) {
    if (!ReadIfPresent(key, "RepeatCycleSecs", plan.RepeatCycleSecs) ||
        !ReadIfPresent(key, "CountdownTotalSecs", plan.CountdownTotalSecs) ||
        !ReadViewCycles(key, plan.ViewCycles)) {
        return;
    }
    plan.ViewCycles = std::max(plan.ViewCycles, 1);
    if (!ReadIfPresent(key, "LogDivisor", plan.LogDivisor) ||
        !ReadIfPresent(key, "CustomerStr", plan.CustomerStr) ||
        !ReadIfPresent(key, "RefNumStr", plan.RefNumStr) ||
        !ReadIfPresent(key, "PSCount", plan.PSCount)) {
        return;
    }
    plan.PSCount = std::clamp(plan.PSCount, kLowestRelayCount, std::max(plan.PSMAX, 1));
    window.SetRelaysText(std::to_string(plan.PSCount));
    // The change handler of RelaysEdit may have changed PSCount: read it afresh.
    for (int32_t i = 0; i < RelaysInUse(plan); ++i) {
        if (!ReadRelay(key, plan.Plan[i])) {
            return;
        }
    }
    if (!ReadWindowValue(key, "Loc.dX", [&](int32_t v) { window.SetClientWidth(v); }) ||
        !ReadWindowValue(key, "Loc.dY", [&](int32_t v) { window.SetClientHeight(v); }) ||
        !ReadWindowValue(key, "Loc.X", [&](int32_t v) { window.SetLeft(v); }) ||
        !ReadWindowValue(key, "Loc.Y", [&](int32_t v) { window.SetTop(v); })) {
        return;
    }
    ReadIfPresent(key, "ADTareV", plan.ADTareV);
}

void WriteAll(TRegistryKey& key, const TTestPlan& plan, const TWindowPlace& place) {
    key.WriteInteger("ViewCycles", plan.ViewCycles);
    key.WriteInteger("RepeatCycleSecs", plan.RepeatCycleSecs);
    key.WriteInteger("CountdownTotalSecs", plan.CountdownTotalSecs);
    key.WriteInteger("LogDivisor", plan.LogDivisor);
    key.WriteString("CustomerStr", plan.CustomerStr);
    key.WriteString("RefNumStr", plan.RefNumStr);
    key.WriteInteger("PSCount", plan.PSCount);
    for (int32_t i = 0; i < RelaysInUse(plan); ++i) {
        const TPData& relay = plan.Plan[i];
        key.WriteInteger(relay.Name + ".On", relay.On);
        key.WriteInteger(relay.Name + ".Off", relay.Off);
        key.WriteFloat(relay.Name + ".TarV", relay.TarV);
        key.WriteFloat(relay.Name + ".TolV", relay.TolV);
    }
    key.WriteInteger("Loc.dX", place.ClientWidth);
    key.WriteInteger("Loc.dY", place.ClientHeight);
    key.WriteInteger("Loc.X", place.Left);
    key.WriteInteger("Loc.Y", place.Top);
}

// Takes what a save writes without storing it anywhere, to compare with what a key holds.
class TGatheredValues final : public TRegistryKey {
  public:
    bool ValueExists(const std::string& name) const override { return Values.contains(name); }
    std::optional<TRegistryValue> GetValue(const std::string& name) const override {
        const auto found = Values.find(name);
        return found != Values.end() ? std::optional(found->second) : std::nullopt;
    }
    void PutValue(const std::string& name, const TRegistryValue& value) override {
        Values[name] = value;
    }
    void Close() override {}

    std::map<std::string, TRegistryValue> Values;
};

// Whether the stored key holds, type and bytes, every value that write would put there.
bool HoldsAlready(TRegistryStore& store, const std::function<void(TRegistryKey&)>& write) {
    TGatheredValues wanted;
    write(wanted);
    const std::unique_ptr<TRegistryKey> key = store.OpenKey(false);
    if (!key) {
        return false;
    }
    try {
        return std::all_of(wanted.Values.begin(), wanted.Values.end(), [&key](const auto& value) {
            return key->GetValue(value.first) == value.second;
        });
    } catch (const ERegistryException&) {
        return false;
    }
}

// Opens the key for a write; a key that cannot be opened fails the write like the registry.
std::unique_ptr<TRegistryKey> OpenForWrite(TRegistryStore& store, const std::string& name) {
    std::unique_ptr<TRegistryKey> key = store.OpenKey(true);
    if (!key) {
        throw SetDataError(name);
    }
    return key;
}

}  // namespace

void ApplyIniSettings(const std::vector<TIniEntry>& entries, TTestPlan& plan) {
    for (const TIniEntry& entry : entries) {
        int32_t value = 0;
        if (entry.Section == "GENERAL" && entry.Key == "PSMAX" &&
            StrictStrToInt(entry.Value, value)) {
            plan.PSMAX = std::clamp(value, kLowestRelayCount, kRelayCount);
            plan.PSCount = plan.PSMAX;
        }
    }
}

void LoadRegistrySettings(TRegistryStore& store, TTestPlan& plan, TSettingsWindow& window) {
    const std::unique_ptr<TRegistryKey> key = store.OpenKey(false);
    if (key) {
        LoadFromKey(*key, plan, window);
    }
}

bool SaveAllSettings(TRegistryStore& store, TTestPlan& plan, const TWindowPlace& place) {
    try {
        const std::unique_ptr<TRegistryKey> key = OpenForWrite(store, "ViewCycles");
        WriteAll(*key, plan, place);
        key->Close();
    } catch (const ERegistryException&) {
        return false;
    }
    plan.SettingsDirty = false;
    return true;
}

bool AllSettingsStored(TRegistryStore& store, const TTestPlan& plan, const TWindowPlace& place) {
    return HoldsAlready(store, [&](TRegistryKey& key) { WriteAll(key, plan, place); });
}

bool ViewCyclesStored(TRegistryStore& store, int32_t viewCycles) {
    return HoldsAlready(
        store, [viewCycles](TRegistryKey& key) { key.WriteInteger("ViewCycles", viewCycles); });
}

void WriteViewCycles(TRegistryStore& store, int32_t viewCycles) {
    const std::unique_ptr<TRegistryKey> key = OpenForWrite(store, "ViewCycles");
    key->WriteInteger("ViewCycles", viewCycles);
    key->Close();
}

void WriteADTareV(TRegistryStore& store, double tareV) {
    const std::unique_ptr<TRegistryKey> key = OpenForWrite(store, "ADTareV");
    key->WriteFloat("ADTareV", tareV);
    key->Close();
}

}  // namespace quillon
