/*
 * The shortcut and callers share one path, Open. Its first run has the Make hook build the window,
 * then the keeper place it, then the watch installed, and only then shows it, so the first Show
 * event already reaches the Shown hook with the window in place.
 */
#include "app/ToolWindowFrame.h"

#include <QEvent>
#include <QShortcut>
#include <QWidget>

#include "app/EventHooks.h"

namespace quillon {

TToolWindowFrame::TToolWindowFrame(QWidget& window, const QKeySequence& openKey,
                                   std::string placePrefix, TRegistryStore& registry,
                                   TUserFeedback& feedback, const TTimerFactory& makeTimer,
                                   TToolWindowHooks hooks)
    : Window_(window),
      PlacePrefix_(std::move(placePrefix)),
      Registry_(registry),
      Feedback_(feedback),
      MakeTimer_(makeTimer),
      Hooks_(std::move(hooks)),
      OpenKey_(new QShortcut(openKey, &window)) {
    QObject::connect(OpenKey_, &QShortcut::activated, OpenKey_, [this] { Open(); });
}

TToolWindowFrame::~TToolWindowFrame() {
    // Unwatched first: a tool window going away is no tool window hidden by the operator.
    PlaceKeeper_.reset();
    ToolWatch_.reset();
    // Both are children of the main window, but deleted here since their callbacks use this frame.
    // If Qt has already deleted one, its QPointer is null and the delete does nothing.
    delete Tool_.data();
    delete OpenKey_.data();
}

void TToolWindowFrame::Open() {
    // Also true again if the window was deleted elsewhere, as the QPointer clears itself.
    if (!Tool_) {
        MakeTool();
    }
    Tool_->show();
    Tool_->raise();
    Tool_->activateWindow();
}

void TToolWindowFrame::MakeTool() {
    Tool_ = Hooks_.Make(Window_);
    PlaceKeeper_ = std::make_unique<TToolWindowKeeper>(Window_, *Tool_, Registry_, Feedback_,
                                                       PlacePrefix_, MakeTimer_);
    ToolWatch_ = std::make_unique<TEventHook>(Tool_, [this](QEvent* event) {
        if (event->type() == QEvent::Show) {
            Hooks_.Shown();
        } else if (event->type() == QEvent::Hide) {
            Hooks_.Hidden();
        }
        return false;
    });
}

}  // namespace quillon
