#include <filesystem>
#include <iostream>

#include "app/AlreadyRunningBox.h"
#include "app/LockFailureBox.h"
#include "app/MainForm.h"
#include "app/QtUserFeedback.h"
#include "app/QuillonApplication.h"
#include "hardware/DeviceLibraryChoice.h"
#include "model/Settings.h"
#include "platform/IniFile.h"
#include "platform/LocalClock.h"
#include "platform/PerformanceCounter.h"
#include "platform/ProgramFolder.h"
#include "platform/SettingsStore.h"
#include "platform/SingleInstanceLock.h"

using namespace quillon;

int main(int argc, char** argv) {
    TSingleInstanceLock runOnce("Quillon RunOnce Mutex");
    TQuillonApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Quillon_6"));
    if (runOnce.Outcome() == loHeldElsewhere) {
        MakeAlreadyRunningBox()->exec();
        return 0;
    }
    if (runOnce.Outcome() == loFailed) {
        // On standard error too, for a start from a terminal or a service's log.
        const std::string text = LockFailureText(runOnce.Place(), runOnce.SystemText());
        std::cerr << text << '\n';
        MakeLockFailureBox(text)->exec();
        return 1;
    }

    const std::string workingFolder = std::filesystem::current_path().string();
    TMonotonicCounter counter;
    TSystemClock clock;
    TQtUserFeedback feedback;
    const std::unique_ptr<TRegistryStore> registry = MakeSettingsStore();
    const std::vector<TIniEntry> ini = ReadIniFile(workingFolder + "/" + kIniFileName);
    TDeviceLibraryChoice devices = ChooseDeviceLibrary(ini, ProgramFolder(), counter);
    app.SetErrorReporter([&feedback](const std::string& text) { feedback.ShowError(text); });

    TMainForm form(TMainFormServices{*devices.Library, devices.Message, counter, clock, *registry,
                                     feedback, ini, workingFolder});
    form.show();
    app.exec();
    return 0;
}
