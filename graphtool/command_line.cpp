/*
 * Turns the arguments into a CommandLine that names a mode, the files and the output, or carries
 * an error text; nothing is printed or run here. A lone argument that is no option of the tool is
 * taken as a file at once. Everything else goes through a QCommandLineParser, then help and
 * version, then the checks of which options go together. Parsing and the help text both fill their
 * parser from Options, so the two know the same options.
 */
#include "command_line.h"

#include <QCommandLineParser>

namespace aq50::graph {
namespace {

constexpr char kExportPng[] = "export-png";
constexpr char kExportCsv[] = "export-csv";
constexpr char kExportPdf[] = "export-pdf";

// The options of the tool, as the parser and the help know them.
struct Options {
  QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help and exit.")};
  QCommandLineOption version{{QStringLiteral("v"), QStringLiteral("version")},
                             QStringLiteral("Show the version and exit.")};
  // The value name OUT is what makes an option take a value; options declared without one, such as
  // daily-band, are plain flags.
  QCommandLineOption png{QLatin1String(kExportPng),
                         QStringLiteral("Write the chart of FILE as a PNG image to OUT ('-': stdout); no window."),
                         QStringLiteral("OUT")};
  QCommandLineOption csv{QLatin1String(kExportCsv),
                         QStringLiteral("Write FILE as CSV to OUT ('-': stdout); no window."),
                         QStringLiteral("OUT")};
  QCommandLineOption pdf{QLatin1String(kExportPdf),
                         QStringLiteral("Write the report of the FILEs (chart, loggers, period, statistics) as an\n"
                                        "A4 PDF to OUT ('-': stdout); no window."),
                         QStringLiteral("OUT")};

  QCommandLineOption dailyBand{QStringLiteral("daily-band"),
                               QStringLiteral("With --export-png: each day as a band from its lowest to its highest\n"
                                              "value around the daily mean (for more than three days).")};
  QCommandLineOption heatMap{QStringLiteral("heat-map"),
                             QStringLiteral("With --export-png: the CO2 heat map by weekday and hour instead of the\n"
                                            "chart (for more than three days).")};

  void AddTo(QCommandLineParser& parser) const {
    // Reads -help as --help, not as the letters h, e, l and p; IsOwnOption lists the single-dash
    // spellings to match.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(
        QStringLiteral("The graph viewer for AQ-50 data files (.thc): opens the files in its window,\n"
                       "or hands them to the viewer already running."));
    parser.addOption(help);
    parser.addOption(version);
    parser.addOption(png);
    parser.addOption(csv);
    parser.addOption(pdf);
    parser.addOption(dailyBand);
    parser.addOption(heatMap);
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("Data files to open; one for an export."),
                                 QStringLiteral("[FILE...]"));
  }
};

// Compares whole arguments, so a file name that merely begins like an option, such as -v2.thc,
// does not count as one. A new option has to be added here as well as in Options, or it is taken
// for a file when given alone.
bool IsOwnOption(const QString& arg) {
  static const QStringList own = {QStringLiteral("-h"), QStringLiteral("--help"), QStringLiteral("-help"),
                                  QStringLiteral("-v"), QStringLiteral("--version"), QStringLiteral("-version"),
                                  QStringLiteral("--export-png"), QStringLiteral("--export-csv"), QStringLiteral("--export-pdf"),
                                  QStringLiteral("--daily-band"), QStringLiteral("--heat-map"),
                                  QStringLiteral("--")};
  return own.contains(arg);
}

CommandLine Usage(const QString& error) {
  // Starts from a fresh CommandLine, so nothing the caller has already filled in travels with the
  // error.
  CommandLine line;
  line.error = error;
  return line;
}

}  // namespace

CommandLine ParseCommandLine(const QStringList& args) {
  CommandLine line;
  // Bypasses the parser, which would refuse a name with a leading dash as an unknown option:
  // -old.thc alone opens, while next to other arguments it needs a -- before it.
  if (args.size() == 1 && !IsOwnOption(args.front())) {
    if (args.front().isEmpty()) return Usage(QStringLiteral("an empty file name"));
    line.mode = CommandLine::Mode::kWindow;
    line.files = args;
    line.file = args.front();
    return line;
  }

  const Options options;
  QCommandLineParser parser;
  options.AddTo(parser);
  // The parser skips the first entry as the program's name, so one is put in front; otherwise the
  // first argument would be lost. parse() reports a failure by its result, where process() would
  // end the program.
  if (!parser.parse(QStringList{QStringLiteral("GraphTool")} + args)) return Usage(parser.errorText());
  // Asked before the checks below, so --help with a combination they refuse still shows the help.
  // Arguments the parser itself rejects have already returned an error.
  if (parser.isSet(options.help)) {
    line.mode = CommandLine::Mode::kHelp;
    return line;
  }
  if (parser.isSet(options.version)) {
    line.mode = CommandLine::Mode::kVersion;
    return line;
  }
  const QStringList files = parser.positionalArguments();
  // A null QString compares equal to an empty one, so this finds an empty argument anywhere among
  // the files.
  if (files.contains(QString())) return Usage(QStringLiteral("an empty file name"));
  const bool png = parser.isSet(options.png);
  const bool csv = parser.isSet(options.csv);
  const bool pdf = parser.isSet(options.pdf);
  const bool dailyBand = parser.isSet(options.dailyBand);
  const bool heatMap = parser.isSet(options.heatMap);
  // From here on either flag implies png, so the report and CSV need no check of their own for
  // them.
  if ((dailyBand || heatMap) && !png) return Usage(QStringLiteral("--daily-band and --heat-map go with --export-png"));
  if (dailyBand && heatMap) return Usage(QStringLiteral("either --daily-band or --heat-map"));
  if (pdf) {
    if (png || csv) return Usage(QStringLiteral("one export at a time: --export-png, --export-csv or --export-pdf"));
    // values() holds one entry per use of the option, so giving it twice is refused rather than
    // one OUT silently winning. A '-' is passed on as it stands.
    const QStringList outputs = parser.values(options.pdf);
    if (outputs.size() != 1 || outputs.front().isEmpty()) return Usage(QStringLiteral("an export writes one OUT"));
    if (files.isEmpty()) return Usage(QStringLiteral("the report takes one or more data files"));
    line.mode = CommandLine::Mode::kExportPdf;
    line.output = outputs.front();
    line.files = files;
    line.file = files.front();
    return line;
  }
  if (!png && !csv) {
    line.mode = CommandLine::Mode::kWindow;
    line.files = files;
    // value(0) gives an empty string when no file was named, where front() needs a list with an
    // entry.
    line.file = files.value(0);
    return line;
  }
  if (png && csv) return Usage(QStringLiteral("one export at a time: --export-png or --export-csv"));
  // Exactly one of png and csv is set by now, so the choice between two options is complete.
  const QStringList outputs = parser.values(png ? options.png : options.csv);
  if (outputs.size() != 1 || outputs.front().isEmpty()) return Usage(QStringLiteral("an export writes one OUT"));
  if (files.size() != 1) return Usage(QStringLiteral("an export takes one data file"));
  line.mode = png ? CommandLine::Mode::kExportPng : CommandLine::Mode::kExportCsv;
  line.dailyBand = dailyBand;
  line.heatMap = heatMap;
  line.output = outputs.front();
  line.files = files;
  line.file = files.front();
  return line;
}

QString HelpText() {
  const Options options;
  QCommandLineParser parser;
  options.AddTo(parser);
  QString text = parser.helpText();
  // The parser names the program by the running application, which the
  // help does not wait for.
  const qsizetype end = text.indexOf(QLatin1Char('\n'));
  // Only the first line is replaced, and the rest is taken from its line break on. The usage is
  // written out by hand here, so a change to the positional arguments in AddTo has to be repeated
  // in it.
  return QStringLiteral("Usage: GraphTool [options] [FILE...]") + text.mid(end);
}

}  // namespace aq50::graph
