#include "app/SimulatedBenchTool.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QShortcut>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <optional>

#include "app/EventHooks.h"
#include "model/ToolWindowPlace.h"
#include "ui/ToolWindowPlacement.h"

namespace quillon {

namespace {

constexpr int kPollTimeMs = 100;
constexpr int kPlaceTimeMs = 500;  // a move is stored once the panel has stood still this long
// A stored place counts when this point of its title bar is on a screen.
constexpr int kTitleGrip = 16;
constexpr int kLargestSide = 16384;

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
      PollTime_(makeTimer(kPollTimeMs, [this] { PollTimeTimer(); })),
      PlaceTime_(makeTimer(kPlaceTimeMs, [this] { PlaceTimeTimer(); })),
      OpenKey_(new QShortcut(QKeySequence(Qt::Key_F9), &window)) {
    QObject::connect(OpenKey_, &QShortcut::activated, OpenKey_, [this] { Open(); });
}

TSimulatedBenchTool::~TSimulatedBenchTool() {
    // Unwatched first: a panel going away is no panel hidden by the operator.
    PanelWatch_.reset();
    delete Panel_.data();
    delete OpenKey_.data();
}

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
    const std::optional<TWindowPlace> stored = ReadToolWindowPlace(Registry_, kBenchPanelPlace);
    if (stored) {
        Panel_->resize(std::clamp(stored->ClientWidth, 1, kLargestSide),
                       std::clamp(stored->ClientHeight, 1, kLargestSide));
    } else {
        Panel_->resize(Panel_->sizeHint());
    }
    const QScreen* screen =
        stored
            ? QGuiApplication::screenAt(QPoint(stored->Left + kTitleGrip, stored->Top + kTitleGrip))
            : nullptr;
    if (screen != nullptr) {
        // Where it was left, all of it on that screen, though the screen may have shrunk since.
        Panel_->move(PullOntoScreen(QPoint(stored->Left, stored->Top), Panel_->size(),
                                    screen->availableGeometry()));
        SavedPlace_ = QRect(stored->Left, stored->Top, stored->ClientWidth, stored->ClientHeight);
    } else {
        // A frame not yet shown has no border: its size is the client's.
        Panel_->move(PlaceBeside(Window_.frameGeometry(), Panel_->frameGeometry().size(),
                                 Window_.screen()->availableGeometry()));
    }
    PanelWatch_ = std::make_unique<TEventHook>(Panel_, [this](QEvent* event) {
        PanelEvent(event->type());
        return false;
    });
}

void TSimulatedBenchTool::PanelEvent(int type) {
    switch (type) {
        case QEvent::Show:
            Panel_->Refresh();
            PollTime_->SetEnabled(true);
            break;
        case QEvent::Hide:
            PollTime_->SetEnabled(false);
            PlaceTime_->SetEnabled(false);
            SavePlace();
            break;
        case QEvent::Move:
        case QEvent::Resize:
            if (Panel_->isVisible()) {
                // Started afresh at every step of a drag: stored once, when it ends.
                PlaceTime_->SetEnabled(false);
                PlaceTime_->SetEnabled(true);
            }
            break;
        default:
            break;
    }
}

void TSimulatedBenchTool::PollTimeTimer() {
    if (!PollTime_->Enabled()) {
        return;
    }
    Panel_->Refresh();
}

void TSimulatedBenchTool::PlaceTimeTimer() {
    if (!PlaceTime_->Enabled()) {
        return;
    }
    PlaceTime_->SetEnabled(false);
    SavePlace();
}

void TSimulatedBenchTool::SavePlace() {
    const QRect place(Panel_->x(), Panel_->y(), Panel_->width(), Panel_->height());
    if (place == SavedPlace_) {
        return;
    }
    try {
        WriteToolWindowPlace(Registry_, kBenchPanelPlace,
                             TWindowPlace{place.width(), place.height(), place.x(), place.y()});
        SavedPlace_ = place;
    } catch (const ERegistryException& error) {
        // Not from inside the event that met it: a modal box would run the event loop under it.
        TUserFeedback& feedback = Feedback_;
        QMetaObject::invokeMethod(
            Panel_.data(),
            [&feedback, message = std::string(error.what())] { feedback.ShowError(message); },
            Qt::QueuedConnection);
    }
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
