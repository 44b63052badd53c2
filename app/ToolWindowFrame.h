#pragma once

#include <QKeySequence>
#include <QPointer>
#include <functional>
#include <memory>
#include <string>

#include "app/ToolWindowKeeper.h"
#include "platform/RegistryStore.h"
#include "platform/Timer.h"
#include "platform/UserFeedback.h"

class QObject;
class QShortcut;
class QWidget;

namespace quillon {

// What a tool window of the main window's is, to the frame that holds it.
struct TToolWindowHooks {
    // Makes the tool window, a child of the main window, at its first opening.
    std::function<QWidget*(QWidget& window)> Make;
    std::function<void()> Shown;
    std::function<void()> Hidden;
};

// The frame of a tool window of the main window's: a key in the main window opens it, it is
// made at its first opening, its place is kept in the settings store under placePrefix, and the
// hooks hear when it shows and hides.
class TToolWindowFrame {
  public:
    // window, registry and feedback must outlive the frame.
    TToolWindowFrame(QWidget& window, const QKeySequence& openKey, std::string placePrefix,
                     TRegistryStore& registry, TUserFeedback& feedback,
                     const TTimerFactory& makeTimer, TToolWindowHooks hooks);
    ~TToolWindowFrame();
    TToolWindowFrame(const TToolWindowFrame&) = delete;
    TToolWindowFrame& operator=(const TToolWindowFrame&) = delete;

    // Shows the tool window, made at the first call at its stored place, and brings it to the
    // front.
    void Open();
    // None until the first Open.
    QWidget* Tool() const { return Tool_; }

  private:
    void MakeTool();

    QWidget& Window_;
    std::string PlacePrefix_;
    TRegistryStore& Registry_;
    TUserFeedback& Feedback_;
    TTimerFactory MakeTimer_;
    TToolWindowHooks Hooks_;
    QPointer<QShortcut> OpenKey_;
    QPointer<QWidget> Tool_;
    std::unique_ptr<QObject> ToolWatch_;
    std::unique_ptr<TToolWindowKeeper> PlaceKeeper_;
};

}  // namespace quillon
