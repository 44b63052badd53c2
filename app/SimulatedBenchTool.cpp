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
    : Window(window),
      Bench(bench),
      Registry(registry),
      Feedback(feedback),
      PollTime(makeTimer(kPollTimeMs, [this] { PollTimeTimer(); })),
      PlaceTime(makeTimer(kPlaceTimeMs, [this] { PlaceTimeTimer(); })),
      OpenKey(new QShortcut(QKeySequence(Qt::Key_F9), &window)) {
    QObject::connect(OpenKey, &QShortcut::activated, OpenKey, [this] { Open(); });
}

TSimulatedBenchTool::~TSimulatedBenchTool() {
    // Unwatched first: a panel going away is no panel hidden by the operator.
    PanelWatch.reset();
    delete Panel_.data();
    delete OpenKey.data();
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
    Panel_ = new TSimulatedBenchPanel(&Window, *this);
    const std::optional<TWindowPlace> stored = ReadToolWindowPlace(Registry, kBenchPanelPlace);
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
        SavedPlace = QRect(stored->Left, stored->Top, stored->ClientWidth, stored->ClientHeight);
    } else {
        // A frame not yet shown has no border: its size is the client's.
        Panel_->move(PlaceBeside(Window.frameGeometry(), Panel_->frameGeometry().size(),
                                 Window.screen()->availableGeometry()));
    }
    PanelWatch = std::make_unique<TEventHook>(Panel_, [this](QEvent* event) {
        PanelEvent(event->type());
        return false;
    });
}

void TSimulatedBenchTool::PanelEvent(int type) {
    switch (type) {
        case QEvent::Show:
            Panel_->Refresh();
            PollTime->SetEnabled(true);
            break;
        case QEvent::Hide:
            PollTime->SetEnabled(false);
            PlaceTime->SetEnabled(false);
            SavePlace();
            break;
        case QEvent::Move:
        case QEvent::Resize:
            if (Panel_->isVisible()) {
                // Started afresh at every step of a drag: stored once, when it ends.
                PlaceTime->SetEnabled(false);
                PlaceTime->SetEnabled(true);
            }
            break;
        default:
            break;
    }
}

void TSimulatedBenchTool::PollTimeTimer() {
    if (!PollTime->Enabled()) {
        return;
    }
    Panel_->Refresh();
}

void TSimulatedBenchTool::PlaceTimeTimer() {
    if (!PlaceTime->Enabled()) {
        return;
    }
    PlaceTime->SetEnabled(false);
    SavePlace();
}

void TSimulatedBenchTool::SavePlace() {
    const QRect place(Panel_->x(), Panel_->y(), Panel_->width(), Panel_->height());
    if (place == SavedPlace) {
        return;
    }
    try {
        WriteToolWindowPlace(Registry, kBenchPanelPlace,
                             TWindowPlace{place.width(), place.height(), place.x(), place.y()});
        SavedPlace = place;
    } catch (const ERegistryException& error) {
        // Not from inside the event that met it: a modal box would run the event loop under it.
        TUserFeedback& feedback = Feedback;
        QMetaObject::invokeMethod(
            Panel_.data(),
            [&feedback, message = std::string(error.what())] { feedback.ShowError(message); },
            Qt::QueuedConnection);
    }
}

double TSimulatedBenchTool::SupplyV(int32_t relay) const {
    return Bench.SupplyV(static_cast<size_t>(relay));
}

void TSimulatedBenchTool::SetSupplyV(int32_t relay, double volts) {
    Bench.SetSupplyV(static_cast<size_t>(relay), volts);
}

bool TSimulatedBenchTool::RelayClosed(int32_t relay) const {
    return Bench.RelayClosed(static_cast<size_t>(relay));
}

bool TSimulatedBenchTool::BoardPlugged(TBenchBoard board) const {
    return Bench.BoardPlugged(SimBoard(board));
}

void TSimulatedBenchTool::SetBoardPlugged(TBenchBoard board, bool plugged) {
    Bench.SetBoardPlugged(SimBoard(board), plugged);
}

int32_t TSimulatedBenchTool::OperationCount() const {
    return static_cast<int32_t>(kDeviceCallCount);
}

std::string TSimulatedBenchTool::OperationName(int32_t operation) const {
    return kDeviceCallNames[static_cast<size_t>(operation)];
}

void TSimulatedBenchTool::FailNext(int32_t operation, uint32_t code, uint32_t count) {
    Bench.FailNext(DeviceCall(operation), code, count);
}

uint32_t TSimulatedBenchTool::FailuresLeft(int32_t operation) const {
    return Bench.FailuresLeft(DeviceCall(operation));
}

uint32_t TSimulatedBenchTool::FailureCode(int32_t operation) const {
    return Bench.FailureCode(DeviceCall(operation));
}

}  // namespace quillon
