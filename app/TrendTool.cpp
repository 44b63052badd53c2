#include "app/TrendTool.h"

#include <QFile>
#include <QFileInfo>
#include <QWidget>
#include <atomic>
#include <limits>
#include <memory>

#include "run/files/LogFileReader.h"
#include "run/files/LogTrend.h"
#include "run/files/StoreArchive.h"
#include "run/files/StoreTrend.h"

namespace quillon {

namespace {

// A run's picture follows it four times a second: enough to watch, and a whole-run redraw
// costs the window a small part of its time.
constexpr int kRefreshTimeMs = 250;

}  // namespace

TTrendTool::TTrendTool(QWidget& window, const TTrendData& run, TRegistryStore& registry,
                       TUserFeedback& feedback, const TTimerFactory& makeTimer)
    : Run_(run),
      Feedback_(feedback),
      RefreshTime_(makeTimer(kRefreshTimeMs, [this] { RefreshTimeTimer(); })),
      Frame_(window, QKeySequence(Qt::Key_F7), kTrendWindowPlace, registry, feedback, makeTimer,
             {.Make =
                  [this](QWidget& owner) {
                      return new TTrendWindow(&owner, Run_,
                                              [this](const QString& path) { OpenLog(path); });
                  },
              .Shown = [this] { Window()->Refresh(); },
              .Hidden = [this] { RefreshTime_->SetEnabled(false); }}) {}

void TTrendTool::RunChanged() {
    if (Window() != nullptr && Window()->isVisible() && !Window()->ShowsLog()) {
        RefreshTime_->SetEnabled(true);
    }
}

void TTrendTool::RefreshTimeTimer() {
    if (!RefreshTime_->Enabled()) {
        return;
    }
    RefreshTime_->SetEnabled(false);
    Window()->Refresh();
}

void TTrendTool::OpenLog(const QString& Path) {
    if (Path.endsWith(QStringLiteral(".sqlite"), Qt::CaseInsensitive)) {
        OpenRun(Path);
        return;
    }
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
    Window()->ShowLog(name, LogTrend(read.Rows));
}

void TTrendTool::OpenRun(const QString& Path) {
    const QString name = QFileInfo(Path).fileName();
    // A past run's store holds all of it: memory keeps its latest hours of seconds, the picture
    // reads the rest from the store.
    const std::string path = Path.toStdString();
    TStoreTrend read = ReadStoreTrend(
        path, false,
        std::make_shared<TStoreArchive>(
            path, std::make_shared<std::atomic<int64_t>>(std::numeric_limits<int64_t>::max())));
    if (!read.Fault.empty()) {
        ReportLater(name.toStdString() + " is not a run store this program reads.\n" + read.Fault);
        return;
    }
    Window()->ShowLog(name, std::move(read.Data));
}

void TTrendTool::ReportLater(const std::string& Message) {
    // Not from inside the handler: a modal box would run the event loop under it.
    TUserFeedback& feedback = Feedback_;
    QMetaObject::invokeMethod(
        Window(), [&feedback, Message] { feedback.ShowError(Message); }, Qt::QueuedConnection);
}

}  // namespace quillon
