/*
 * Turns the outcome of checking or drawing a run report into console text and an exit code, each
 * fault put after the name of the file it concerns. ReportPdfByChild leaves the drawing to a child
 * process given the report pdf command, and waits for it.
 */
#include "app/headless/ReportCommands.h"

#include <QProcess>
#include <filesystem>
#include <iostream>

#include "app/ReportPdf.h"
#include "app/headless/CommandFailure.h"

namespace quillon {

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

int DrawReportPdf(const std::string& File) {
    std::string Fault;
    const TRunReport Report = ReadReportFile(File, Fault);
    if (!Fault.empty()) {
        return Fail(exBadInput, File + ": " + Fault);
    }
    // Only the extension is swapped: runs/a.json gives runs/a.pdf.
    const std::string Pdf = std::filesystem::path(File).replace_extension(".pdf").string();
    if (const std::string Failure = WriteReportPdf(Report, Pdf); !Failure.empty()) {
        return Fail(exBadInput, Pdf + ": " + Failure);
    }
    return 0;
}

TReportPdfWriter ReportPdfByChild(const QString& Program) {
    return [Program](const TRunReport&, const std::string& Pdf) -> std::string {
        // The report passed in is not used; the child reads it from this JSON.
        const std::string Json = std::filesystem::path(Pdf).replace_extension(".json").string();
        const int Code = QProcess::execute(
            Program,
            {QStringLiteral("report"), QStringLiteral("pdf"), QString::fromStdString(Json)});
        // A child that cannot be started gives -2 and one that crashes -1, so both end up as
        // failure text too.
        return Code == 0 ? "" : "quillon-run report pdf ended with code " + std::to_string(Code);
    };
}

}  // namespace quillon
