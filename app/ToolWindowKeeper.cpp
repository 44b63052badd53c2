#include "app/ToolWindowKeeper.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <optional>

#include "app/EventHooks.h"
#include "model/ToolWindowPlace.h"
#include "ui/ToolWindowPlacement.h"

namespace quillon {

namespace {

constexpr int kPlaceTimeMs = 500;  // a move is stored once the tool has stood still this long
// A stored place counts when this point of its title bar is on a screen.
constexpr int kTitleGrip = 16;
constexpr int kLargestSide = 16384;

}  // namespace

TToolWindowKeeper::TToolWindowKeeper(QWidget& window, QWidget& tool, TRegistryStore& registry,
                                     TUserFeedback& feedback, std::string prefix,
                                     const TTimerFactory& makeTimer)
    : Tool_(tool),
      Registry_(registry),
      Feedback_(feedback),
      Prefix_(std::move(prefix)),
      PlaceTime_(makeTimer(kPlaceTimeMs, [this] { PlaceTimeTimer(); })) {
    Place(window);
    Watch_ = std::make_unique<TEventHook>(&Tool_, [this](QEvent* event) {
        ToolEvent(event->type());
        return false;
    });
}

TToolWindowKeeper::~TToolWindowKeeper() = default;

void TToolWindowKeeper::Place(QWidget& window) {
    const std::optional<TWindowPlace> stored = ReadToolWindowPlace(Registry_, Prefix_);
    if (stored) {
        Tool_.resize(std::clamp(stored->ClientWidth, 1, kLargestSide),
                     std::clamp(stored->ClientHeight, 1, kLargestSide));
    }
    const QScreen* screen =
        stored
            ? QGuiApplication::screenAt(QPoint(stored->Left + kTitleGrip, stored->Top + kTitleGrip))
            : nullptr;
    if (screen != nullptr) {
        // Where it was left, all of it on that screen, though the screen may have shrunk since.
        Tool_.move(PullOntoScreen(QPoint(stored->Left, stored->Top), Tool_.size(),
                                  screen->availableGeometry()));
        SavedPlace_ = QRect(stored->Left, stored->Top, stored->ClientWidth, stored->ClientHeight);
    } else {
        // A frame not yet shown has no border: its size is the client's.
        Tool_.move(PlaceBeside(window.frameGeometry(), Tool_.frameGeometry().size(),
                               window.screen()->availableGeometry()));
    }
}

void TToolWindowKeeper::ToolEvent(int type) {
    switch (type) {
        case QEvent::Hide:
            PlaceTime_->SetEnabled(false);
            SavePlace();
            break;
        case QEvent::Move:
        case QEvent::Resize:
            if (Tool_.isVisible()) {
                // Started afresh at every step of a drag: stored once, when it ends.
                PlaceTime_->SetEnabled(false);
                PlaceTime_->SetEnabled(true);
            }
            break;
        default:
            break;
    }
}

void TToolWindowKeeper::PlaceTimeTimer() {
    if (!PlaceTime_->Enabled()) {
        return;
    }
    PlaceTime_->SetEnabled(false);
    SavePlace();
}

void TToolWindowKeeper::SavePlace() {
    const QRect place(Tool_.x(), Tool_.y(), Tool_.width(), Tool_.height());
    if (place == SavedPlace_) {
        return;
    }
    try {
        WriteToolWindowPlace(Registry_, Prefix_,
                             TWindowPlace{place.width(), place.height(), place.x(), place.y()});
        SavedPlace_ = place;
    } catch (const ERegistryException& error) {
        // Not from inside the event that met it: a modal box would run the event loop under it.
        TUserFeedback& feedback = Feedback_;
        QMetaObject::invokeMethod(
            &Tool_,
            [&feedback, message = std::string(error.what())] { feedback.ShowError(message); },
            Qt::QueuedConnection);
    }
}

}  // namespace quillon
