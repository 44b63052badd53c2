#include <benchmark/benchmark.h>

#include <string>

#include "model/Settings.h"
#include "platform/linux/JsonRegistryStore.h"
#include "tests/common/ScratchFiles.h"

namespace quillon {
namespace {

// The full save with all eight relays in use (11 + 4 x 8 = 43 values) into the real settings
// file, which exists as it does after the first start.
void FullSettingsSave(benchmark::State& state) {
    const testkit::TScratchFolder folder;
    TJsonRegistryStore store(folder / "Morlan/Quillon_6/1.0/settings.json");
    TTestPlan plan;
    plan.PSMAX = kRelayCount;
    plan.PSCount = kRelayCount;
    plan.CustomerStr = "ACME Power";
    plan.RefNumStr = "REF-000123";
    const TWindowPlace place{785, 513, 100, 80};
    bool saved = SaveAllSettings(store, plan, place);
    for (auto _ : state) {
        plan.SettingsDirty = true;
        saved = SaveAllSettings(store, plan, place) && saved;
    }
    if (!saved) {
        state.SkipWithError("a save failed");
    }
}

BENCHMARK(FullSettingsSave)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);

}  // namespace
}  // namespace quillon

BENCHMARK_MAIN();
