// quillon-run: the bench's runs without a window, from a terminal, a script or a service.
#include <QCoreApplication>
#include <QGuiApplication>

#include "app/ProgramVersion.h"
#include "app/headless/AlarmCommand.h"
#include "app/headless/CommandFailure.h"
#include "app/headless/CommandPlace.h"
#include "app/headless/PlanCommands.h"
#include "app/headless/ReportCommands.h"
#include "app/headless/RunArguments.h"
#include "app/headless/StartCommand.h"
#include "app/headless/StatusCommand.h"
#include "platform/Console.h"

using namespace quillon;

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
    TCommandPlace Place;
    try {
        switch (Request.Command) {
            case rcStatus:
                return Status(Place, Request.Json);
            case rcPlanExport:
                return ExportPlan(Place, Request.File);
            case rcPlanImport:
                return ImportPlan(Place, Request.File);
            case rcAlarmTest:
                return AlarmTest(Place);
            default:
                return StartRun(App, Place, Request);
        }
    } catch (const std::exception& Error) {
        return Fail(exBadInput, Error.what());
    }
}
