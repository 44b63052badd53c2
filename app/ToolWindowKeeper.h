#pragma once

#include <QRect>
#include <memory>
#include <string>

#include "platform/RegistryStore.h"
#include "platform/Timer.h"
#include "platform/UserFeedback.h"

class QObject;
class QWidget;

namespace quillon {

// Keeps a tool window of the main window's where the operator left it: places it at once where
// the settings store says (<Prefix>.X, .Y, .dX, .dY), or beside the main window when nothing
// stored is on a screen, and stores its place once it has stood still for a while after a move,
// and when it hides.
class TToolWindowKeeper {
  public:
    // window, tool, registry and feedback must outlive the keeper.
    TToolWindowKeeper(QWidget& window, QWidget& tool, TRegistryStore& registry,
                      TUserFeedback& feedback, std::string prefix, const TTimerFactory& makeTimer);
    ~TToolWindowKeeper();
    TToolWindowKeeper(const TToolWindowKeeper&) = delete;
    TToolWindowKeeper& operator=(const TToolWindowKeeper&) = delete;

  private:
    void Place(QWidget& window);
    void ToolEvent(int type);
    void PlaceTimeTimer();
    // Stores the tool's place when it differs from the one stored last.
    void SavePlace();

    QWidget& Tool_;
    TRegistryStore& Registry_;
    TUserFeedback& Feedback_;
    std::string Prefix_;
    std::unique_ptr<TTimer> PlaceTime_;  // a while after the tool last moved
    std::unique_ptr<QObject> Watch_;
    QRect SavedPlace_;
};

}  // namespace quillon
