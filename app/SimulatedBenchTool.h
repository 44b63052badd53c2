#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/ToolWindowFrame.h"
#include "hardware/simulator/SimulatedBench.h"
#include "platform/RegistryStore.h"
#include "platform/Timer.h"
#include "platform/UserFeedback.h"
#include "ui/SimulatedBenchLink.h"
#include "ui/SimulatedBenchPanel.h"

class QWidget;

namespace quillon {

// Where the panel's place is stored, beside the main window's values.
inline constexpr const char* kBenchPanelPlace = "SimBench";

// The "Simulated bench" panel of the main window, for while the built-in bench is the device
// library: F9 in the window opens it. It talks to the bench through the panel's link, polls
// the relays while it shows, and its place is kept in the settings store.
class TSimulatedBenchTool final : private TSimulatedBenchLink {
  public:
    // window, bench, registry and feedback must outlive the tool.
    TSimulatedBenchTool(QWidget& window, TSimulatedBench& bench, TRegistryStore& registry,
                        TUserFeedback& feedback, const TTimerFactory& makeTimer);
    TSimulatedBenchTool(const TSimulatedBenchTool&) = delete;
    TSimulatedBenchTool& operator=(const TSimulatedBenchTool&) = delete;

    // Shows the panel, made at the first call at its stored place, and brings it to the front.
    void Open() { Frame_.Open(); }
    // None until the first Open.
    TSimulatedBenchPanel* Panel() const {
        return static_cast<TSimulatedBenchPanel*>(Frame_.Tool());
    }

  private:
    void PollTimeTimer();

    // TSimulatedBenchLink
    double SupplyV(int32_t relay) const override;
    void SetSupplyV(int32_t relay, double volts) override;
    double NoiseV() const override { return Bench_.NoiseV(); }
    void SetNoiseV(double volts) override { Bench_.SetNoiseV(volts); }
    double OffsetV() const override { return Bench_.OffsetV(); }
    void SetOffsetV(double volts) override { Bench_.SetOffsetV(volts); }
    bool RelayClosed(int32_t relay) const override;
    bool BoardPlugged(TBenchBoard board) const override;
    void SetBoardPlugged(TBenchBoard board, bool plugged) override;
    int32_t OperationCount() const override;
    std::string OperationName(int32_t operation) const override;
    void FailNext(int32_t operation, uint32_t code, uint32_t count) override;
    uint32_t FailuresLeft(int32_t operation) const override;
    uint32_t FailureCode(int32_t operation) const override;
    uint32_t CallDelayMs() const override { return Bench_.CallDelayMs(); }
    void SetCallDelayMs(uint32_t ms) override { Bench_.SetCallDelayMs(ms); }

    TSimulatedBench& Bench_;
    std::unique_ptr<TTimer> PollTime_;  // while the panel shows
    // Last: gone first, with the panel, before what its hooks use.
    TToolWindowFrame Frame_;
};

}  // namespace quillon
