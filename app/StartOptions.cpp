/*
 * Turns the command line into a TStartOptions: the options are declared with their help texts, the
 * arguments are parsed once, and each option is reduced to whether it was given. Nothing is acted
 * on here; the caller gets plain flags, and options may be combined.
 */
#include "app/StartOptions.h"

#include <QCommandLineParser>

namespace quillon {

TStartOptions ReadStartOptions(const QCoreApplication& app) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Vandrel Quillon 6, a bench test controller for power-switching relays. "
                       "It reads Quillon_6.ini from, and writes its logs to, the folder it "
                       "starts in."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption simulator(
        QStringLiteral("simulator"),
        QStringLiteral("Use the built-in simulated bench, whatever Quillon_6.ini names."));
    const QCommandLineOption benchPanel(
        QStringLiteral("simulated-bench"),
        QStringLiteral("Open the simulated bench's panel at start (F9 in the window opens it "
                       "too) while the simulated bench is the device library."));
    const QCommandLineOption trend(
        QStringLiteral("trend"),
        QStringLiteral("Open the voltage trend window at start (F7 in the window opens it too)."));
    const QCommandLineOption documentsFolder(
        QStringLiteral("documents-folder"),
        QStringLiteral("Start in the folder \"Quillon 6\" of your documents folder, made when "
                       "missing with a copy of the Quillon_6.ini beside the program."));
    parser.addOptions({simulator, benchPanel, trend, documentsFolder});
    // Only after addOptions: an option the parser has not been told of counts as unknown, and
    // process ends the program for it.
    parser.process(app);
    // Filled by position, so the order must be that of the fields in TStartOptions; two swapped
    // flags would still compile.
    return {parser.isSet(simulator), parser.isSet(benchPanel), parser.isSet(trend),
            parser.isSet(documentsFolder)};
}

}  // namespace quillon
