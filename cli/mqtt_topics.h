// What aq50ctl mqtt publishes, and where: per logger a retained state (the
// monitor's JSON object) and a retained availability, one retained
// availability of the bridge itself (the connection's last will), and for
// Home Assistant one retained discovery config per sensor.
//
// One connection carries every logger, so one last will: the bridge's
// topic. Each sensor's config lists both topics with availability_mode
// "all": a sensor is available while the bridge runs and its logger answers.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>
#include <string>

namespace aq50::cli {

inline constexpr char kMqttOnline[] = "online";
inline constexpr char kMqttOffline[] = "offline";

struct MqttTopics {
  QString prefix = QStringLiteral("aq50");
  QString discoveryPrefix = QStringLiteral("homeassistant");

  QString State(uint32_t id) const;         // aq50/<ID>/state
  QString Availability(uint32_t id) const;  // aq50/<ID>/availability
  QString Bridge() const;                   // aq50/bridge/availability
};

// The three sensors of a logger, with what Home Assistant is told of each.
enum class MqttSensor { kCo2, kTemperature, kHumidity };
inline constexpr MqttSensor kMqttSensors[] = {MqttSensor::kCo2, MqttSensor::kTemperature, MqttSensor::kHumidity};

// homeassistant/sensor/aq50_<ID>_co2/config (…_temperature, …_humidity).
QString DiscoveryTopic(const MqttTopics& topics, uint32_t id, MqttSensor sensor);
// The sensor's config: name, unique_id, device_class, state_class, unit,
// state_topic with a value_template over the state's key, both availability
// topics, and the device (identifiers from the ID, the logger's name or
// "AQ-50 <ID>" when it has none, model AQ-50, serial number).
QByteArray DiscoveryConfig(const MqttTopics& topics, uint32_t id, const QString& name, MqttSensor sensor);

// A topic level given on the command line: not empty, no wildcard (+ #),
// no NUL; a prefix may hold '/' between levels but not at either end.
bool IsTopicPrefix(const QString& prefix);

struct BrokerAddress {
  bool tls = false;
  QString host;
  int port = 0;
  QString Text() const;  // "mqtt://host:port" for messages
};
// mqtt://HOST[:PORT] (1883) or mqtts://HOST[:PORT] (8883). nullopt with the
// reason for anything else, and for a URL with a user name or password.
std::optional<BrokerAddress> ParseBrokerUrl(const std::string& text, QString* error);

}  // namespace aq50::cli
