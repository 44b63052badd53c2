// quillon-run: the bench's runs without a window, from a terminal, a script or a service.
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLocale>
#include <QProcess>
#include <QSocketNotifier>
#include <QTimer>
#include <filesystem>
#include <iostream>

#include "app/CopyLocks.h"
#include "app/ProgramVersion.h"
#include "app/QtTimer.h"
#include "app/ReportPdf.h"
#include "app/headless/ConsoleLines.h"
#include "app/headless/QueuedConsole.h"
#include "app/headless/RunArguments.h"
#include "app/headless/RunDriver.h"
#include "app/headless/StoredPlan.h"
#include "hardware/DeviceLibraryChoice.h"
#include "platform/Console.h"
#include "platform/DataFiles.h"
#include "platform/EndRequests.h"
#include "platform/Exceptions.h"
#include "platform/LocalClock.h"
#include "platform/MachineWideLock.h"
#include "platform/PerformanceCounter.h"
#include "platform/ProgramFolder.h"
#include "platform/ResumeRequests.h"
#include "platform/SettingsStore.h"
#include "platform/SingleInstanceLock.h"
#include "platform/Sleeper.h"
#include "platform/StandardStreams.h"
#include "run/record/RunReport.h"
#include "ui/PlanFile.h"
#include "ui/RunStatus.h"

using namespace quillon;

namespace {

// How often the run is looked at: on a terminal often enough for the status line to follow the
// bench; otherwise only for a halt to be ended and the program's end, each wake-up costing
// next to the cycle tick's own.
constexpr int kStatusLineCheckMs = 250;
constexpr int kQuietCheckMs = 1000;

// How long an ended run waits for its report before the program's end writes what is left.
constexpr std::chrono::seconds kReportWait{10};

// Lines of each stream kept while it is blocked: at one row a cycle, a quarter of an hour of
// rows at the least.
constexpr size_t kConsoleBound = 1000;
// How long the program's end waits for a blocked standard output or error to take what is left.
constexpr std::chrono::seconds kConsoleWait{5};

int Fail(TExitCode Code, const std::string& Text) {
    std::cerr << "quillon-run: " << Text << '\n';
    return Code;
}

int CannotWriteStandardOutput() {
    return Fail(exBadInput, "standard output cannot be written");
}

void TellAdjusted(const TPlanNotes& Notes) {
    for (const std::string& Note : Notes.Adjusted) {
        std::cerr << "quillon-run: adjusted: " << Note << '\n';
    }
}

// What the commands share: the working folder's INI file and the settings store.
struct TPlace {
    std::string WorkingFolder = std::filesystem::current_path().string();
    std::vector<TIniEntry> Ini = ReadIniFile(WorkingFolder + "/" + kIniFileName);
    std::unique_ptr<TRegistryStore> Registry = MakeSettingsStore();
    // The settings folder, with the run journal and the lock every copy holds.
    std::string SettingsFolder = UserDataFolder();
    std::string JournalPath = SettingsFolder + "/run-journal.json";
};

// 0 when the lock is ours; else the code to exit with, told: another copy holds it (Refusal
// says which lock), or it cannot be made at all.
template <typename TLock>
int Taken(const TLock& Lock, const std::string& Refusal) {
    if (Lock.Outcome() == loHeldElsewhere) {
        return Fail(exAlreadyRunning, Refusal);
    }
    if (Lock.Outcome() == loFailed) {
        return Fail(exBadInput, "the lock against a second copy cannot be made in " + Lock.Place() +
                                    ": " + Lock.SystemText());
    }
    return 0;
}

// The settings folder's lock, held wherever the runtime folder points, so that no two copies
// ever share the run journal.
int TakeSettingsLock(const TPlace& Place, const TSingleInstanceLock& Lock) {
    return Taken(Lock, SettingsInUseText(Place.SettingsFolder, Lock.HolderId()));
}

// The stored plan, or the code to exit with when it fails the plan check.
std::optional<TStoredPlan> StoredPlan(TPlace& Place, int& Code) {
    TStoredPlan Stored = LoadStoredPlan(Place.Ini, *Place.Registry);
    TellAdjusted(Stored.Notes);
    if (!Stored.Notes.Rejected.empty()) {
        Code = Fail(exBadInput, Stored.Notes.Rejected);
        return std::nullopt;
    }
    return Stored;
}

// A plan file's plan onto Plan; the code to exit with when it is refused.
std::optional<int> ReadPlanFileOnto(const std::string& File, TTestPlan& Plan) {
    const TUserFileRead Text = ReadUserFile(File, kMostPlanFileBytes);
    if (!Text.Error.empty()) {
        return Fail(exBadInput, File + ": cannot be read: " + Text.Error);
    }
    const TPlanFileRead Read = ReadPlanFile(Text.Contents, Plan);
    for (const std::string& Note : Read.Adjusted) {
        std::cerr << "quillon-run: " << File << ": adjusted: " << Note << '\n';
    }
    if (!Read.Rejected.empty()) {
        return Fail(exBadInput, File + ": " + Read.Rejected);
    }
    return std::nullopt;
}

int VerifyReport(const std::string& File) {
    const TReportCheck Check = CheckReport(File);
    if (!Check.Fault.empty()) {
        return Fail(exBadInput, File + ": " + Check.Fault);
    }
    for (const std::string& Line : Check.Lines) {
        std::cout << Line << '\n';
    }
    if (!Check.Unchanged) {
        return Fail(exReportChanged, File + ": a file it names has changed or is missing");
    }
    std::cout << "Every file holds what the report says.\n";
    return 0;
}

// The report's PDF from its JSON, beside it.
int DrawReportPdf(const std::string& File) {
    std::string Fault;
    const TRunReport Report = ReadReportFile(File, Fault);
    if (!Fault.empty()) {
        return Fail(exBadInput, File + ": " + Fault);
    }
    const std::string Pdf = std::filesystem::path(File).replace_extension(".pdf").string();
    if (const std::string Failure = WriteReportPdf(Report, Pdf); !Failure.empty()) {
        return Fail(exBadInput, Pdf + ": " + Failure);
    }
    return 0;
}

// A run's report is drawn by the program started again for it: Qt's GUI, which drawing needs,
// would hold several megabytes through the whole run. The JSON is beside the PDF, written first.
TReportPdfWriter ReportPdfByChild(const QString& Program) {
    return [Program](const TRunReport&, const std::string& Pdf) -> std::string {
        const std::string Json = std::filesystem::path(Pdf).replace_extension(".json").string();
        const int Code = QProcess::execute(
            Program,
            {QStringLiteral("report"), QStringLiteral("pdf"), QString::fromStdString(Json)});
        return Code == 0 ? "" : "quillon-run report pdf ended with code " + std::to_string(Code);
    };
}

int Status(TPlace& Place, bool Json) {
    // The journal is judged against the relays the bench offers.
    TTestPlan Bench;
    ApplyIniSettings(Place.Ini, Bench);
    const std::optional<TJournalRead> Read = ReadJournalFile(Place.JournalPath, Bench.PSMAX);
    // Whether the journal's copy still runs: it holds the settings folder's lock while it does.
    const TLockLook Copy = TSingleInstanceLock::Look(Place.SettingsFolder, kSettingsLockName);
    std::cout << (Json ? JournalStatusJson(Read, Place.JournalPath, Copy)
                       : JournalStatusText(Read, Place.JournalPath, Copy))
              << '\n';
    return 0;
}

int ExportPlan(TPlace& Place, const std::string& File) {
    int Code = 0;
    const std::optional<TStoredPlan> Stored = StoredPlan(Place, Code);
    if (!Stored) {
        return Code;
    }
    const std::string Text = PlanFileText(Stored->Plan);
    if (File == "-") {
        return TellOnStandardOutput("quillon-run", Text) ? 0 : CannotWriteStandardOutput();
    }
    if (const std::string Error = ReplaceUserFile(File, Text); !Error.empty()) {
        return Fail(exBadInput, File + ": cannot be written: " + Error);
    }
    return 0;
}

int ImportPlan(TPlace& Place, const std::string& File) {
    const TSingleInstanceLock Lock(Place.SettingsFolder, kSettingsLockName);
    if (const int Code = TakeSettingsLock(Place, Lock)) {
        return Code;
    }
    int Code = 0;
    std::optional<TStoredPlan> Stored = StoredPlan(Place, Code);
    if (!Stored) {
        return Code;
    }
    if (const std::optional<int> Refused = ReadPlanFileOnto(File, Stored->Plan)) {
        return *Refused;
    }
    if (!SaveAllSettings(*Place.Registry, Stored->Plan, Stored->Place)) {
        return Fail(exBadInput, "the plan could not be stored in the settings");
    }
    return 0;
}

// Runs the event loop until the driver has an exit code.
int RunToEnd(QCoreApplication& App, TRunDriver& Driver, bool StatusLine) {
    TEndRequests EndRequests;
    TResumeRequests ResumeRequests;
    auto TakeEndRequests = [&] {
        while (const std::optional<TEndRequest> Request = EndRequests.Take()) {
            if (Request->Interrupts) {
                Driver.InterruptRequested(Request->Reason);
            } else {
                Driver.EndRequested(Request->Reason);
            }
        }
        if (const std::optional<TExitCode> Code = Driver.Check()) {
            App.exit(*Code);
        }
    };
    // Watched where the system hands requests through a descriptor; polled below otherwise (a
    // Windows console's Ctrl-C).
    std::optional<QSocketNotifier> EndWatch;
    if (EndRequests.Descriptor() >= 0) {
        EndWatch.emplace(EndRequests.Descriptor(), QSocketNotifier::Read);
        QObject::connect(&*EndWatch, &QSocketNotifier::activated, TakeEndRequests);
    }
    std::optional<QSocketNotifier> ResumeWatch;
    if (ResumeRequests.Descriptor() >= 0) {
        ResumeWatch.emplace(ResumeRequests.Descriptor(), QSocketNotifier::Read);
        QObject::connect(&*ResumeWatch, &QSocketNotifier::activated, [&] {
            if (ResumeRequests.Take()) {
                Driver.ResumeRequested();
            }
        });
    }
    QTimer Check;
    QObject::connect(&Check, &QTimer::timeout, [&] {
        if (!EndWatch) {
            TakeEndRequests();
        }
        if (const std::optional<TExitCode> Code = Driver.Check()) {
            App.exit(*Code);
        }
    });
    Check.start(StatusLine ? kStatusLineCheckMs : kQuietCheckMs);
    return App.exec();
}

int StartRun(QCoreApplication& App, TPlace& Place, const TRunRequest& Request) {
    const TSingleInstanceLock Lock(Place.SettingsFolder, kSettingsLockName);
    if (const int Code = TakeSettingsLock(Place, Lock)) {
        return Code;
    }
    int Code = 0;
    std::optional<TStoredPlan> Stored = StoredPlan(Place, Code);
    if (!Stored) {
        return Code;
    }
    TTestPlan& Plan = Stored->Plan;
    std::optional<TJournalRead> Journal = ReadJournalFile(Place.JournalPath, Plan.PSMAX);
    if (Journal && !Journal->Journal) {
        std::cerr << "quillon-run: " << SetJournalAside(Place.JournalPath, Journal->Fault) << '\n';
        Journal.reset();
    }
    // A run whose end was told wants its report alone, whatever this start is for.
    std::optional<TRunJournal> Ended;
    if (Journal && Journal->Journal->State == jsEnded) {
        Ended = Journal->Journal;
        Journal.reset();
    }
    const bool Resume = Request.Resume || (Request.ResumeOrStart && Journal);
    if (Journal && !Resume && !Request.Discard) {
        return Fail(exBadInput, InterruptedRunText(*Journal->Journal) +
                                    (Journal->Journal->State == jsEnding
                                         ? " start --resume opens its relays and finishes its "
                                           "end; start --discard lets it go and starts a new run."
                                         : " start --resume goes on with it; start --discard "
                                           "lets it go and starts a new run."));
    }
    if (!Resume) {
        if (Request.PlanFile) {
            if (const std::optional<int> Refused = ReadPlanFileOnto(*Request.PlanFile, Plan)) {
                return *Refused;
            }
        }
        const TPlanNotes Notes = ApplyStartOptions(Request, Plan);
        TellAdjusted(Notes);
        if (!Notes.Rejected.empty()) {
            return Fail(exBadInput, Notes.Rejected);
        }
    }

    TMonotonicCounter Counter;
    TThreadSleeper Sleeper;
    TSystemClock Clock;
    TDeviceLibraryChoice Devices =
        ChooseDeviceLibrary(Place.Ini, ProgramFolder(), Counter, Sleeper, drAsIniSays);
    // Real boards are the machine's, whoever else's settings a copy runs with; the simulated
    // bench lives in this process alone.
    std::optional<TMachineWideLock> BoardsLock;
    if (Devices.Bench == nullptr) {
        BoardsLock.emplace(kBoardsLockName);
        if (const int Code = Taken(*BoardsLock, BoardsInUseText(BoardsLock->Place()))) {
            return Code;
        }
    }
    KeepRunningWhenOutputCloses();
    const bool Terminal = StandardOutputIsTerminal();
    const TRunDriverOptions Options{
        Request.OnHalt,
        Request.Json ? omJson : (Terminal ? omStatusLine : omPlain),
        Terminal ? TerminalColumns() : 0,
    };
    // Written on a thread of its own: a reader that stops reading must not stop the run.
    TQueuedConsole Console(std::make_unique<TStandardStreamBuffer>(ssOutput),
                           std::make_unique<TStandardStreamBuffer>(ssError),
                           {kConsoleBound, Request.Json});
    // Calls the writer's thread hands over run here, on the loop's thread.
    QObject Calls;
    TRunDriver Driver(TBenchSessionServices{
                          *Devices.Library, Counter, Clock, *Place.Registry, MakeQtTimer,
                          Place.WorkingFolder, Place.JournalPath,
                          [Locale = QLocale::system()](const TLocalTime& Time) {
                              return LogDateText(Locale, Time.Year, Time.Month, Time.Day);
                          },
                          [&Calls](std::function<void()> Call) {
                              QMetaObject::invokeMethod(&Calls, std::move(Call),
                                                        Qt::QueuedConnection);
                          },
                          CreateCsvFile, nullptr,
                          std::string("Vandrel Quillon 6 ") + kProgramVersion + " (quillon-run)",
                          ReportPdfByChild(App.applicationFilePath())},
                      Options, Console);
    if (!Devices.Message.empty()) {
        Driver.ReportDeviceError(Devices.Message);
    }
    std::optional<TExitCode> Refused;
    if (Ended && !Driver.FinishEnded(*Ended)) {
        Refused = TExitCode(Fail(exBadInput, "the report of the run that ended cannot be made: " +
                                                 Driver.Session().Texts().USBReport().Shown()));
    } else if (Request.Resume && !Journal) {
        Refused =
            TExitCode(Fail(exBadInput, "--resume: no interrupted run to go on with (" +
                                           (Ended ? "the last run ended; its report is made now"
                                                  : "no journal at " + Place.JournalPath) +
                                           ")"));
    } else {
        if (Journal && Request.Discard) {
            Driver.Discard(*Journal->Journal);
        }
        Refused = Resume ? Driver.Resume(*Journal->Journal) : Driver.Start(Plan);
    }
    // The run's own plan is the stored one again, as in the window.
    if (TTestPlan Kept = Driver.Session().Plan();
        Resume && !Refused && !SaveAllSettings(*Place.Registry, Kept, Stored->Place)) {
        Console.Note("quillon-run: the run's plan could not be stored in the settings");
    }
    const int Exit = Refused ? *Refused : RunToEnd(App, Driver, Options.Output == omStatusLine);
    // A run's report is made once its last rows are in; its event tells where it is.
    Driver.WaitWritten(kReportWait);
    QCoreApplication::processEvents();
    if (const std::optional<std::string> Unwritten = Driver.Close("quillon-run ended")) {
        Console.Note("quillon-run: " + *Unwritten);
    }
    if (!Refused) {
        Console.Note("quillon-run: " + Driver.EndText());
    }
    // A stream that stays blocked is given up on; standard error hears of it when it can.
    const std::vector<std::string> Unwritten = Console.Finish(kConsoleWait);
    if (!Unwritten.empty() && StandardStreamTakesWrites(ssError)) {
        for (const std::string& Line : Unwritten) {
            std::cerr << Line << '\n';
        }
    }
    return Exit;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> Args(argv + 1, argv + argc);
    const TArgumentsRead Read = ReadRunArguments(Args);
    if (!Read.Error.empty()) {
        return Fail(exBadInput, Read.Error);
    }
    const TRunRequest& Request = Read.Request;
    if (Request.Command == rcHelp || Request.Command == rcVersion) {
        const std::string Text = Request.Command == rcHelp
                                     ? RunHelpText()
                                     : std::string("quillon-run ") + kProgramVersion + "\n";
        return TellOnStandardOutput("quillon-run", Text) ? 0 : CannotWriteStandardOutput();
    }
    if (Request.Command == rcReportVerify) {
        return VerifyReport(Request.File);
    }
    // Qt's own event dispatcher wakes a timer to the microsecond; GLib's rounds each wait up to
    // a whole millisecond, which makes the 15 ms tick late by up to one.
    qputenv("QT_NO_GLIB", "1");
    if (Request.Command == rcReportPdf) {
        // Drawing needs the application's fonts, so Qt's GUI, without a display: off screen on
        // Linux; Windows draws without one anyway.
#ifndef _WIN32
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
#endif
        const QGuiApplication Drawing(argc, argv);
        return DrawReportPdf(Request.File);
    }
    QCoreApplication App(argc, argv);
    App.setApplicationName(QStringLiteral("Quillon_6"));
    TPlace Place;
    try {
        switch (Request.Command) {
            case rcStatus:
                return Status(Place, Request.Json);
            case rcPlanExport:
                return ExportPlan(Place, Request.File);
            case rcPlanImport:
                return ImportPlan(Place, Request.File);
            default:
                return StartRun(App, Place, Request);
        }
    } catch (const std::exception& Error) {
        return Fail(exBadInput, Error.what());
    }
}
