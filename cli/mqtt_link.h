// One connection to an MQTT broker through libmosquitto, kept up by its own
// network thread: reconnects with a growing back-off (1 s, then longer, at
// most 30 s), and a last will on the bridge's topic. The owner publishes
// from its thread while the link is up and is told of every change of the
// connection through notices it collects.
#pragma once

#include <QByteArray>
#include <QString>
#include <atomic>
#include <mutex>
#include <vector>

#include "mqtt_topics.h"

struct mosquitto;

namespace aq50::cli {

// The file of the broker's credentials (username, password).
inline constexpr char kMqttConfigName[] = "mqtt.conf";
// Environment variables over the file: AQ50_MQTT_USERNAME, AQ50_MQTT_PASSWORD.
inline constexpr char kMqttEnvPrefix[] = "AQ50_MQTT_";

struct MqttSettings {
  BrokerAddress broker;
  QString clientId;
  QString cafile;  // mqtts: the CA to trust; empty: the system's store
  QString username;
  QString password;
  QString willTopic;  // published retained "offline" by the broker when the link dies
};

class MqttLink {
 public:
  explicit MqttLink(MqttSettings settings);
  ~MqttLink();
  MqttLink(const MqttLink&) = delete;
  MqttLink& operator=(const MqttLink&) = delete;

  // Sets the link up and starts connecting in the background. False, with
  // the reason, only when it cannot be set up at all (the library, the CA
  // file); a broker that is not there yet is retried.
  bool Start(QString* error);

  // A retained QoS 1 message; false (and nothing sent) while the link is down.
  bool Publish(const QString& topic, const QByteArray& payload);

  bool connected() const { return connected_.load(); }

  struct Notice {
    bool connected = false;  // the link came up (else it went down or was refused)
    QString text;            // the line for stderr
  };
  // The changes of the connection since the last call, oldest first.
  std::vector<Notice> TakeNotices();

  // Waits (up to timeoutMs) until the broker took every message published,
  // then disconnects cleanly, so the will is not sent.
  void Finish(int timeoutMs);

 private:
  static void OnConnect(mosquitto* client, void* self, int rc);
  static void OnDisconnect(mosquitto* client, void* self, int rc);
  static void OnPublish(mosquitto* client, void* self, int mid);
  static void OnLog(mosquitto* client, void* self, int level, const char* text);
  void Note(bool up, const QString& text);

  MqttSettings settings_;
  mosquitto* client_ = nullptr;
  bool loopRunning_ = false;
  std::atomic<bool> connected_{false};
  std::atomic<int> unacknowledged_{0};
  std::mutex mutex_;
  std::vector<Notice> notices_;
  // The last refusal and library error, so that each is said once in a row
  // (touched by the network thread only).
  int lastRefusal_ = 0;
  QString lastError_;
  bool wasUp_ = false;
};

}  // namespace aq50::cli
