/*
 * Answers the command line in two ways. HelpOrVersionText searches plain strings for a help or
 * version request and builds the answer without Qt's parser, while ReadStartOptions lets
 * QCommandLineParser turn the application's arguments into flags. Both draw on kOwnOptions, so an
 * entry added there is listed in the help and accepted by the parser, but takes effect only once
 * ReadStartOptions also passes it on in a field of TStartOptions.
 */
#include "app/StartOptions.h"

#include <QCommandLineParser>
#include <algorithm>
#include <array>

#include "app/ProgramVersion.h"

namespace quillon {

namespace {

constexpr const char* kDescription =
    "Vandrel Quillon 6, a bench test controller for power-switching relays. It reads "
    "Quillon_6.ini from, and writes its logs to, the folder it starts in.";

// Each option as --help lists it; the program's own ones are also what the parser takes.
struct TOptionText {
    const char* Names;
    const char* Help;
};
// Text for the help only: the parser gets these options from addHelpOption and addVersionOption.
constexpr std::array<TOptionText, 3> kBuiltInOptions = {{
    {"-h, --help", "Displays help on commandline options."},
    {"--help-all", "Displays help including Qt specific options."},
    {"-v, --version", "Displays version information."},
}};
// ReadStartOptions picks these by position, 0 to 3, and skips the first two characters of each
// name, so the order matters and each must be a single long name.
constexpr std::array<TOptionText, 4> kOwnOptions = {{
    {"--simulator", "Use the built-in simulated bench, whatever Quillon_6.ini names."},
    {"--simulated-bench",
     "Open the simulated bench's panel at start (F9 in the window opens it too) while the "
     "simulated bench is the device library."},
    {"--trend", "Open the voltage trend window at start (F7 in the window opens it too)."},
    {"--documents-folder",
     "Start in the folder \"Quillon 6\" of your documents folder, made when missing with a copy "
     "of the Quillon_6.ini beside the program."},
}};

// As Qt's help lays out its options: within 79 columns, each description in a column of its
// own.
constexpr size_t kHelpWidth = 79;

// Text broken at blanks into lines of at most Width characters, each after Indent.
std::string Wrapped(const std::string& Text, size_t Indent, size_t Width) {
    // Fills Line word by word and moves it to Lines when the next word won't fit. With Indent 2
    // and Width 9, "one two three" gives "one two", as 7 + 1 + 5 exceeds 9, then "three" after two
    // blanks. The first line gets no indent, since the caller has already filled that space.
    std::string Lines;
    std::string Line;
    size_t From = 0;
    while (From < Text.size()) {
        const size_t Blank = std::min(Text.find(' ', From), Text.size());
        const std::string Word = Text.substr(From, Blank - From);
        // A word longer than Width still goes whole on a line of its own.
        if (!Line.empty() && Line.size() + 1 + Word.size() > Width) {
            Lines += Line + "\n" + std::string(Indent, ' ');
            Line.clear();
        }
        Line += (Line.empty() ? "" : " ") + Word;
        From = Blank + 1;
    }
    return Lines + Line + "\n";
}

}  // namespace

std::optional<std::string> HelpOrVersionText(const std::vector<std::string>& Args) {
    const auto Asked = [&Args](std::initializer_list<const char*> Names) {
        return std::any_of(Args.begin(), Args.end(), [Names](const std::string& Arg) {
            return std::find(Names.begin(), Names.end(), Arg) != Names.end();
        });
    };
    // Tested first, so help wins when both are asked for.
    if (Asked({"-h", "--help", "-?"})) {
        return WindowHelpText();
    }
    if (Asked({"-v", "--version"})) {
        return std::string("Quillon_6 ") + kProgramVersion + "\n";
    }
    return std::nullopt;
}

std::string WindowHelpText() {
    size_t NamesWidth = 0;
    const auto Widen = [&NamesWidth](const TOptionText& Option) {
        NamesWidth = std::max(NamesWidth, std::string(Option.Names).size());
    };
    std::for_each(kBuiltInOptions.begin(), kBuiltInOptions.end(), Widen);
    std::for_each(kOwnOptions.begin(), kOwnOptions.end(), Widen);
    // Two blanks before the names and two after the longest. "--documents-folder" has 18
    // characters, so descriptions start after 22 and wrap at 79 - 22 = 57; "--trend", with 7, is
    // padded by 13.
    const size_t Indent = 2 + NamesWidth + 2;
    std::string Text =
        "Usage: quillon6 [options]\n" + Wrapped(kDescription, 0, kHelpWidth) + "\nOptions:\n";
    const auto List = [&Text, Indent](const TOptionText& Option) {
        const std::string Names = Option.Names;
        Text += "  " + Names + std::string(Indent - 2 - Names.size(), ' ') +
                Wrapped(Option.Help, Indent, kHelpWidth - Indent);
    };
    std::for_each(kBuiltInOptions.begin(), kBuiltInOptions.end(), List);
    std::for_each(kOwnOptions.begin(), kOwnOptions.end(), List);
    return Text;
}

TStartOptions ReadStartOptions(const QCoreApplication& app) {
    // The program's own options by their names without the leading "--".
    const auto Name = [](size_t i) { return QString::fromLatin1(kOwnOptions[i].Names + 2); };
    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromLatin1(kDescription));
    parser.addHelpOption();
    parser.addVersionOption();
    for (size_t i = 0; i < kOwnOptions.size(); ++i) {
        parser.addOption(QCommandLineOption(Name(i), QString::fromLatin1(kOwnOptions[i].Help)));
    }
    parser.process(app);
    // In the order of TStartOptions' fields, which are filled by position.
    return {parser.isSet(Name(0)), parser.isSet(Name(1)), parser.isSet(Name(2)),
            parser.isSet(Name(3))};
}

}  // namespace quillon
