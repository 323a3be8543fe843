/*
 * Turns a logger's ID and name into MQTT topics and Home Assistant discovery configs, and checks
 * the topic prefix and broker URL a user gives. FactsOf is the one table of texts per sensor;
 * ObjectId, DiscoveryTopic and DiscoveryConfig draw on it, so a sensor's topic, unique_id and
 * value template agree. The MqttTopics methods join the prefix as it stands, so it has to pass
 * IsTopicPrefix beforehand. Nothing here keeps state or talks to a broker.
 */
#include "mqtt_topics.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include "aq50/settings_table.h"
#include "device_access.h"
#include "secret_config.h"
#include "settings_text.h"

namespace aq50::cli {
namespace {

constexpr int kMqttPort = 1883;
constexpr int kMqttsPort = 8883;

struct SensorFacts {
  const char* key;          // the suffix of its topic and unique_id
  const char* name;         // the entity's name under the device
  const char* deviceClass;  // Home Assistant's device_class
  const char* unit;
  const char* stateKey;  // its key in the state object
};

// The stateKey has to match the key in the published state object, or the value template finds
// nothing. The empty texts after the switch are reached only by a value outside the enumeration.
SensorFacts FactsOf(MqttSensor sensor) {
  switch (sensor) {
    case MqttSensor::kCo2:
      return {"co2", "CO2", "carbon_dioxide", "ppm", "co2_ppm"};
    case MqttSensor::kTemperature:
      return {"temperature", "Temperature", "temperature", "°C", "temperature_c"};
    case MqttSensor::kHumidity:
      return {"humidity", "Humidity", "humidity", "%", "humidity_rh"};
  }
  return {"", "", "", "", ""};
}

// For logger 00A50001 and the CO2 sensor this gives aq50_00A50001_co2. Home Assistant recognises
// an entity by its unique_id, so a changed format would make known sensors appear as new ones.
QString ObjectId(uint32_t id, MqttSensor sensor) {
  return QStringLiteral("aq50_%1_%2").arg(device::LoggerIdText(id), QLatin1String(FactsOf(sensor).key));
}

}  // namespace

QString MqttTopics::State(uint32_t id) const { return prefix + QLatin1Char('/') + device::LoggerIdText(id) + "/state"; }

QString MqttTopics::Availability(uint32_t id) const {
  return prefix + QLatin1Char('/') + device::LoggerIdText(id) + "/availability";
}

QString MqttTopics::Bridge() const { return prefix + QStringLiteral("/bridge/availability"); }

QString DiscoveryTopic(const MqttTopics& topics, uint32_t id, MqttSensor sensor) {
  return topics.discoveryPrefix + QStringLiteral("/sensor/") + ObjectId(id, sensor) + QStringLiteral("/config");
}

QByteArray DiscoveryConfig(const MqttTopics& topics, uint32_t id, const QString& name, MqttSensor sensor) {
  const SensorFacts facts = FactsOf(sensor);
  const QString idText = device::LoggerIdText(id);
  const QString model = ModelText(table::kModelCode);
  // The configs of a logger's sensors carry the same identifiers, which is how Home Assistant
  // groups them under one device.
  const QJsonObject device = {
      {QStringLiteral("identifiers"), QJsonArray{QStringLiteral("aq50_") + idText}},
      {QStringLiteral("name"), name.isEmpty() ? model + QLatin1Char(' ') + idText : name},
      {QStringLiteral("model"), model},
      {QStringLiteral("serial_number"), idText},
  };
  // For CO2 the template becomes {{ value_json.co2_ppm }}. The two payloads apply to both
  // availability topics, so "offline" has to be the very text MqttLink sets as its last will; both
  // take it from kMqttOffline. The unit goes through fromUtf8 because of the degree sign.
  const QJsonObject config = {
      {QStringLiteral("name"), QLatin1String(facts.name)},
      {QStringLiteral("unique_id"), ObjectId(id, sensor)},
      {QStringLiteral("object_id"), ObjectId(id, sensor)},
      {QStringLiteral("device_class"), QLatin1String(facts.deviceClass)},
      {QStringLiteral("state_class"), QStringLiteral("measurement")},
      {QStringLiteral("unit_of_measurement"), QString::fromUtf8(facts.unit)},
      {QStringLiteral("state_topic"), topics.State(id)},
      {QStringLiteral("value_template"), QStringLiteral("{{ value_json.%1 }}").arg(QLatin1String(facts.stateKey))},
      {QStringLiteral("availability"),
       QJsonArray{QJsonObject{{QStringLiteral("topic"), topics.Bridge()}},
                  QJsonObject{{QStringLiteral("topic"), topics.Availability(id)}}}},
      {QStringLiteral("availability_mode"), QStringLiteral("all")},
      {QStringLiteral("payload_available"), QLatin1String(kMqttOnline)},
      {QStringLiteral("payload_not_available"), QLatin1String(kMqttOffline)},
      {QStringLiteral("device"), device},
  };
  return QJsonDocument(config).toJson(QJsonDocument::Compact);
}

bool IsTopicPrefix(const QString& prefix) {
  if (prefix.isEmpty() || prefix.startsWith(QLatin1Char('/')) || prefix.endsWith(QLatin1Char('/'))) return false;
  // Finds an empty level in the middle: "home//air" passes the tests on both ends.
  if (prefix.contains(QStringLiteral("//"))) return false;
  for (const QChar c : prefix) {
    // Wildcards belong in subscriptions; MQTT forbids them, and NUL, in a topic that is published
    // to.
    if (c == QLatin1Char('+') || c == QLatin1Char('#') || c.unicode() == 0) return false;
  }
  return true;
}

QString BrokerAddress::Text() const {
  // The first arg call fills %1 and %2 together, the second puts the port in %3.
  return QStringLiteral("%1://%2:%3").arg(tls ? QStringLiteral("mqtts") : QStringLiteral("mqtt"), host).arg(port);
}

std::optional<BrokerAddress> ParseBrokerUrl(const std::string& text, QString* error) {
  const auto fail = [error](const QString& why) -> std::optional<BrokerAddress> {
    if (error) *error = why;
    return std::nullopt;
  };
  const QUrl url(QString::fromStdString(text), QUrl::StrictMode);
  BrokerAddress broker;
  if (url.scheme() == QLatin1String("mqtts")) {
    broker.tls = true;
  } else if (url.scheme() != QLatin1String("mqtt")) {
    return fail(QStringLiteral("--broker takes mqtt://HOST[:PORT] or mqtts://HOST[:PORT]"));
  }
  // A lone slash counts as no path: a URL ending in "/" passes, one ending in "/aq50" does not.
  if (!url.isValid() || url.host().isEmpty() || (!url.path().isEmpty() && url.path() != QLatin1String("/")) ||
      url.hasQuery() || url.hasFragment()) {
    return fail(QStringLiteral("--broker takes mqtt://HOST[:PORT] or mqtts://HOST[:PORT]"));
  }
  // The message leaves the URL out, so a password typed there is not printed again.
  if (!url.userInfo().isEmpty()) {
    return fail(QStringLiteral("--broker: no user name or password in the URL; put them in %1")
                    .arg(SecretConfigPath(QStringLiteral("mqtt.conf"))));
  }
  broker.host = url.host();
  // The default applies only when the URL names no port: mqtts alone gives 8883, with ":8884" it
  // gives 8884.
  broker.port = url.port(broker.tls ? kMqttsPort : kMqttPort);
  return broker;
}

}  // namespace aq50::cli
