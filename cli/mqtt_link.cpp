/*
 * Runs one libmosquitto client whose network thread connects, reconnects and calls the static
 * callbacks, while the owner's thread calls Start, Publish, TakeNotices and Finish. The callbacks
 * get the MqttLink back through the self pointer. The two threads meet in connected_ and
 * unacknowledged_, which are atomic, and in notices_, which mutex_ guards. Publish sends nothing
 * until Start has succeeded and OnConnect has reported the link up. Finish, when called, comes
 * last: it stops the thread, and the destructor then only frees the client.
 */
#include "mqtt_link.h"

#include <mosquitto.h>

#include <QDeadlineTimer>
#include <QThread>
#include <utility>

namespace aq50::cli {
namespace {

constexpr int kKeepAliveSeconds = 30;
constexpr unsigned kFirstRetrySeconds = 1;
constexpr unsigned kLongestRetrySeconds = 30;
// With QoS 1, OnPublish runs once the broker has acknowledged a message, which is what Finish
// waits for; with QoS 0 it would run as soon as the message was sent.
constexpr int kQos = 1;
constexpr char kSystemCaFolder[] = "/etc/ssl/certs";
constexpr int kFinishStepMs = 20;

// One library set-up for the life of the process.
void InitLibrary() {
  static const int once = mosquitto_lib_init();
  (void)once;
}

}  // namespace

MqttLink::MqttLink(MqttSettings settings) : settings_(std::move(settings)) {}

// Without a Finish before it, this disconnects and stops the thread by force, so messages still
// unacknowledged may be lost. The thread has to be gone before mosquitto_destroy, because its
// callbacks use the client and this object. After a Start that failed, the loop is not running and
// only the client is freed.
MqttLink::~MqttLink() {
  if (client_ == nullptr) return;
  if (loopRunning_) {
    mosquitto_disconnect(client_);
    mosquitto_loop_stop(client_, true);
  }
  mosquitto_destroy(client_);
}

void MqttLink::OnLog(mosquitto*, void* self, int level, const char* text) {
  // The library's errors say why a connection fails (a certificate that does
  // not verify, a name that does not resolve); each is told once in a row.
  if (level != MOSQ_LOG_ERR || text == nullptr) return;
  auto* link = static_cast<MqttLink*>(self);
  const QString message = QString::fromUtf8(text);
  // Only the previous message is compared: errors A, A, B, A give three notices. OnConnect clears
  // the memory on success, so the same error is told again after a later loss.
  if (message == link->lastError_) return;
  link->lastError_ = message;
  link->Note(false, QStringLiteral("broker %1: %2").arg(link->settings_.broker.Text(), message));
}

bool MqttLink::Start(QString* error) {
  InitLibrary();
  const auto fail = [error](const QString& why) {
    if (error) *error = why;
    return false;
  };
  // Asks for a clean session, so the broker keeps nothing for this client between connections.
  // When a later step fails, client_ stays set and the destructor frees it.
  client_ = mosquitto_new(settings_.clientId.toUtf8().constData(), true, this);
  if (client_ == nullptr) return fail(QStringLiteral("the MQTT client cannot be made"));
  mosquitto_int_option(client_, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V311);
  mosquitto_connect_callback_set(client_, &MqttLink::OnConnect);
  mosquitto_disconnect_callback_set(client_, &MqttLink::OnDisconnect);
  mosquitto_publish_callback_set(client_, &MqttLink::OnPublish);
  mosquitto_log_callback_set(client_, &MqttLink::OnLog);
  mosquitto_reconnect_delay_set(client_, kFirstRetrySeconds, kLongestRetrySeconds, true);
  const QByteArray offline(kMqttOffline);
  // The will travels in the CONNECT packet, so it has to be set before connecting, as do the
  // credentials and TLS. It is retained: a subscriber that arrives after the link died still reads
  // "offline".
  int rc = mosquitto_will_set(client_, settings_.willTopic.toUtf8().constData(), static_cast<int>(offline.size()),
                              offline.constData(), kQos, true);
  if (rc != MOSQ_ERR_SUCCESS) return fail(QStringLiteral("the last will: %1").arg(mosquitto_strerror(rc)));
  if (!settings_.username.isEmpty()) {
    const QByteArray user = settings_.username.toUtf8();
    const QByteArray password = settings_.password.toUtf8();
    rc = mosquitto_username_pw_set(client_, user.constData(), settings_.password.isEmpty() ? nullptr : password.constData());
    if (rc != MOSQ_ERR_SUCCESS) return fail(QStringLiteral("the credentials: %1").arg(mosquitto_strerror(rc)));
  }
  if (settings_.broker.tls) {
    const QByteArray cafile = settings_.cafile.toLocal8Bit();
    // The library needs a CA file or a CA folder; the one not used is passed as null.
    rc = mosquitto_tls_set(client_, cafile.isEmpty() ? nullptr : cafile.constData(),
                           cafile.isEmpty() ? kSystemCaFolder : nullptr, nullptr, nullptr, nullptr);
    if (rc != MOSQ_ERR_SUCCESS) {
      return fail(QStringLiteral("TLS with %1: %2")
                      .arg(cafile.isEmpty() ? QString::fromLatin1(kSystemCaFolder) : settings_.cafile,
                           QString::fromUtf8(mosquitto_strerror(rc))));
    }
  }
  rc = mosquitto_connect_async(client_, settings_.broker.host.toUtf8().constData(), settings_.broker.port,
                               kKeepAliveSeconds);
  if (rc != MOSQ_ERR_SUCCESS) {
    // The network thread goes on trying.
    Note(false, QStringLiteral("broker %1: cannot connect (%2); trying again")
                    .arg(settings_.broker.Text(),
                         QString::fromLocal8Bit(rc == MOSQ_ERR_ERRNO ? strerror(errno) : mosquitto_strerror(rc))));
  }
  rc = mosquitto_loop_start(client_);
  if (rc != MOSQ_ERR_SUCCESS) return fail(QStringLiteral("the MQTT thread: %1").arg(mosquitto_strerror(rc)));
  loopRunning_ = true;
  return true;
}

bool MqttLink::Publish(const QString& topic, const QByteArray& payload) {
  if (client_ == nullptr || !connected_.load()) return false;
  int mid = 0;
  // Counted before the call, because the network thread may run OnPublish before mosquitto_publish
  // returns.
  ++unacknowledged_;
  const int rc = mosquitto_publish(client_, &mid, topic.toUtf8().constData(), static_cast<int>(payload.size()),
                                   payload.constData(), kQos, true);
  if (rc != MOSQ_ERR_SUCCESS) {
    --unacknowledged_;
    return false;
  }
  return true;
}

std::vector<MqttLink::Notice> MqttLink::TakeNotices() {
  const std::lock_guard<std::mutex> lock(mutex_);
  return std::exchange(notices_, {});
}

void MqttLink::Finish(int timeoutMs) {
  if (client_ == nullptr || !loopRunning_) return;
  // The wait also ends when the connection drops, since no acknowledgement can arrive then.
  const QDeadlineTimer deadline(timeoutMs);
  while (connected_.load() && unacknowledged_.load() > 0 && !deadline.hasExpired()) QThread::msleep(kFinishStepMs);
  // Not connected, the network thread may be waiting to try again: it is
  // stopped rather than waited for.
  const bool up = connected_.load();
  mosquitto_disconnect(client_);
  mosquitto_loop_stop(client_, !up);
  loopRunning_ = false;
}

void MqttLink::Note(bool up, const QString& text) {
  const std::lock_guard<std::mutex> lock(mutex_);
  notices_.push_back({up, text});
}

void MqttLink::OnConnect(mosquitto*, void* self, int rc) {
  auto* link = static_cast<MqttLink*>(self);
  if (rc == 0) {
    link->lastRefusal_ = 0;
    link->lastError_.clear();
    link->unacknowledged_ = 0;
    link->wasUp_ = true;
    link->connected_ = true;
    link->Note(true, QStringLiteral("broker %1: connected").arg(link->settings_.broker.Text()));
    return;
  }
  if (rc != link->lastRefusal_) {
    link->lastRefusal_ = rc;
    link->Note(false, QStringLiteral("broker %1: refused the connection: %2; trying again")
                          .arg(link->settings_.broker.Text(), QString::fromUtf8(mosquitto_connack_string(rc))));
  }
}

void MqttLink::OnDisconnect(mosquitto*, void* self, int rc) {
  auto* link = static_cast<MqttLink*>(self);
  // The exchange tells whether a connection was up: attempts that fail while the link is already
  // down give no further "connection lost".
  const bool was = link->connected_.exchange(false);
  // rc 0: the disconnect this program asked for.
  if (was && rc != 0) {
    link->Note(false, QStringLiteral("broker %1: connection lost; reconnecting").arg(link->settings_.broker.Text()));
  }
}

void MqttLink::OnPublish(mosquitto*, void* self, int) { --static_cast<MqttLink*>(self)->unacknowledged_; }

}  // namespace aq50::cli
