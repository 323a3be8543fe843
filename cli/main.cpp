// aq50ctl: the AQ-50 loggers from the command line. A thin client of the
// application core: the same detection, device access and download run as the
// main program, with a terminal in place of the windows.
#include <CLI/CLI.hpp>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <charconv>
#include <chrono>
#include <cmath>
#include <sstream>
#include <limits>
#include <string>
#include <vector>

#include "KvAq50Com.h"
#include "commands.h"
#include "download_run.h"
#include "output.h"
#include "session.h"

namespace {

// The choice of --port-dir travels through the environment, so processes started by this one
// inherit it.
constexpr char kPortDirVariable[] = "AQ50_PORT_DIR";
// In seconds, from half a second to one day, for both monitor and mqtt. The --rescan option shares
// the upper end but starts at 1 second.
constexpr double kMinMonitorInterval = 0.5;
constexpr double kMaxMonitorInterval = 86400.0;
// The help text of --wait and kDefaultPortWait in logger_scan.h give the same 10 seconds
// separately, so a change here has to be made there too.
constexpr double kDefaultWaitSeconds = 10.0;
constexpr double kMaxWaitSeconds = 3600.0;

// Turns an optional single argument into the list that RunInfo takes. An empty list stands for no
// logger named, not for a logger with an empty name.
std::vector<std::string> OneOrNone(const std::string& id) {
  if (id.empty()) return {};
  return {id};
}

const char kLoggerHelp[] =
    "The logger: its ID (8 hexadecimal digits), port (COM3, /dev/ttyUSB0) or name; may be left out when one "
    "logger is connected";

const char kLoggersHelp[] = "Loggers, each by its ID (8 hexadecimal digits), port or name";
// The footers are raw strings: line breaks, quotes and backslashes stand in them as they are. A
// closing parenthesis directly followed by a double quote would end the text early.
const char kListFooter[] = R"(Finds the loggers on the USB bridges and on the virtual ports of
AQ50_PORT_DIR and prints one line each: port, ID, model, name, recording
state, records held and battery voltage.

The logger keeps no "recording" flag, so the state is judged from its
settings table and the records it holds:
  waiting    a reserved start whose time has not come
  full       a one-time recording with a full memory (stopped)
  stopped    no records, or fewer than a recording running since its start
             time would hold by now (allowing 2 minutes for the clocks)
  recording  as many records as a running recording would hold
  unknown    started with the logger's button (no start time to go by)
A recording stopped less than one interval ago still shows as recording.)";

const char kDownloadFooter[] = R"(Downloads the recorded data of each logger into one data file (.thc), by
the same rules as the main program: files are named by its file name rule
and saved in each logger's save folder (both from its settings), or in
--out-dir DIR. Prints the path of every file written, and with --csv of every
CSV (NAME.csv beside NAME.thc; see `aq50ctl export`).

A logger is named by its ID, its port (COM3, /dev/ttyUSB0) or its name.
Without one and without --all, the one logger connected is downloaded;
with several connected, name them. For one logger, -o FILE names the data
file, and -o - writes its CSV to stdout instead. A file that exists is
replaced only with --force. A logger that holds no data is noted and writes
no file. Ctrl-C cancels the transfer; no half file is left.)";

// The batch size, the name of the mark file, the credentials file and the variable names are typed
// out here, while the code takes them from constants in influx_writer.h and influx_backfill.h.
// Change both together.
const char kArchiveFooter[] = R"(Downloads each logger and merges its records into its archive in DIR:
a folder named after the logger's ID, holding one data file (.thc) per
segment, ID_STARTZ_INTERVALs.thc. Run it as often as you like (a timer):
records already archived are not added again, and new ones are appended to
the segment they continue. A restarted recording, a new interval, or records
the logger overwrote before they were fetched begin a new segment, so a gap
stays a gap; where a download differs from what the archive holds, it is kept
as a segment of its own and nothing archived is replaced. Each file is
replaced whole (written, synced, renamed): an interrupted run leaves the
archive as it was. Prints each segment written and its new records.

--influx URL --db NAME (InfluxDB 1.x) or --influx URL --org ORG --bucket B
(2.x) then writes the archive's records the server does not hold yet, as
the points of `monitor --format influx`, in batches of 5000. What the server
took is remembered in DIR/ID/.influx-sent.json; a failed run sends again
next time. Credentials: $XDG_CONFIG_HOME/aq50/influx.conf (username,
password, token; readable by you alone) or AQ50_INFLUX_USERNAME,
AQ50_INFLUX_PASSWORD, AQ50_INFLUX_TOKEN. See docs/monitoring.md.)";

const char kMqttFooter[] = R"(Publishes the live values of every connected logger (or the named ones)
to an MQTT broker every --interval seconds, QoS 1, retained:
  aq50/ID/state          the JSON object of `monitor --format json`
  aq50/ID/availability   online, or offline when the logger is unplugged or
                         does not answer
  aq50/bridge/availability  online while this program is connected; the
                         broker sets it offline (the last will) when the
                         program dies or loses the broker
and Home Assistant's discovery configs, homeassistant/sensor/aq50_ID_co2/config
(_temperature, _humidity), unless --no-discovery. A lost broker is retried
with a growing back-off, never an end; each loss and recovery is a line on
stderr. Credentials: $XDG_CONFIG_HOME/aq50/mqtt.conf (username = ...,
password = ...; readable by you alone, else refused) or AQ50_MQTT_USERNAME
and AQ50_MQTT_PASSWORD; never on the command line. Runs until Ctrl-C.
See docs/monitoring.md.)";

const char kPushFooter[] = R"(Writes the records of data files (.thc), or of every data file under a
folder, to InfluxDB as the points of `monitor --format influx`: the same
series as the live feed and the archive's backfill, so sending a file twice
changes nothing. The logger's ID comes from --id, else from the file's
archive folder or segment name. The name tag is --name, else the logger
name the file holds (its first 8 bytes only: give --name for a longer one).)";

const char kExportFooter[] = R"(Writes each data file as CSV:
  time,co2_ppm,temperature_c,humidity_rh
  2026-12-15T14:03:00+09:00,812,22.4,41.0
one row per record; the time in ISO 8601 local time with its UTC offset;
an empty cell where the logger recorded no value. Prints each CSV path.
The CSV goes beside each data file (NAME.csv), into --out-dir DIR, or for
one data file to -o FILE ('-' for stdout). A CSV that exists is replaced
only with --force. FILE '-' reads the data file from standard input; its
CSV goes to stdout, or to -o FILE.)";

const char kMonitorFooter[] = R"(Prints the logger's live readings, one line each:
  2026-12-15T14:03:00+09:00  CO2   812 ppm   22.4 °C   41.0 %RH
with "-" where the logger has no value. Runs until Ctrl-C, or --count
readings. Three failed readings in a row end it with status 1.

--format csv|json|influx prints the same for monitoring systems, each line
flushed at once, with the logger's ID and name, the time (ISO 8601 and
seconds since 1970) and a stale flag: a round the logger did not answer is
stale and has no values. csv: a header line, then
  id,name,time,epoch,co2_ppm,temperature_c,humidity_rh,stale
json: one object a line with those keys, null for a value absent.
influx: InfluxDB line protocol (measurement aq50, tags id and name).
--textfile FILE rewrites FILE (whole, through a temporary beside it) every
round in the node_exporter textfile format: aq50_info{id,model,name} and,
labelled by id, aq50_co2_concentration_ppm, aq50_air_temperature_celsius,
aq50_relative_humidity_ratio, aq50_last_reading_timestamp_seconds and
aq50_logger_up (the previous names, labelled by id and name, are still
written and deprecated). See docs/monitoring.md.)";

// A number option's check, with a message that says what is wrong: not a
// number at all, or outside its range. Whole: no fraction allowed.
template <typename Number>
CLI::Validator NumberIn(Number low, Number high, const char* kind) {
  // A validator of this parser answers with an empty string for accepted text and with the message
  // otherwise. The bounds and the pointer to kind are captured by value, so kind must outlive the
  // parse, as a string literal does. The empty description keeps the check out of the help, where
  // type_name already says what is expected.
  return CLI::Validator(
      [low, high, kind](std::string& text) -> std::string {
        Number value{};
        const char* end = text.data() + text.size();
        // from_chars does not depend on the locale and skips no blanks, and the whole text must be
        // used up: "10s" stops at the s and is refused, and so is "1.5" for an int. For a double,
        // "1e3" is accepted as 1000.
        const auto [stop, error] = std::from_chars(text.data(), end, value);
        if (text.empty() || error != std::errc() || stop != end) return "'" + text + "' is not " + kind;
        // NaN compares false with everything: it is outside every range.
        if (!(value >= low && value <= high)) {
          // An interval of 0.1 gives: '0.1' is outside 0.5 to 86400.
          std::ostringstream range;
          range << "'" << text << "' is outside " << low << " to " << high;
          return range.str();
        }
        return {};
      },
      "");
}

// The first word that is not an option of the tool itself: the command the
// user typed, or empty when there is none.
std::string TypedCommand(int argc, char** argv) {
  // Runs over the raw arguments before the parser does. In "--wait 5 list" the 5 is skipped as a
  // value and list is found; "--wait=5" is one word with a dash and needs no such step. A new
  // option of the tool that takes a value must be added to this test, or its value would be taken
  // for the command.
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--port-dir" || arg == "--capture" || arg == "--wait") {
      ++i;  // its value
      continue;
    }
    // Options without a value, and a lone "-", are passed over. What follows an option this test
    // does not know is looked at as a possible command.
    if (arg.empty() || arg[0] == '-') continue;
    return arg;
  }
  return {};
}

const char kStartFooter[] = R"(Starts recording on the chosen loggers, in the order they were found,
exactly as the recording start tab does: the start command with the
interval, the start and the mode, then the names (with --names), then the
infrared switch. Starting erases the data a logger holds.

  --interval   1s 2s 5s 10s 15s 20s 30s 1m 2m 5m 10m 15m 20m 30m 60m
               (also written 10sec, 1min); default 1m
  --endless    overwrite the oldest readings when the memory is full (default)
  --one-time   stop when 8000 readings are held (--power-saving allowed)
  --at         a reserved start in local time, "YYYY-MM-DD HH:MM", later than
               now; a time skipped by a change to summer time counts as that
               far after the change, a time that occurs twice as its first
               occurrence
  --names      "device,ch1,ch2,ch3": all four, none empty, at most 32 and
               16 bytes in Shift_JIS, only characters Shift_JIS holds
Each logger keeps its own warning limits. Wrong options are refused
before any logger is asked anything.)";

const char kStopFooter[] = R"(Stops recording on the chosen loggers, in the order they were found.
The data they hold stay.)";

// The excluded characters are listed in plain form, which works because the string is raw. The
// text describes the rules; the options below are handed on without a check of their own, apart
// from pressure and altitude excluding each other.
const char kSetFooter[] = R"(Sends settings to the loggers, by the same rules as the main program's
dialogs; every option is checked before a logger is asked:
  --name N --channel-names A,B,C   device name (at most 32 bytes of Shift_JIS,
                 no double-byte characters, none of \/:,;*?"<>|.&# or blank) and
                 the CO2, temperature and humidity channel names (16 bytes each)
  --lcd-unit c|f, --lcd-show alternate|temperature|humidity, --lock on|off
                 what the LCD shows beside CO2 and the button lock; a part left
                 out keeps each logger's own setting
  --pressure HPA | --altitude M
                 the air pressure the CO2 sensor corrects for (484-6264 hPa, or
                 worked out from 0-9999 m); one logger only; read back after
                 writing
Without an ID and without --all, the one logger connected is set.)";

const char kAutocalFooter[] = R"(Switches the CO2 sensor's automatic calibration on or off. The logger
must stop recording for it: the recording is stopped, the switch written and
the recording started again from now with the logger's settings, which
ERASES the records it holds (download them first). The button lock is put
back as it was. Runs only with --yes. Afterwards cycle the logger's power
(AC adapter out, POWER off, then in and on again).)";

// Set as the footer of the tool itself. The statuses for success and wrong usage are the ones main
// returns around the parse, so the text and those returns belong together.
const char kExitFooter[] = R"(Exit status: 0 done, 1 a logger, file or folder failed (the error, with
the logger's result code and its meaning, is on stderr), 2 wrong usage,
130 a download cancelled with Ctrl-C.)";

}  // namespace

// The order of the steps matters: the options are declared, the command word is checked, the
// parser runs, help is answered, the environment is set, and only then are the application object
// and the session made. Help and usage errors therefore end before any port or network is touched.
int main(int argc, char** argv) {
  using namespace aq50::cli;

  CLI::App cli{"Command-line tool for the AQ-50 CO2 data loggers.", kProgramName};
  cli.set_version_flag("--version", std::string(kProgramName) + " " + AQ50_VERSION);
  cli.footer(kExitFooter);
  // No command at all is allowed, because a bare call shows the summary further down; more than
  // one is not.
  cli.require_subcommand(0, 1);
  // Lets an option of the tool stand after the command as well, as in "list --wait 5". Commands
  // take this setting over when they are created, so it has to come before the first
  // add_subcommand.
  cli.fallthrough();
  // Every message of the tool starts with its name, the parser's too.
  cli.failure_message([](const CLI::App* app, const CLI::Error& e) {
    return std::string(kProgramName) + ": " + CLI::FailureMessage::simple(app, e);
  });

  // The parser keeps references to these variables and to the option structs below and writes into
  // them during the parse, so they live in main until the end.
  std::string portDir;
  bool verbose = false;
  bool quiet = false;
  // The check's own description ("DIR:DIR") would stand in the help beside
  // the option's; the folder is checked all the same.
  cli.add_option("--port-dir", portDir, "Folder of the virtual ports (sets AQ50_PORT_DIR)")
      ->check(CLI::ExistingDirectory.description(""))
      ->type_name("DIR");
  std::string capture;
  cli.add_option("--capture", capture, "Record the exchange with the loggers in FILE (docs/capture-format.md)")
      ->type_name("FILE");
  // This text reaches the session and, for downloads, the download options as well.
  cli.add_flag("-v,--verbose", verbose, "Also print the messages the main program would show");
  cli.add_flag("-q,--quiet,--no-progress", quiet, "No progress display");
  double waitSeconds = kDefaultWaitSeconds;
  cli.add_option("--wait", waitSeconds, "Seconds to wait for a logger another program is using (default 10)")
      ->check(NumberIn<double>(0.0, kMaxWaitSeconds, "a number of seconds"))
      ->type_name("S");

  // The manual page is made from this: the summary and every command's
  // options, each under a heading of its own.
  bool helpAll = false;
  // An empty group hides the option from the help while it still works.
  cli.add_flag("--help-all", helpAll)->group("");

  std::string helpTopic;
  CLI::App* helpCommand = cli.add_subcommand("help", "Show the help of the tool or of one command");
  // The topic is an ordinary positional, so the parser accepts any word; it is compared with the
  // commands after the parse. The empty type name keeps the parser's own type word out of the
  // help.
  helpCommand->add_option("COMMAND", helpTopic, "The command")->type_name("");

  bool listJson = false;
  CLI::App* list = cli.add_subcommand("list", "List the connected loggers");
  list->add_flag("--json", listJson, "One JSON array of objects (keys: see docs/cli.md)");
  list->footer(kListFooter);

  // A single string, so a second logger is a usage error here, unlike the commands that collect
  // their loggers in a list.
  std::string infoId;
  bool infoJson = false;
  CLI::App* info = cli.add_subcommand("info", "Show a logger's settings, decoded");
  info->add_option("LOGGER", infoId, kLoggerHelp)->type_name("");
  info->add_flag("--json", infoJson, "One JSON object (keys: see docs/cli.md)");
  info->footer("Shows the logger's settings table: interval, start, modes, warning limits,\n"
               "names, corrections, LCD, button lock, power saving, infrared, battery.");

  DownloadOptions download;
  CLI::App* downloadCommand = cli.add_subcommand("download", "Download recorded data into data files");
  downloadCommand->add_option("LOGGER", download.ids, kLoggersHelp)
      ->type_name("");
  downloadCommand->add_flag("--all", download.all, "Every connected logger");
  // The limits come from the core's constants, so a value outside them is refused as wrong usage
  // before a logger is asked.
  downloadCommand->add_option("--hours", download.hours, "Only the last N hours")
      ->check(NumberIn<int>(aq50::kMinDownloadHours, aq50::kMaxDownloadHours, "a whole number of hours"))
      ->type_name("N");
  // Two spellings of one option, both stored in download.out. The separate -o names a file, not a
  // folder.
  downloadCommand->add_option("--out-dir,--out", download.out, "Save every file in this folder (made when missing)")
      ->type_name("DIR");
  downloadCommand->add_option("-o,--output", download.output,
                              "The data file of the one logger; '-': its CSV on stdout, no data file")
      ->type_name("FILE");
  downloadCommand->add_flag("--force", download.force, "Replace a file of -o that exists");
  downloadCommand->add_flag("--csv", download.csv, "Also write each file as CSV beside it");
  // The upper limit is the number of bridge ports the core supports. Left out, the member keeps
  // its initial value.
  downloadCommand->add_option("--jobs", download.jobs, "Loggers downloaded at the same time (default: all)")
      ->check(NumberIn<int>(1, aq50::kMaxBridgePorts, "a number of loggers"))
      ->type_name("N");
  // Used by the download itself: each logger of a parallel download is
  // fetched by a process of its own.
  downloadCommand->add_option("--worker-port", download.workerPort)->group("");
  downloadCommand->footer(kDownloadFooter);

  ExportOptions exportOptions;
  bool csvFormat = true;
  CLI::App* exportCommand = cli.add_subcommand("export", "Export data files (.thc) to CSV");
  // A missing file is a failed file (status 1), found by the export itself.
  exportCommand->add_option("FILE", exportOptions.files, "Data files; '-': one from standard input")
      ->required()
      ->type_name("");
  // Output file and output folder are separate options and the parser does not make them exclude
  // each other; whatever was given goes on to RunExport.
  exportCommand->add_option("-o,--output", exportOptions.output,
                            "The CSV file of the one data file given; '-': stdout")
      ->type_name("FILE");
  exportCommand->add_option("--out-dir", exportOptions.outDir,
                            "Write every CSV into this folder (made when missing); default: beside each data file")
      ->type_name("DIR");
  exportCommand->add_flag("--force", exportOptions.force, "Replace a CSV that exists");
  exportCommand->add_flag("--csv", csvFormat, "CSV (the default, and the only format)");
  exportCommand->footer(kExportFooter);

  MonitorOptions monitor;
  CLI::App* monitorCommand = cli.add_subcommand("monitor", "Show live readings of one or more loggers");
  monitorCommand->add_option("LOGGER", monitor.ids, kLoggersHelp)->type_name("");
  monitorCommand->add_flag("--all", monitor.all, "Every connected logger");
  // Left out, an option does not touch its member, so the default is the initial value in the
  // struct. The number in the help is only text and has to be kept equal to it.
  monitorCommand->add_option("--interval", monitor.interval, "Seconds between readings (default 2)")
      ->check(NumberIn<double>(kMinMonitorInterval, kMaxMonitorInterval, "a number of seconds"))
      ->type_name("S");
  monitorCommand->add_option("--count", monitor.count, "Stop after N readings (default: run until Ctrl-C)")
      ->check(NumberIn<int>(0, std::numeric_limits<int>::max(), "a whole number"))
      ->type_name("N");
  // Held as text for the parser and turned into the enum just before the monitor runs. The
  // accepted words are listed twice here, for the check and for the help, and once more in
  // ParseMonitorFormat.
  std::string monitorFormat = "text";
  monitorCommand->add_option("--format", monitorFormat, "Line format (default text)")
      ->check(CLI::IsMember({"text", "csv", "json", "influx"}).description(""))
      ->type_name("text|csv|json|influx");
  monitorCommand->add_option("--textfile", monitor.textfile, "Also keep FILE as a node_exporter textfile")
      ->type_name("FILE");
  monitorCommand->footer(kMonitorFooter);

  MqttOptions mqtt;
  // The flag says no while the option struct says yes, so it is turned round just before RunMqtt
  // is called.
  bool noDiscovery = false;
  CLI::App* mqttCommand = cli.add_subcommand("mqtt", "Publish live values to an MQTT broker (Home Assistant)");
  mqttCommand->add_option("LOGGER", mqtt.ids, kLoggersHelp)->type_name("");
  // Just its presence is required by the parser; the form of the address is not checked at this
  // point.
  mqttCommand->add_option("--broker", mqtt.broker, "The broker")->required()->type_name("mqtt[s]://HOST[:PORT]");
  mqttCommand->add_option("--interval", mqtt.interval, "Seconds between readings (default 10)")
      ->check(NumberIn<double>(kMinMonitorInterval, kMaxMonitorInterval, "a number of seconds"))
      ->type_name("S");
  mqttCommand->add_option("--rescan", mqtt.rescan, "Seconds between searches for loggers (default 60)")
      ->check(NumberIn<double>(1.0, kMaxMonitorInterval, "a number of seconds"))
      ->type_name("S");
  mqttCommand->add_option("--count", mqtt.count, "Stop after N rounds (default: run until Ctrl-C)")
      ->check(NumberIn<int>(0, std::numeric_limits<int>::max(), "a whole number"))
      ->type_name("N");
  mqttCommand->add_option("--prefix", mqtt.prefix, "Topic prefix (default aq50)")->type_name("TOPIC");
  mqttCommand->add_option("--discovery-prefix", mqtt.discoveryPrefix, "Home Assistant's discovery prefix (default homeassistant)")
      ->type_name("TOPIC");
  mqttCommand->add_flag("--no-discovery", noDiscovery, "No Home Assistant discovery configs");
  mqttCommand->add_option("--client-id", mqtt.clientId, "MQTT client id (default aq50ctl-HOST-PID)")->type_name("ID");
  // A missing certificate file is caught by the parser and ends as wrong usage, before any
  // connection is tried.
  mqttCommand->add_option("--cafile", mqtt.cafile, "mqtts: the CA certificate to trust (default: the system's)")
      ->check(CLI::ExistingFile.description(""))
      ->type_name("FILE");
  mqttCommand->footer(kMqttFooter);

  StartOptions start;
  // Endless is what happens without --one-time, so this variable takes no part in the start
  // itself. The flag lets the default be written out and gives --one-time something to exclude.
  bool endless = false;
  CLI::App* startCommand = cli.add_subcommand("start", "Start or reserve recording");
  startCommand->add_option("LOGGER", start.ids, kLoggersHelp)->type_name("");
  startCommand->add_flag("--all", start.all, "Every connected logger");
  // Taken as typed, without a number check, because the text carries a unit such as 10s or 1m. The
  // same holds for --at and --names.
  startCommand->add_option("--interval", start.interval, "Seconds or minutes between readings (default 1m)")
      ->type_name("T");
  CLI::Option* endlessFlag = startCommand->add_flag("--endless", endless, "Endless recording (the default)");
  startCommand->add_flag("--one-time", start.oneTime, "One-time recording")->excludes(endlessFlag);
  startCommand->add_flag("--power-saving", start.powerSaving, "Power saving (one-time recording only)");
  startCommand->add_option("--at", start.at, "Reserved start, local time")->type_name("\"YYYY-MM-DD HH:MM\"");
  // The option is remembered, not just its text, so that names given as an empty string can be
  // told from names not given.
  CLI::Option* namesOption =
      startCommand->add_option("--names", start.names, "Device and channel names")->type_name("\"dev,ch1,ch2,ch3\"");
  startCommand->add_flag("--yes", start.yes, "Go ahead without asking: the records the loggers hold are erased");
  startCommand->add_flag("--json", start.json, "One JSON array, an object a logger (keys: see docs/cli.md)");
  startCommand->footer(kStartFooter);

  StopOptions stop;
  CLI::App* stopCommand = cli.add_subcommand("stop", "Stop recording");
  stopCommand->add_option("LOGGER", stop.ids, kLoggersHelp)->type_name("");
  stopCommand->add_flag("--all", stop.all, "Every connected logger");
  stopCommand->add_flag("--json", stop.json, "One JSON array, an object a logger (keys: see docs/cli.md)");
  stopCommand->footer(kStopFooter);

  SetOptions setOptions;
  CLI::App* setCommand = cli.add_subcommand("set", "Set names, LCD, button lock or air pressure");
  setCommand->add_option("LOGGER", setOptions.ids, kLoggersHelp)->type_name("");
  setCommand->add_flag("--all", setOptions.all, "Every connected logger");
  setCommand->add_option("--name", setOptions.name, "Device name")->type_name("NAME");
  setCommand->add_option("--channel-names", setOptions.channelNames, "Channel names CO2,temperature,humidity")
      ->type_name("A,B,C");
  setCommand->add_option("--lcd-unit", setOptions.lcdUnit, "Temperature unit on the LCD")->type_name("c|f");
  setCommand->add_option("--lcd-show", setOptions.lcdShow, "What the LCD shows beside CO2")
      ->type_name("alternate|temperature|humidity");
  setCommand->add_option("--lock", setOptions.lock, "Lock the logger's buttons")->type_name("on|off");
  // Kept so that --altitude can exclude it: both set the same air pressure, and giving the two
  // together is a usage error.
  CLI::Option* pressureOption =
      setCommand->add_option("--pressure", setOptions.pressure, "Air pressure in hPa")->type_name("HPA");
  setCommand->add_option("--altitude", setOptions.altitude, "Air pressure from the altitude in m")
      ->type_name("M")
      ->excludes(pressureOption);
  setCommand->add_flag("--json", setOptions.json, "One JSON array, an object a logger (keys: see docs/cli.md)");
  CLI::Option* nameOption = setCommand->get_option("--name");
  setCommand->footer(kSetFooter);

  AutocalOptions autocalOptions;
  CLI::App* autocalCommand = cli.add_subcommand("autocal", "Switch the CO2 sensor's automatic calibration");
  // One list for two arguments, as the optional logger comes before the word on or off and the
  // parser could not tell which was left out. "autocal off" gives one entry, "autocal COM3 off"
  // gives two.
  autocalCommand->add_option("ARGS", autocalOptions.args, "[LOGGER] on|off")->type_name("");
  autocalCommand->add_flag("--yes", autocalOptions.yes, "Go ahead without asking: the recording restarts and its records are erased");
  autocalCommand->add_flag("--json", autocalOptions.json, "One JSON object (keys: see docs/cli.md)");
  autocalCommand->footer(kAutocalFooter);

  ArchiveOptions archive;
  CLI::App* archiveCommand = cli.add_subcommand("archive", "Download and merge into an archive per logger");
  archiveCommand->add_option("LOGGER", archive.ids, kLoggersHelp)->type_name("");
  archiveCommand->add_flag("--all", archive.all, "Every connected logger");
  // Required by the parser, so a call without it ends as wrong usage with no logger asked.
  archiveCommand->add_option("--dir", archive.dir, "The archive folder (made when missing)")
      ->required()
      ->type_name("DIR");
  // Shared by archive and push so that the two spell the options alike. The struct is taken by
  // reference and bound to the parser, so the caller's struct must outlive the parse, not just
  // this call. Which options go together is not checked here but in MakeInfluxTarget.
  const auto addInfluxOptions = [](CLI::App* command, InfluxOptions& influx) {
    command->add_option("--influx", influx.url, "InfluxDB server to send the records to")->type_name("URL");
    command->add_option("--db", influx.database, "InfluxDB 1.x database")->type_name("NAME");
    command->add_option("--org", influx.org, "InfluxDB 2.x organisation")->type_name("ORG");
    command->add_option("--bucket", influx.bucket, "InfluxDB 2.x bucket")->type_name("BUCKET");
  };
  addInfluxOptions(archiveCommand, archive.influx);
  archiveCommand->footer(kArchiveFooter);

  PushOptions push;
  CLI::App* pushCommand = cli.add_subcommand("push", "Write data files to InfluxDB");
  pushCommand->add_option("FILE", push.paths, "Data files, or folders holding them")->required()->type_name("");
  pushCommand->add_option("--id", push.id, "The logger of the files (default: from the folder or file name)")
      ->type_name("ID");
  pushCommand->add_option("--name", push.name, "The name tag (default: the name in the file)")->type_name("NAME");
  addInfluxOptions(pushCommand, push.influx);
  // For push the server is the whole purpose, while for archive it stays optional. get_option
  // throws when the name is not one that was added, so it has to follow a renaming in
  // addInfluxOptions.
  pushCommand->get_option("--influx")->required();
  pushCommand->footer(kPushFooter);

  // Looked at before the parse, so that a mistyped command is answered with the list of commands.
  const std::string typed = TypedCommand(argc, argv);
  std::string known;
  bool isCommand = false;
  // With an empty filter, get_subcommands returns every command that was added, in that order;
  // without an argument it returns those found in the parse. Both forms are used below, and mixing
  // them up would change what is shown.
  for (const CLI::App* command : cli.get_subcommands({})) {
    known += (known.empty() ? "" : ", ") + command->get_name();
    isCommand = isCommand || command->get_name() == typed;
  }
  // "aq50ctl lits" ends here with status 2. Without any command word, as in "aq50ctl --version",
  // the parser takes over.
  if (!typed.empty() && !isCommand) {
    PrintError(QStringLiteral("unknown command '%1' (see %3 --help)\nthe commands: %2")
                   .arg(QString::fromStdString(typed), QString::fromStdString(known), QLatin1String(kProgramName)));
    return kExitUsage;
  }

  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // Help and version requests also arrive as exceptions, with exit code 0. exit prints the text
    // or the message; the parser's various error codes are all turned into the one status for
    // wrong usage.
    const int rc = cli.exit(e);
    return rc == 0 ? kExitOk : kExitUsage;
  }

  if (helpAll) {
    // The formatter is asked directly because help() on the tool hands over to the command that
    // was parsed, if there is one.
    QString text = QString::fromStdString(cli.get_formatter()->make_help(&cli, kProgramName, CLI::AppFormatMode::Normal));
    for (CLI::App* command : cli.get_subcommands({})) {
      QString help = QString::fromStdString(command->help(kProgramName));
      const QString name = QString::fromStdString(command->get_name());
      // In the joined text a bare "Options:" would appear once for each command, so the heading
      // gets the command's name: "Options of list:". The match is exact, line breaks included; a
      // heading spelt otherwise stays as it is.
      help.replace(QStringLiteral("\nOptions:\n"), QStringLiteral("\nOptions of %1:\n").arg(name));
      help.replace(QStringLiteral("\nPositionals:\n"), QStringLiteral("\nArguments of %1:\n").arg(name));
      text += QStringLiteral("\n") + help;
    }
    PrintOut(text);
    return kExitOk;
  }
  // A parsed command counts as true. The second test catches a call that has only options of the
  // tool, such as "aq50ctl -q".
  if (*helpCommand || cli.get_subcommands().empty()) {
    // "aq50ctl help COMMAND" is "aq50ctl COMMAND --help"; a bare aq50ctl, or
    // help alone, shows the summary.
    if (helpTopic.empty()) {
      PrintOut(QString::fromStdString(cli.get_formatter()->make_help(&cli, kProgramName, CLI::AppFormatMode::Normal)));
      return kExitOk;
    }
    // The earlier check saw the word "help" and let it pass, so the topic behind it is compared
    // with the commands here.
    for (CLI::App* command : cli.get_subcommands({})) {
      if (command->get_name() == helpTopic) {
        PrintOut(QString::fromStdString(command->help(kProgramName)));
        return kExitOk;
      }
    }
    PrintError(QStringLiteral("help: unknown command '%1' (the commands: %2)")
                   .arg(QString::fromStdString(helpTopic), QString::fromStdString(known)));
    return kExitUsage;
  }
  // Whether an option was given is taken from its count, not from its text: --name "" has a count
  // of 1 and an empty value, which differs from leaving the name alone.
  setOptions.nameGiven = nameOption->count() > 0;
  setOptions.channelNamesGiven = setCommand->get_option("--channel-names")->count() > 0;

  if (!portDir.empty()) {
    // Made absolute against the current folder, so the value still means the same place in a
    // process that runs in another one: "ports" given in /srv/co2 becomes /srv/co2/ports.
    qputenv(kPortDirVariable, QFile::encodeName(QFileInfo(QString::fromStdString(portDir)).absoluteFilePath()));
  }
  if (!capture.empty()) {
    // Started here, before any port is opened; the variable carries it on to
    // the processes a parallel download starts, which append to the file.
    const QFileInfo file(QString::fromStdString(capture));
    // A capture that cannot be started ends the run with the failure status, before any command is
    // carried out.
    if (KvAq50Com_SetCapture(QFile::encodeName(file.absoluteFilePath()).constData()) != 0) {
      // The reason is worked out after the failure, for the message alone. The link is tested
      // first because isFile follows links: a link to a regular file would otherwise get the last
      // text.
      const QString why = file.isSymLink()                    ? QStringLiteral("it is a symbolic link")
                          : file.exists() && !file.isFile() ? QStringLiteral("it is not a regular file")
                                                              : QStringLiteral("it cannot be written");
      PrintError(QStringLiteral("cannot capture into %1: %2").arg(file.filePath(), why));
      return kExitFailure;
    }
    // Set after the capture has started, so a path that was refused is not handed on.
    qputenv("AQ50_CAPTURE", QFile::encodeName(file.absoluteFilePath()));
  }
  // Must exist before the event loops and network requests of the commands. It keeps a reference
  // to argc and uses argv, which both last as long as main.
  QCoreApplication app(argc, argv);

  const auto run = [&]() -> int {
    // Export and push work on data files, so they run without a session and need no logger. Each
    // test is true just for the command that was parsed, and at most one was.
    if (*exportCommand) return RunExport(exportOptions);
    if (*pushCommand) return RunPush(push);
    // Lives until the lambda returns, so it is already gone when the exit status reaches
    // WithOutputChecked.
    Session session(verbose, quiet);
    // Rounded to whole milliseconds: 0.5 becomes 500 and 2.0006 becomes 2001. The validator has
    // limited the value to 0 to 3600 seconds, so the conversion cannot overflow.
    session.SetPortWait(std::chrono::milliseconds(std::llround(waitSeconds * 1000.0)));
    if (*list) return RunList(session, listJson);
    if (*info) return RunInfo(session, OneOrNone(infoId), infoJson);
    download.verbose = verbose;
    if (*downloadCommand) return RunDownloadCommand(session, download);
    if (*archiveCommand) return RunArchive(session, archive);
    start.namesGiven = namesOption->count() > 0;
    if (*startCommand) return RunStartCommand(session, start);
    if (*stopCommand) return RunStopCommand(session, stop);
    if (*setCommand) return RunSet(session, setOptions);
    if (*autocalCommand) return RunAutocal(session, autocalOptions);
    mqtt.discovery = !noDiscovery;
    if (*mqttCommand) return RunMqtt(session, mqtt);
    // The fallback to text applies when ParseMonitorFormat does not know the word. The check on
    // --format lets four words through, so a format added there but not to ParseMonitorFormat
    // would print as text without an error.
    monitor.format = ParseMonitorFormat(monitorFormat).value_or(MonitorFormat::kText);
    // Reached without a test of its own: help and the missing command were answered earlier, and
    // the other commands have returned above. A new command needs its line before this one, or it
    // would start the monitor.
    return RunMonitor(session, monitor);
  };
  return WithOutputChecked(run());
}
