/*
 * Connects the panel to the simulated bench: what the panel reads or sets passes through this
 * class to Bench_, its relay, board and operation numbers turned into the bench's own types on the
 * way. The frame's hooks make the panel, switch the poll timer on when it shows and off when it
 * hides, so timed refreshes run only while there is a panel to see.
 */
#include "app/SimulatedBenchTool.h"

#include <QWidget>

namespace quillon {

namespace {

constexpr int kPollTimeMs = 100;

TSimBoard SimBoard(TBenchBoard board) {
    return board == bbADBoard ? sbADBoard : sbRelayBoard;
}

// The same number indexes kDeviceCallNames in OperationName, so the names and the TDeviceCall
// values must keep one order.
TDeviceCall DeviceCall(int32_t operation) {
    return static_cast<TDeviceCall>(operation);
}

}  // namespace

TSimulatedBenchTool::TSimulatedBenchTool(QWidget& window, TSimulatedBench& bench,
                                         TRegistryStore& registry, TUserFeedback& feedback,
                                         const TTimerFactory& makeTimer)
    : Bench_(bench),
      PollTime_(makeTimer(kPollTimeMs, [this] { PollTimeTimer(); })),
      Frame_(window, QKeySequence(Qt::Key_F9), kBenchPanelPlace, registry, feedback, makeTimer,
             {.Make =
                  [this](QWidget& owner) {
                      auto* panel = new TSimulatedBenchPanel(&owner, *this);
                      // A first size only: the frame's place keeper, made after this returns,
                      // replaces it with a stored one.
                      panel->resize(panel->sizeHint());
                      return panel;
                  },
              .Shown =
                  [this] {
                      // Current values at once, not only after the first 100 ms.
                      Panel()->Refresh();
                      PollTime_->SetEnabled(true);
                  },
              .Hidden = [this] { PollTime_->SetEnabled(false); }}) {}

void TSimulatedBenchTool::PollTimeTimer() {
    if (!PollTime_->Enabled()) {
        return;
    }
    Panel()->Refresh();
}

double TSimulatedBenchTool::SupplyV(int32_t relay) const {
    return Bench_.SupplyV(static_cast<size_t>(relay));
}

void TSimulatedBenchTool::SetSupplyV(int32_t relay, double volts) {
    Bench_.SetSupplyV(static_cast<size_t>(relay), volts);
}

bool TSimulatedBenchTool::RelayClosed(int32_t relay) const {
    return Bench_.RelayClosed(static_cast<size_t>(relay));
}

bool TSimulatedBenchTool::BoardPlugged(TBenchBoard board) const {
    return Bench_.BoardPlugged(SimBoard(board));
}

void TSimulatedBenchTool::SetBoardPlugged(TBenchBoard board, bool plugged) {
    Bench_.SetBoardPlugged(SimBoard(board), plugged);
}

int32_t TSimulatedBenchTool::OperationCount() const {
    return static_cast<int32_t>(kDeviceCallCount);
}

std::string TSimulatedBenchTool::OperationName(int32_t operation) const {
    // operation must lie in 0 to OperationCount() - 1, as the index is not checked here.
    return kDeviceCallNames[static_cast<size_t>(operation)];
}

void TSimulatedBenchTool::FailNext(int32_t operation, uint32_t code, uint32_t count) {
    Bench_.FailNext(DeviceCall(operation), code, count);
}

uint32_t TSimulatedBenchTool::FailuresLeft(int32_t operation) const {
    return Bench_.FailuresLeft(DeviceCall(operation));
}

uint32_t TSimulatedBenchTool::FailureCode(int32_t operation) const {
    return Bench_.FailureCode(DeviceCall(operation));
}

}  // namespace quillon
