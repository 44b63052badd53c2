/*
 * Runs the panel that operates the simulated bench from within the window. F9 opens it; it is
 * built on first use and then kept. Its show and hide events switch a timer that refreshes it from
 * the bench while it is visible. The remaining methods pass the panel's reads and changes on to
 * the bench, converting relay, board and operation numbers to the bench's own types.
 */
#include "app/SimulatedBenchTool.h"

#include <QEvent>
#include <QShortcut>
#include <QWidget>

#include "app/EventHooks.h"

namespace quillon {

namespace {

constexpr int kPollTimeMs = 100;

// A board other than bbADBoard maps to the relay board, so a new board kind needs a case here.
TSimBoard SimBoard(TBenchBoard board) {
    return board == bbADBoard ? sbADBoard : sbRelayBoard;
}

TDeviceCall DeviceCall(int32_t operation) {
    return static_cast<TDeviceCall>(operation);
}

}  // namespace

TSimulatedBenchTool::TSimulatedBenchTool(QWidget& window, TSimulatedBench& bench,
                                         TRegistryStore& registry, TUserFeedback& feedback,
                                         const TTimerFactory& makeTimer)
    : Window_(window),
      Bench_(bench),
      Registry_(registry),
      Feedback_(feedback),
      MakeTimer_(makeTimer),
      PollTime_(makeTimer(kPollTimeMs, [this] { PollTimeTimer(); })),
      OpenKey_(new QShortcut(QKeySequence(Qt::Key_F9), &window)) {
    QObject::connect(OpenKey_, &QShortcut::activated, OpenKey_, [this] { Open(); });
}

TSimulatedBenchTool::~TSimulatedBenchTool() {
    // Unwatched first: a panel going away is no panel hidden by the operator.
    PlaceKeeper_.reset();
    PanelWatch_.reset();
    // Null when the panel was never opened, and deleting null does nothing.
    delete Panel_.data();
    delete OpenKey_.data();
}

// Later calls bring back the same panel, with whatever state it held when hidden.
void TSimulatedBenchTool::Open() {
    if (!Panel_) {
        MakePanel();
    }
    Panel_->show();
    Panel_->raise();
    Panel_->activateWindow();
}

void TSimulatedBenchTool::MakePanel() {
    Panel_ = new TSimulatedBenchPanel(&Window_, *this);
    Panel_->resize(Panel_->sizeHint());
    PlaceKeeper_ = std::make_unique<TToolWindowKeeper>(Window_, *Panel_, Registry_, Feedback_,
                                                       kBenchPanelPlace, MakeTimer_);
    // Attached before Open shows the panel, so the first Show event already refreshes it and
    // starts the polling.
    PanelWatch_ = std::make_unique<TEventHook>(Panel_, [this](QEvent* event) {
        PanelEvent(event->type());
        return false;
    });
}

void TSimulatedBenchTool::PanelEvent(int type) {
    switch (type) {
        case QEvent::Show:
            // Refreshed at once, as the first tick comes a poll interval of 100 ms later.
            Panel_->Refresh();
            PollTime_->SetEnabled(true);
            break;
        case QEvent::Hide:
            PollTime_->SetEnabled(false);
            break;
        default:
            break;
    }
}

void TSimulatedBenchTool::PollTimeTimer() {
    // A tick that still arrives after the panel was hidden is ignored.
    if (!PollTime_->Enabled()) {
        return;
    }
    Panel_->Refresh();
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
    // The number serves both as an index into the names and, through DeviceCall, as the
    // enumeration's value, so the two must keep the same order. It must lie from 0 to
    // OperationCount() - 1; there is no range check here.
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
