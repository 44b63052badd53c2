#include <QDirIterator>
#include <QIcon>
#include <QMessageBox>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <filesystem>
#include <iostream>
#include <optional>

#include "app/AlreadyRunningBox.h"
#include "app/CopyLocks.h"
#include "app/DocumentsFolder.h"
#include "app/LockFailureBox.h"
#include "app/MainForm.h"
#include "app/ProgramAlarms.h"
#include "app/ProgramVersion.h"
#include "app/QtTimer.h"
#include "app/QtUserFeedback.h"
#include "app/QuillonApplication.h"
#include "app/SessionCommands.h"
#include "app/SessionEndFilter.h"
#include "app/SimulatedBenchTool.h"
#include "app/StartOptions.h"
#include "hardware/DeviceLibraryChoice.h"
#include "lab/LabLink.h"
#include "model/ReportHeading.h"
#include "model/Settings.h"
#include "platform/Console.h"
#include "platform/DataFiles.h"
#include "platform/EndRequests.h"
#include "platform/IniFile.h"
#include "platform/LocalClock.h"
#include "platform/MachineWideLock.h"
#include "platform/PerformanceCounter.h"
#include "platform/ProgramFolder.h"
#include "platform/SettingsStore.h"
#include "platform/SingleInstanceLock.h"
#include "platform/Sleeper.h"

using namespace quillon;

// The icon at every size the build drew, from the program's resources.
static QIcon ProgramIcon() {
    QIcon icon;
    QDirIterator sizes(QStringLiteral(":/icons"));
    // The iterator has no recursive flag, so entries in subfolders are not visited. An empty
    // folder leaves the icon null.
    while (sizes.hasNext()) {
        icon.addFile(sizes.next());
    }
    return icon;
}

// The code to end with when a lock is not ours: another copy holds it (refusal says which
// lock), or it cannot be made at all.
template <typename TLock>
static std::optional<int> Refused(const TLock& lock, const std::string& refusal) {
    if (lock.Outcome() == loHeldElsewhere) {
        MakeAlreadyRunningBox(refusal)->exec();
        return 0;
    }
    if (lock.Outcome() == loFailed) {
        // On standard error too, for a start from a terminal or a service's log.
        const std::string text = LockFailureText(lock.Place(), lock.SystemText());
        std::cerr << text << '\n';
        MakeLockFailureBox(text)->exec();
        return 1;
    }
    return std::nullopt;
}

int main(int argc, char** argv) {
    // Told before the lock and the application, neither of which they need: on Linux the
    // application cannot start without a display.
    if (const std::optional<std::string> answer = HelpOrVersionText({argv + 1, argv + argc})) {
        if (TellOnStandardOutput("Quillon_6", *answer)) {
            return 0;
        }
        std::cerr << "quillon6: standard output cannot be written\n";
        return 1;
    }
    // Wherever the runtime folder points (a service, cron and sudo have another or none), so
    // that no two copies ever share the run journal.
    const std::string settingsFolder = UserDataFolder();
    const TSingleInstanceLock runOnce(settingsFolder, kSettingsLockName);
    // Qt's own event dispatcher wakes a timer to the microsecond; GLib's rounds each wait up
    // to a whole millisecond, which makes the 15 ms tick late by up to one.
    qputenv("QT_NO_GLIB", "1");
    TQuillonApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Quillon_6"));
    app.setApplicationVersion(QString::fromLatin1(kProgramVersion));
    app.setWindowIcon(ProgramIcon());
    const TStartOptions options = ReadStartOptions(app);
    if (const std::optional<int> code =
            Refused(runOnce, SettingsInUseText(settingsFolder, runOnce.HolderId()))) {
        return *code;
    }

    if (options.DocumentsFolder) {
        const std::string failure = EnterDocumentsFolder(
            QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
            QCoreApplication::applicationDirPath());
        if (!failure.empty()) {
            std::cerr << failure << '\n';
            QMessageBox::critical(nullptr, QStringLiteral("Quillon_6"),
                                  QString::fromStdString(failure));
            return 1;
        }
    }
    const std::string workingFolder = std::filesystem::current_path().string();
    TMonotonicCounter counter;
    TThreadSleeper sleeper;
    TSystemClock clock;
    TQtUserFeedback feedback;
    const std::unique_ptr<TRegistryStore> registry = MakeSettingsStore();
    const std::vector<TIniEntry> ini = ReadIniFile(workingFolder + "/" + kIniFileName);
    TDeviceLibraryChoice devices = ChooseDeviceLibrary(
        ini, ProgramFolder(), counter, sleeper, options.Simulator ? drSimulator : drAsIniSays);
    // Real boards are the machine's, whoever else's settings a copy runs with; the simulated
    // bench lives in this process alone.
    std::optional<TMachineWideLock> boardsLock;
    if (devices.Bench == nullptr) {
        boardsLock.emplace(kBoardsLockName);
        if (const std::optional<int> code =
                Refused(*boardsLock, BoardsInUseText(boardsLock->Place()))) {
            return *code;
        }
    }
    app.SetErrorReporter([&feedback](const std::string& text) { feedback.ShowError(text); });

    TMainFormServices services{*devices.Library,
                               devices.Message,
                               counter,
                               clock,
                               *registry,
                               feedback,
                               ini,
                               workingFolder,
                               settingsFolder + "/run-journal.json"};
    services.ReportHeading = ReportHeadingFromIni(ini, workingFolder);
    services.ReportHeading.DeviceLibrary = devices.Name;
    services.ReportHeading.Simulated = devices.Bench != nullptr;
    // The lab link's and the alarms' news reach the window's thread here.
    QObject linkCalls;
    const auto callSoon = [&linkCalls](std::function<void()> call) {
        QMetaObject::invokeMethod(&linkCalls, std::move(call), Qt::QueuedConnection);
    };
    std::string labFault;
    const std::unique_ptr<TLabLink> lab = LabLinkFromIni(
        ini, workingFolder,
        TLabBench{"", std::string("Vandrel Quillon 6 ") + kProgramVersion,
                  services.ReportHeading.DeviceLibrary, services.ReportHeading.Simulated, false},
        TLabLinkServices{clock, MakeQtTimer, callSoon}, labFault);
    if (lab) {
        services.Watches.push_back(lab.get());
    }
    TProgramAlarms alarms(TProgramAlarmsPlace{ini, workingFolder, services.JournalPath, counter,
                                              clock, MakeQtTimer, callSoon});
    services.Watches.push_back(&alarms.Alarms());
    services.InterruptedRunFound = [&alarms](const TRunJournal& journal) {
        alarms.Alarms().InterruptedRunFound(journal);
    };
    TMainForm form(std::move(services));
    alarms.Alarms().TellTo(
        [&form](TRunEventKind kind, const std::string& detail) {
            form.Session().TellOutside(kind, detail);
        },
        alarms.Faults());
    TSessionCommands labCommands(form.Session());
    if (lab) {
        lab->Attach(form.Session(), labCommands);
    } else if (!labFault.empty()) {
        form.Session().SetLinkReport("Lab link not started: " + labFault);
    }
    form.show();
    if (options.Trend) {
        form.OpenTrend();
    }

    // The system's requests to end end the program as closing its window does.
    TEndRequests endRequests;
    QSocketNotifier endWatch(endRequests.Descriptor(), QSocketNotifier::Read);
    endWatch.setEnabled(endRequests.Descriptor() >= 0);
    QObject::connect(&endWatch, &QSocketNotifier::activated, &form, [&endRequests, &form] {
        if (const std::optional<TEndRequest> request = endRequests.Take()) {
            form.EndProgram(request->Reason);
        }
    });
    TSessionEndFilter sessionEnd([&form](const std::string& reason) { form.EndProgram(reason); });
    app.installNativeEventFilter(&sessionEnd);

    const bool openBenchPanel = options.BenchPanel;
    std::optional<TSimulatedBenchTool> benchTool;
    if (devices.Bench != nullptr) {
        benchTool.emplace(form, *devices.Bench, *registry, feedback, MakeQtTimer);
        if (openBenchPanel) {
            benchTool->Open();
        }
    } else if (openBenchPanel) {
        std::cerr << "--simulated-bench: the device library is not the built-in simulated bench\n";
    }
    app.exec();
    if (lab) {
        lab->Close(kLabCloseWait);
    }
    return 0;
}
