#include "app/headless/StartCommand.h"

#include <QCoreApplication>
#include <QLocale>
#include <iostream>

#include "app/CopyLocks.h"
#include "app/ProgramAlarms.h"
#include "app/ProgramVersion.h"
#include "app/QtTimer.h"
#include "app/headless/PlanSources.h"
#include "app/headless/QueuedConsole.h"
#include "app/headless/ReportCommands.h"
#include "app/headless/RunDriver.h"
#include "app/headless/RunLoop.h"
#include "hardware/DeviceLibraryChoice.h"
#include "lab/LabLink.h"
#include "model/ReportHeading.h"
#include "model/Settings.h"
#include "platform/Console.h"
#include "platform/LocalClock.h"
#include "platform/MachineWideLock.h"
#include "platform/PerformanceCounter.h"
#include "platform/ProgramFolder.h"
#include "platform/Sleeper.h"
#include "platform/StandardStreams.h"
#include "run/record/RunJournal.h"
#include "ui/RunStatus.h"

namespace quillon {

namespace {

// How long an ended run waits for its report before the program's end writes what is left.
constexpr std::chrono::seconds kReportWait{10};

// How long an ended run waits for its alarms to be tried once.
constexpr std::chrono::seconds kAlarmWait{90};

// Lines of each stream kept while it is blocked: at one row a cycle, a quarter of an hour of
// rows at the least.
constexpr size_t kConsoleBound = 1000;
// How long the program's end waits for a blocked standard output or error to take what is left.
constexpr std::chrono::seconds kConsoleWait{5};

// The run in the journal at Path, when there is one; a journal that cannot be gone on from is
// set aside, told.
std::optional<TRunJournal> JournalRun(const std::string& Path, int32_t Psmax) {
    std::optional<TJournalRead> Read = ReadJournalFile(Path, Psmax);
    if (Read && !Read->Journal) {
        std::cerr << "quillon-run: " << SetJournalAside(Path, Read->Fault) << '\n';
        return std::nullopt;
    }
    return Read ? std::move(Read->Journal) : std::nullopt;
}

}  // namespace

int StartRun(QCoreApplication& App, TCommandPlace& Place, const TRunRequest& Request) {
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
    std::optional<TRunJournal> Journal = JournalRun(Place.JournalPath, Plan.PSMAX);
    // A run whose end was told wants its report alone, whatever this start is for.
    std::optional<TRunJournal> Ended;
    if (Journal && Journal->State == jsEnded) {
        Ended = Journal;
        Journal.reset();
    }
    const bool Resume = Request.Resume || (Request.ResumeOrStart && Journal);
    if (Journal && !Resume && !Request.Discard) {
        return Fail(exBadInput, InterruptedRunText(*Journal) +
                                    (Journal->State == jsEnding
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
        if (const std::optional<int> Refused = TellPlanNotes(ApplyStartOptions(Request, Plan))) {
            return *Refused;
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
    TReportHeading Heading = ReportHeadingFromIni(Place.Ini, Place.WorkingFolder);
    Heading.DeviceLibrary = Devices.Name;
    Heading.Simulated = Devices.Bench != nullptr;
    if (Request.Unit) {
        Heading.Unit = *Request.Unit;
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
    // Calls the writer's, the lab link's and the alarms' threads hand over run here, on the
    // loop's thread.
    QObject Calls;
    const auto CallSoon = [&Calls](std::function<void()> Call) {
        QMetaObject::invokeMethod(&Calls, std::move(Call), Qt::QueuedConnection);
    };
    const std::string Program =
        std::string("Vandrel Quillon 6 ") + kProgramVersion + " (quillon-run)";
    std::string LabFault;
    const std::unique_ptr<TLabLink> Lab =
        LabLinkFromIni(Place.Ini, Place.WorkingFolder,
                       TLabBench{"", Program, Heading.DeviceLibrary, Heading.Simulated, false},
                       TLabLinkServices{Clock, MakeQtTimer, CallSoon}, LabFault);
    TProgramAlarms Alarms(TProgramAlarmsPlace{Place.Ini, Place.WorkingFolder, Place.JournalPath,
                                              Counter, Clock, MakeQtTimer, CallSoon});
    std::vector<TRunWatch*> Watches{&Alarms.Alarms()};
    if (Lab) {
        Watches.push_back(Lab.get());
    }
    TRunDriver Driver(TBenchSessionServices{*Devices.Library, Counter, Clock, *Place.Registry,
                                            MakeQtTimer, Place.WorkingFolder, Place.JournalPath,
                                            [Locale = QLocale::system()](const TLocalTime& Time) {
                                                return LogDateText(Locale, Time.Year, Time.Month,
                                                                   Time.Day);
                                            },
                                            CallSoon, CreateCsvFile, Watches, Program,
                                            ReportPdfByChild(App.applicationFilePath()), Heading},
                      Options, Console);
    Alarms.Alarms().TellTo(
        [&Driver](TRunEventKind Kind, const std::string& Detail) {
            Driver.Session().TellOutside(Kind, Detail);
        },
        Alarms.Faults());
    if (!Devices.Message.empty()) {
        Driver.ReportDeviceError(Devices.Message);
    }
    Driver.ShowAlarms(Alarms.Alarms());
    if (Lab) {
        Lab->Attach(Driver.Session(), Driver);
        Driver.ShowLink(*Lab);
    } else if (!LabFault.empty()) {
        Console.Note("quillon-run: the lab link is not started: " + LabFault);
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
            Driver.Discard(*Journal);
        }
        Refused = Resume ? Driver.Resume(*Journal) : Driver.Start(Plan);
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
    // The alarms of the run's end are tried once before the program goes; what does not go
    // stays in the queue for the next start. Their outcomes are told in the events file.
    Alarms.Alarms().WaitSettled(kAlarmWait);
    QCoreApplication::processEvents();
    if (const std::optional<std::string> Unwritten = Driver.Close("quillon-run ended")) {
        Console.Note("quillon-run: " + *Unwritten);
    }
    if (Lab) {
        Lab->Close(kLabCloseWait);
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

}  // namespace quillon
