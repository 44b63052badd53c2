#include <QGuiApplication>
#include <QScreen>
#include <filesystem>

#include "app/AlreadyRunningBox.h"
#include "app/MainForm.h"
#include "app/QtUserFeedback.h"
#include "app/QuillonApplication.h"
#include "platform/LocalClock.h"
#include "platform/PerformanceCounter.h"
#include "platform/SingleInstanceLock.h"

using namespace quillon;

int main(int argc, char** argv) {
    TSingleInstanceLock runOnce(TSingleInstanceLock::DefaultFolder(), "Quillon RunOnce Mutex");
    TQuillonApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Quillon_6"));
    if (!runOnce.Owned()) {
        MakeAlreadyRunningBox()->exec();
        return 0;
    }

    TMonotonicCounter counter;
    TSystemClock clock;
    TQtUserFeedback feedback;
    app.SetErrorReporter([&feedback](const std::string& text) { feedback.ShowError(text); });

    TMainForm form(
        TMainFormServices{counter, clock, feedback, std::filesystem::current_path().string()});
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    form.move(screen.center() - form.rect().center());
    form.show();
    app.exec();
    return 0;
}
