// aq50ctl mqtt: the loggers' current values published to an MQTT broker at a
// fixed interval, each logger's state and availability retained, with Home
// Assistant's discovery configs, until Ctrl-C. The broker may come and go:
// every loss and recovery is a line on stderr, and after each (re)connect
// everything retained is published again, so a broker restarted without its
// store knows the sensors at once.
#include <QDeadlineTimer>
#include <QHostInfo>
#include <QCoreApplication>
#include <chrono>
#include <cmath>
#include <map>

#include "commands.h"
#include "current_rounds.h"
#include "interrupt.h"
#include "mqtt_link.h"
#include "output.h"
#include "secret_config.h"

namespace aq50::cli {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWaitSliceMs = 50;
constexpr int kFinishMs = 3000;
// A broker not reached this long after the start is said to be missing.
constexpr std::chrono::seconds kFirstConnectPatience{5};

// What the broker should hold for the loggers, kept so that a reconnect can
// publish it all again.
class MqttPublisher {
 public:
  MqttPublisher(MqttLink& link, MqttTopics topics, bool discovery)
      : link_(link), topics_(std::move(topics)), discovery_(discovery) {}

  // A round's reading of one logger.
  void Update(const LiveReading& reading) {
    Logger& logger = loggers_[reading.id];
    const bool known = logger.seen;
    logger.seen = true;
    if (!known || logger.name != reading.name) {
      // A new logger, or one renamed: its device takes the new name.
      logger.name = reading.name;
      PublishConfigs(reading.id, logger);
    }
    if (!reading.stale) {
      logger.state = MonitorLine(MonitorFormat::kJson, reading).trimmed().toUtf8();
      link_.Publish(topics_.State(reading.id), logger.state);
    }
    const bool online = !reading.stale;
    if (!known || online != logger.online) {
      logger.online = online;
      link_.Publish(topics_.Availability(reading.id), online ? kMqttOnline : kMqttOffline);
    }
  }

  // Everything again, after the link came up.
  void PublishAll() {
    link_.Publish(topics_.Bridge(), kMqttOnline);
    for (const auto& [id, logger] : loggers_) {
      PublishConfigs(id, logger);
      if (!logger.state.isEmpty()) link_.Publish(topics_.State(id), logger.state);
      link_.Publish(topics_.Availability(id), logger.online ? kMqttOnline : kMqttOffline);
    }
  }

  // The program stops: every logger and the bridge go offline.
  void GoOffline() {
    for (auto& [id, logger] : loggers_) link_.Publish(topics_.Availability(id), kMqttOffline);
    link_.Publish(topics_.Bridge(), kMqttOffline);
  }

 private:
  struct Logger {
    bool seen = false;
    bool online = false;
    QString name;
    QByteArray state;  // the latest state object
  };

  void PublishConfigs(uint32_t id, const Logger& logger) {
    if (!discovery_) return;
    for (const MqttSensor sensor : kMqttSensors) {
      link_.Publish(DiscoveryTopic(topics_, id, sensor), DiscoveryConfig(topics_, id, logger.name, sensor));
    }
  }

  MqttLink& link_;
  MqttTopics topics_;
  bool discovery_;
  std::map<uint32_t, Logger> loggers_;
};

struct Drained {
  bool any = false;  // a notice was printed
  bool up = false;   // the link came up
};
// Prints the link's notices since the last call.
Drained DrainNotices(MqttLink& link) {
  Drained drained;
  for (const MqttLink::Notice& notice : link.TakeNotices()) {
    PrintError(notice.text);
    drained.any = true;
    drained.up = drained.up || notice.connected;
  }
  return drained;
}

}  // namespace

int RunMqtt(Session& session, const MqttOptions& options) {
  // "nan" reads as a number and slips past every range check.
  if (!std::isfinite(options.interval) || !std::isfinite(options.rescan) || options.interval <= 0 ||
      options.rescan <= 0) {
    PrintError(QStringLiteral("--interval and --rescan take a number of seconds"));
    return kExitUsage;
  }
  QString error;
  const std::optional<BrokerAddress> broker = ParseBrokerUrl(options.broker, &error);
  if (!broker) {
    PrintError(error);
    return kExitUsage;
  }
  MqttTopics topics;
  topics.prefix = QString::fromStdString(options.prefix);
  topics.discoveryPrefix = QString::fromStdString(options.discoveryPrefix);
  if (!IsTopicPrefix(topics.prefix) || !IsTopicPrefix(topics.discoveryPrefix)) {
    PrintError(QStringLiteral("a topic prefix is one or more topic levels, without + or # and without a / at either end"));
    return kExitUsage;
  }
  if (!options.cafile.empty() && !broker->tls) {
    PrintError(QStringLiteral("--cafile goes with an mqtts:// broker"));
    return kExitUsage;
  }
  const auto secrets = ReadSecretConfig(SecretConfigPath(QLatin1String(kMqttConfigName)), QLatin1String(kMqttEnvPrefix),
                                        {QStringLiteral("username"), QStringLiteral("password")}, &error);
  if (!secrets) {
    PrintError(error);
    return kExitFailure;
  }

  MqttSettings settings;
  settings.broker = *broker;
  settings.clientId = options.clientId.empty()
                          ? QStringLiteral("aq50ctl-%1-%2").arg(QHostInfo::localHostName()).arg(QCoreApplication::applicationPid())
                          : QString::fromStdString(options.clientId);
  settings.cafile = QString::fromStdString(options.cafile);
  settings.username = secrets->Value(QStringLiteral("username"));
  settings.password = secrets->Value(QStringLiteral("password"));
  settings.willTopic = topics.Bridge();

  const auto toMs = [](double seconds) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::duration<double>(seconds));
  };
  SessionRounds rounds(session, toMs(options.rescan));
  int status = kExitOk;
  if (!rounds.Choose(options.ids, status)) return status;

  MqttLink link(settings);
  if (!link.Start(&error)) {
    PrintError(error);
    return kExitFailure;
  }
  MqttPublisher publisher(link, topics, options.discovery);
  const InterruptGuard interrupt;
  const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(options.interval));
  const Clock::time_point first = Clock::now();
  bool everConnected = false;
  bool toldMissing = false;
  for (int64_t n = 0; options.count == 0 || n < options.count; ++n) {
    // Rounds keep to a fixed grid; the connection is looked after meanwhile.
    const Clock::time_point due = first + period * n;
    do {
      const Drained drained = DrainNotices(link);
      toldMissing = toldMissing || drained.any;
      if (drained.up) {
        everConnected = true;
        publisher.PublishAll();
      }
      if (!everConnected && !toldMissing && Clock::now() - first >= kFirstConnectPatience) {
        // A refused TCP connection is not one of the library's errors.
        PrintError(QStringLiteral("broker %1: no connection yet; trying again").arg(broker->Text()));
        toldMissing = true;
      }
      if (Clock::now() >= due || InterruptGuard::Interrupted()) break;
      RunEventsFor(kWaitSliceMs);
    } while (true);
    if (InterruptGuard::Interrupted()) break;
    for (const LiveReading& reading : rounds.ReadRound()) publisher.Update(reading);
  }
  DrainNotices(link);
  publisher.GoOffline();
  link.Finish(kFinishMs);
  return InterruptGuard::Interrupted() ? kExitOk : status;
}

}  // namespace aq50::cli
