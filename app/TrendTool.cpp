#include "app/TrendTool.h"

#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QShortcut>
#include <QWidget>

#include "app/EventHooks.h"
#include "run/files/LogFileReader.h"
#include "run/files/LogTrend.h"

namespace quillon {

namespace {

// A run's picture follows it four times a second: enough to watch, and a whole-run redraw
// costs the window a small part of its time.
constexpr int kRefreshTimeMs = 250;

}  // namespace

TTrendTool::TTrendTool(QWidget& window, const TTrendData& run, TRegistryStore& registry,
                       TUserFeedback& feedback, const TTimerFactory& makeTimer)
    : Owner_(window),
      Run_(run),
      Registry_(registry),
      Feedback_(feedback),
      MakeTimer_(makeTimer),
      RefreshTime_(makeTimer(kRefreshTimeMs, [this] { RefreshTimeTimer(); })),
      OpenKey_(new QShortcut(QKeySequence(Qt::Key_F7), &window)) {
    QObject::connect(OpenKey_, &QShortcut::activated, OpenKey_, [this] { Open(); });
}

TTrendTool::~TTrendTool() {
    // Unwatched first: a window going away is no window hidden by the operator.
    PlaceKeeper_.reset();
    WindowWatch_.reset();
    delete Window_.data();
    delete OpenKey_.data();
}

void TTrendTool::Open() {
    if (!Window_) {
        MakeWindow();
    }
    Window_->show();
    Window_->raise();
    Window_->activateWindow();
}

void TTrendTool::MakeWindow() {
    Window_ = new TTrendWindow(&Owner_, Run_, [this](const QString& path) { OpenLog(path); });
    PlaceKeeper_ = std::make_unique<TToolWindowKeeper>(Owner_, *Window_, Registry_, Feedback_,
                                                       kTrendWindowPlace, MakeTimer_);
    WindowWatch_ = std::make_unique<TEventHook>(Window_, [this](QEvent* event) {
        if (event->type() == QEvent::Show) {
            Window_->Refresh();
        } else if (event->type() == QEvent::Hide) {
            RefreshTime_->SetEnabled(false);
        }
        return false;
    });
}

void TTrendTool::RunChanged() {
    if (Window_ && Window_->isVisible() && !Window_->ShowsLog()) {
        RefreshTime_->SetEnabled(true);
    }
}

void TTrendTool::RefreshTimeTimer() {
    if (!RefreshTime_->Enabled()) {
        return;
    }
    RefreshTime_->SetEnabled(false);
    Window_->Refresh();
}

void TTrendTool::OpenLog(const QString& Path) {
    const QString name = QFileInfo(Path).fileName();
    QFile file(Path);
    if (!file.open(QIODevice::ReadOnly)) {
        ReportLater("Cannot open " + Path.toStdString() + ": " + file.errorString().toStdString());
        return;
    }
    const QByteArray text = file.readAll();
    const TLogFileRead read =
        ReadLogFile(std::string_view(text.constData(), static_cast<size_t>(text.size())));
    if (!read.Error.empty()) {
        ReportLater(name.toStdString() + " is not a log of this program.\n" + read.Error);
        return;
    }
    Window_->ShowLog(name, LogTrend(read.Rows));
}

void TTrendTool::ReportLater(const std::string& Message) {
    // Not from inside the handler: a modal box would run the event loop under it.
    TUserFeedback& feedback = Feedback_;
    QMetaObject::invokeMethod(
        Window_.data(), [&feedback, Message] { feedback.ShowError(Message); },
        Qt::QueuedConnection);
}

}  // namespace quillon
