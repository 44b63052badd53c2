#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/TestPlan.h"
#include "platform/IniFile.h"
#include "platform/RegistryStore.h"

namespace quillon {

// The optional INI file, taken from the working folder.
constexpr const char* kIniFileName = "Quillon_6.ini";

// What the registry load tells the window while it runs.
class TSettingsWindow {
  public:
    virtual ~TSettingsWindow() = default;
    // Sets the text of RelaysEdit, which runs its change handler; that may change the plan.
    virtual void SetRelaysText(const std::string& text) = 0;
    virtual void SetClientWidth(int32_t width) = 0;
    virtual void SetClientHeight(int32_t height) = 0;
    virtual void SetLeft(int32_t left) = 0;
    virtual void SetTop(int32_t top) = 0;
};

// The window's size and place as the full save stores them.
struct TWindowPlace {
    int32_t ClientWidth = 0;
    int32_t ClientHeight = 0;
    int32_t Left = 0;
    int32_t Top = 0;
};

// PSMAX in section GENERAL: limited to 1..8, it sets PSMAX and PSCount; a value that is not
// a whole number is passed over. Later lines override earlier ones.
void ApplyIniSettings(const std::vector<TIniEntry>& entries, TTestPlan& plan);

// Reads the stored settings when the key exists (it is never created here). A value that is
// absent keeps what the plan had, as does a real that is not a finite number; a value that
// cannot be read ends the load there, silently.
void LoadRegistrySettings(TRegistryStore& store, TTestPlan& plan, TSettingsWindow& window);

// Writes all settings, relays below PSCount only, and clears SettingsDirty. The first failure
// ends it with false and SettingsDirty still set; what was written before stays written.
bool SaveAllSettings(TRegistryStore& store, TTestPlan& plan, const TWindowPlace& place);

// Whether the key already holds every value SaveAllSettings would write, each as it would
// write it; a key that is missing or cannot be read holds nothing.
bool AllSettingsStored(TRegistryStore& store, const TTestPlan& plan, const TWindowPlace& place);
// Whether the key already holds this ViewCycles, as WriteViewCycles would write it.
bool ViewCyclesStored(TRegistryStore& store, int32_t viewCycles);

// Single writes outside the full save; a failure raises ERegistryException.
void WriteViewCycles(TRegistryStore& store, int32_t viewCycles);
void WriteADTareV(TRegistryStore& store, double tareV);

}  // namespace quillon
