// The subcommands of aq50ctl. Each returns the program's exit status
// (output.h) and prints its results on stdout, its errors on stderr.
#pragma once

#include <QString>
#include <cstdint>
#include <string>
#include <vector>

#include "download_session.h"
#include "influx_writer.h"
#include "monitor_output.h"
#include "session.h"

namespace aq50::cli {

// list: every logger found, one line each; with json an array of objects
// (port, device, id, model, model_code, name, state, records, battery_volts,
// and error/result for a port or table that failed).
int RunList(Session& session, bool json = false);

// info [LOGGER]: the logger's settings table, decoded; with json one object
// whose keys are the lines' keys in lower case, blanks as underscores.
int RunInfo(Session& session, const std::vector<std::string>& ids, bool json = false);
// "channel 1 name" -> "channel_1_name".
QString JsonKey(const QString& infoKey);

struct DownloadOptions {
  std::vector<std::string> ids;
  bool all = false;
  int hours = 0;    // 0: all data; else the last N hours
  std::string out;  // empty: each logger's save folder from the settings
  bool csv = false;
  std::string output;  // -o: the data file of the one logger, or "-": its CSV on stdout
  bool force = false;  // replace a file that exists (-o)
  int jobs = 0;        // --jobs: loggers downloaded at the same time, 0: all
  bool verbose = false;  // -v, passed on to the per-logger processes
  int workerPort = 0;  // hidden --worker-port: this process downloads the one logger on this port
};
// download [ID...|--all]: one data file per logger through the download run.
int RunDownloadCommand(Session& session, const DownloadOptions& options);
// The download session's run to its end: the event loop runs until the run
// is over (its device work runs on the device worker meanwhile).
DownloadRunResult RunDownloadToEnd(DownloadSession& download, const DownloadSettings& settings);

struct ArchiveOptions {
  std::vector<std::string> ids;
  bool all = false;
  std::string dir;  // the archive folder: one folder per logger ID in it
  InfluxOptions influx;  // --influx: each archive's records sent on, once
};
// archive [ID...|--all] --dir DIR: each logger downloaded and merged into its
// archive of segment files.
int RunArchive(Session& session, const ArchiveOptions& options);

struct ExportOptions {
  std::vector<std::string> files;
  std::string output;  // -o: the CSV file of the one data file, or "-" for stdout
  std::string outDir;  // --out-dir: every CSV in this folder (made when missing)
  bool force = false;  // replace a CSV that exists
};
struct PushOptions {
  std::vector<std::string> paths;  // data files, or folders searched for them
  std::string id;                  // --id: the logger of files outside an archive
  std::string name;                // --name: the name tag, else the file's logger name
  InfluxOptions influx;
};
// push FILE...|DIR --influx URL ...: data files' records written to InfluxDB.
int RunPush(const PushOptions& options);

// export FILE...: data files to CSV.
int RunExport(const ExportOptions& options);

struct MonitorOptions {
  std::vector<std::string> ids;
  bool all = false;
  double interval = 2.0;         // seconds between readings
  int count = 0;                 // 0: until interrupted
  MonitorFormat format = MonitorFormat::kText;
  std::string textfile;  // --textfile: the node_exporter textfile rewritten every round
};
// monitor [ID]: live readings, one line each.
int RunMonitor(Session& session, const MonitorOptions& options);
// One line of the monitor: "<time>  CO2  812 ppm   22.4 °C   41.0 %RH", with
// "-" for a code that carries no value.
QString ReadingLine(int64_t time, uint16_t co2, uint16_t temperature, uint16_t humidity);
QString ReadingLine(const LiveReading& reading);

struct MqttOptions {
  std::vector<std::string> ids;  // none: every connected logger
  std::string broker;            // mqtt://HOST[:PORT] or mqtts://HOST[:PORT]
  double interval = 10.0;        // seconds between rounds
  double rescan = 60.0;          // seconds between searches for loggers
  std::string prefix = "aq50";
  std::string discoveryPrefix = "homeassistant";
  bool discovery = true;
  std::string clientId;  // empty: aq50ctl-<host>-<pid>
  std::string cafile;
  int count = 0;  // rounds; 0: until interrupted
};
// mqtt [ID...]: the loggers' live values published to an MQTT broker, with
// Home Assistant's discovery.
int RunMqtt(Session& session, const MqttOptions& options);

struct StartOptions {
  std::vector<std::string> ids;
  bool all = false;
  std::string interval = "1m";  // 1s … 60m, the intervals the logger knows
  bool oneTime = false;         // else endless
  bool powerSaving = false;     // one-time only
  std::string at;               // "YYYY-MM-DD HH:MM" local: a reserved start; empty: now
  std::string names;            // "device,ch1,ch2,ch3"
  bool namesGiven = false;
  bool yes = false;   // erase the records held without asking
  bool json = false;  // the outcome as JSON
};
// start [ID...|--all]: starts (or reserves) recording, as the recording tab does.
int RunStartCommand(Session& session, const StartOptions& options);

struct StopOptions {
  std::vector<std::string> ids;
  bool all = false;
  bool json = false;
};
// stop [ID...|--all]: stops recording.
int RunStopCommand(Session& session, const StopOptions& options);

struct SetOptions {
  std::vector<std::string> ids;
  bool all = false;
  std::string name;          // --name: the device name
  std::string channelNames;  // --channel-names: "a,b,c"
  std::string lcdUnit;       // c|f
  std::string lcdShow;       // alternate|temperature|humidity
  std::string lock;          // on|off
  std::string pressure;      // hPa
  std::string altitude;      // m
  bool nameGiven = false;    // --name was typed, also empty
  bool channelNamesGiven = false;
  bool json = false;
};
// set [ID...|--all]: names, LCD, button lock and air pressure through the
// device-settings core. Every option is checked before a logger is asked.
int RunSet(Session& session, const SetOptions& options);

struct AutocalOptions {
  std::vector<std::string> args;  // [ID] on|off
  bool yes = false;               // the user agrees to the recording restart
  bool json = false;
};
// autocal [ID] on|off --yes: the CO2 sensor's automatic calibration.
int RunAutocal(Session& session, const AutocalOptions& options);

}  // namespace aq50::cli
