// aq50ctl mqtt against a real mosquitto and virtual loggers: Home
// Assistant's discovery, states that follow the readings, availability
// through unplugging, the last will, a broker restarted under a running
// bridge, and credentials that never sit where others can read them.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <memory>

#include "aq50ctl_run.h"
#include "monitor_output.h"
#include "mqtt_topics.h"
#include "sim_logger.h"
#include "test_servers.h"

namespace {

using aq50::test::MosquittoServer;
using aq50::test::MqttWatcher;
using aq50::test::SimLogger;
using aq50::test::SimOptions;

constexpr int kWaitMs = 60000;

// aq50ctl mqtt running in the background for the life of the object.
class MqttBridgeRun {
 public:
  MqttBridgeRun(const QProcessEnvironment& env, const QStringList& args) {
    process_.setProcessEnvironment(env);
    process_.start(QStringLiteral(AQ50CTL_PATH), QStringList{"mqtt"} + args);
    EXPECT_TRUE(process_.waitForStarted());
  }
  ~MqttBridgeRun() {
    if (process_.state() != QProcess::NotRunning) {
      process_.kill();
      process_.waitForFinished();
    }
  }
  MqttBridgeRun(const MqttBridgeRun&) = delete;
  MqttBridgeRun& operator=(const MqttBridgeRun&) = delete;

  // Ctrl-C, and its exit status.
  int Interrupt() {
    ::kill(static_cast<pid_t>(process_.processId()), SIGINT);
    EXPECT_TRUE(process_.waitForFinished(kWaitMs));
    return process_.exitCode();
  }
  void Kill() {
    process_.kill();
    process_.waitForFinished();
  }
  bool Running() { return process_.state() != QProcess::NotRunning; }
  QString Err() {
    err_ += QString::fromUtf8(process_.readAllStandardError());
    return err_;
  }

 private:
  QProcess process_;
  QString err_;
};

class CliMqtt : public ::testing::Test {
 protected:
  QProcessEnvironment Environment() const {
    return aq50::test::Aq50ctlEnvironment(ports_.path(), home_.path(), "JST-9");
  }
  QStringList Fast(const MosquittoServer& broker) const {
    return {"--broker", broker.url(), "--interval", "0.5", "--rescan", "1"};
  }

  aq50::test::TempDir home_;
  aq50::test::PortDir ports_;
};

QJsonObject Json(const QByteArray& payload) { return QJsonDocument::fromJson(payload).object(); }

TEST_F(CliMqtt, TwoLoggersAreDiscoveredFollowTheirReadingsAndGoOfflineWhenUnplugged) {
  MosquittoServer broker;
  SimOptions first;
  first.name = "Lab 1";
  SimOptions second;
  second.com = 2;
  second.id = 0x00A50002;
  second.name = "Lab 2";
  SimLogger lab1(ports_.path(), first);
  SimLogger lab2(ports_.path(), second);
  lab1.ControlOk("set current 0x19C4 1234 1567");
  MqttWatcher watch(broker);
  MqttBridgeRun run(Environment(), Fast(broker));

  ASSERT_TRUE(watch.WaitFor("aq50/00A50002/availability", "online", kWaitMs)) << run.Err().toStdString();
  ASSERT_TRUE(watch.WaitFor("aq50/00A50001/state", "\"temperature_c\":23.4", kWaitMs, false));
  const std::map<QString, QByteArray> retained = broker.Retained();
  const struct {
    const char* sensor;
    const char* deviceClass;
    const char* unit;
    const char* key;
  } sensors[] = {{"co2", "carbon_dioxide", "ppm", "co2_ppm"},
                 {"temperature", "temperature", "°C", "temperature_c"},
                 {"humidity", "humidity", "%", "humidity_rh"}};
  for (const auto& [id, name] : {std::pair{"00A50001", "Lab 1"}, std::pair{"00A50002", "Lab 2"}}) {
    for (const auto& s : sensors) {
      const QString topic = QStringLiteral("homeassistant/sensor/aq50_%1_%2/config").arg(id, s.sensor);
      ASSERT_TRUE(retained.count(topic)) << topic.toStdString();
      const QJsonObject config = Json(retained.at(topic));
      EXPECT_EQ(config["device_class"].toString(), s.deviceClass) << topic.toStdString();
      EXPECT_EQ(config["state_class"].toString(), "measurement");
      EXPECT_EQ(config["unit_of_measurement"].toString(), QString::fromUtf8(s.unit));
      EXPECT_EQ(config["state_topic"].toString(), QStringLiteral("aq50/%1/state").arg(id));
      EXPECT_EQ(config["value_template"].toString(), QStringLiteral("{{ value_json.%1 }}").arg(s.key));
      EXPECT_EQ(config["unique_id"].toString(), QStringLiteral("aq50_%1_%2").arg(id, s.sensor));
      EXPECT_EQ(config["availability_mode"].toString(), "all");
      const QJsonArray availability = config["availability"].toArray();
      ASSERT_EQ(availability.size(), 2);
      EXPECT_EQ(availability[0].toObject()["topic"].toString(), "aq50/bridge/availability");
      EXPECT_EQ(availability[1].toObject()["topic"].toString(), QStringLiteral("aq50/%1/availability").arg(id));
      const QJsonObject device = config["device"].toObject();
      EXPECT_EQ(device["identifiers"].toArray().at(0).toString(), QStringLiteral("aq50_%1").arg(id));
      EXPECT_EQ(device["name"].toString(), name);
      EXPECT_EQ(device["model"].toString(), "AQ-50");
    }
  }
  // The state is the monitor's JSON object, key for key.
  const QJsonObject state = Json(retained.at("aq50/00A50001/state"));
  const QJsonObject monitor = Json(
      aq50::cli::MonitorLine(aq50::cli::MonitorFormat::kJson, aq50::cli::StaleReading(1, "x", 0)).toUtf8());
  EXPECT_EQ(state.keys(), monitor.keys());
  EXPECT_EQ(state["co2_ppm"].toInt(), 5000);
  EXPECT_EQ(state["humidity_rh"].toDouble(), 56.7);
  EXPECT_EQ(retained.at("aq50/bridge/availability"), "online");

  // New readings are followed.
  lab1.ControlOk("set current 415 1250 1400");
  EXPECT_TRUE(watch.WaitFor("aq50/00A50001/state", "\"co2_ppm\":415", kWaitMs, false));

  // Unplugged: offline, known still; plugged back: online.
  watch.Clear();
  lab2.ControlOk("unplug");
  EXPECT_TRUE(watch.WaitFor("aq50/00A50002/availability", "offline", kWaitMs));
  lab2.ControlOk("plug");
  EXPECT_TRUE(watch.WaitFor("aq50/00A50002/availability", "online", kWaitMs));

  // A logger that stops answering goes offline too, and comes back.
  watch.Clear();
  lab1.ControlOk("fault kind=no-answer,cmd=0x33,count=0");
  EXPECT_TRUE(watch.WaitFor("aq50/00A50001/availability", "offline", kWaitMs));
  lab1.ControlOk("clear");
  EXPECT_TRUE(watch.WaitFor("aq50/00A50001/availability", "online", kWaitMs));

  // A renamed logger's device takes the new name.
  lab1.ControlOk("set name Lab 9");
  EXPECT_TRUE(watch.WaitFor("homeassistant/sensor/aq50_00A50001_co2/config", "\"name\":\"Lab 9\"", kWaitMs, false));

  // Stopped: everything it published says offline.
  EXPECT_EQ(run.Interrupt(), 0) << run.Err().toStdString();
  const std::map<QString, QByteArray> after = broker.Retained();
  EXPECT_EQ(after.at("aq50/bridge/availability"), "offline");
  EXPECT_EQ(after.at("aq50/00A50001/availability"), "offline");
  EXPECT_EQ(after.at("aq50/00A50002/availability"), "offline");
  EXPECT_TRUE(after.count("homeassistant/sensor/aq50_00A50002_humidity/config"));
}

TEST_F(CliMqtt, ARestartedBrokerIsFedAgainAndAKilledBridgeLeavesItsWill) {
  MosquittoServer broker;
  SimLogger lab(ports_.path(), SimOptions{});
  MqttBridgeRun run(Environment(), Fast(broker) + QStringList{"--no-discovery"});
  ASSERT_TRUE(aq50::test::WaitFor([&] { return broker.Retained().count("aq50/00A50001/state") > 0; }, kWaitMs))
      << run.Err().toStdString();
  EXPECT_FALSE(broker.Retained().count("homeassistant/sensor/aq50_00A50001_co2/config"));

  // The broker goes away and comes back without its retained messages.
  broker.Stop();
  ASSERT_TRUE(aq50::test::WaitFor([&] { return run.Err().contains("connection lost"); }, kWaitMs))
      << run.Err().toStdString();
  broker.Start();
  ASSERT_TRUE(aq50::test::WaitFor(
      [&] {
        const auto retained = broker.Retained();
        return retained.count("aq50/00A50001/state") && retained.count("aq50/bridge/availability") &&
               retained.at("aq50/bridge/availability") == "online";
      },
      kWaitMs))
      << run.Err().toStdString();
  EXPECT_TRUE(run.Running());
  EXPECT_EQ(run.Err().count("connected"), 2) << run.Err().toStdString();

  // Killed: the broker sends its will.
  run.Kill();
  EXPECT_TRUE(aq50::test::WaitFor(
      [&] { return broker.Retained()["aq50/bridge/availability"] == QByteArray("offline"); }, kWaitMs));
}

TEST_F(CliMqtt, CredentialsComeFromAFileOnlyTheUserCanRead) {
  const MosquittoServer::User user{"aq50", "pa55-word"};
  MosquittoServer broker(user);
  SimLogger lab(ports_.path(), SimOptions{});
  const QString folder = QString::fromStdString(home_.path()) + "/config/aq50";
  ASSERT_TRUE(QDir().mkpath(folder));
  QFile conf(folder + "/mqtt.conf");
  ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
  conf.write("# the broker's user\nusername = aq50\npassword = pa55-word\n");
  conf.close();

  ::chmod(QFile::encodeName(conf.fileName()).constData(), 0644);
  aq50::test::CliRun refused =
      aq50::test::RunAq50ctl(Environment(), QStringList{"mqtt"} + Fast(broker) + QStringList{"--count", "2"}, kWaitMs);
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_TRUE(refused.err.contains("mqtt.conf may be read or changed by other users; refused")) << refused.err.toStdString();
  EXPECT_FALSE(refused.err.contains("pa55") || refused.out.contains("pa55"));

  ::chmod(QFile::encodeName(conf.fileName()).constData(), 0600);
  const aq50::test::CliRun run =
      aq50::test::RunAq50ctl(Environment(), QStringList{"mqtt"} + Fast(broker) + QStringList{"--count", "6"}, kWaitMs);
  EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_FALSE(run.err.contains("pa55"));
  EXPECT_TRUE(broker.Retained(user).count("aq50/00A50001/state")) << run.err.toStdString();

  // The environment wins over the file.
  QProcessEnvironment env = Environment();
  env.insert("AQ50_MQTT_PASSWORD", "wrong");
  const aq50::test::CliRun wrong =
      aq50::test::RunAq50ctl(env, QStringList{"mqtt"} + Fast(broker) + QStringList{"--count", "4"}, kWaitMs);
  EXPECT_TRUE(wrong.err.contains("refused the connection")) << wrong.err.toStdString();
  EXPECT_FALSE(wrong.err.contains("wrong") || wrong.err.contains("pa55"));
}

// mqtts: the broker's certificate is checked; the CA of --cafile makes it
// pass, the system's store (which does not hold the test's CA) does not.
TEST_F(CliMqtt, TlsChecksTheBrokersCertificate) {
  MosquittoServer broker({}, true);
  SimLogger lab(ports_.path(), SimOptions{});
  const QString tlsUrl = QStringLiteral("mqtts://localhost:%1").arg(broker.tlsPort());
  const QStringList rounds = {"--interval", "0.5", "--count", "6"};

  const aq50::test::CliRun untrusted =
      aq50::test::RunAq50ctl(Environment(), QStringList{"mqtt", "--broker", tlsUrl} + rounds, kWaitMs);
  EXPECT_EQ(untrusted.exitCode, 0) << untrusted.err.toStdString();
  EXPECT_FALSE(broker.Retained().count("aq50/00A50001/state")) << untrusted.err.toStdString();
  EXPECT_TRUE(untrusted.err.contains("certificate verify failed")) << untrusted.err.toStdString();

  const aq50::test::CliRun trusted = aq50::test::RunAq50ctl(
      Environment(), QStringList{"mqtt", "--broker", tlsUrl, "--cafile", broker.caFile()} + rounds, kWaitMs);
  EXPECT_EQ(trusted.exitCode, 0) << trusted.err.toStdString();
  EXPECT_TRUE(trusted.err.contains("connected")) << trusted.err.toStdString();
  EXPECT_TRUE(broker.Retained().count("aq50/00A50001/state")) << trusted.err.toStdString();
}

TEST(MqttOptions, WrongOptionsAreRefusedBeforeAnyLoggerIsAsked) {
  const aq50::test::TempDir home;
  const aq50::test::PortDir ports;
  const QProcessEnvironment env = aq50::test::Aq50ctlEnvironment(ports.path(), home.path());
  const struct {
    const char* what;
    QStringList args;
    const char* says;
  } cases[] = {
      {"not mqtt", {"--broker", "http://127.0.0.1"}, "mqtt://HOST"},
      {"a password in the URL", {"--broker", "mqtt://u:secret@127.0.0.1"}, "no user name or password"},
      {"a wildcard prefix", {"--broker", "mqtt://127.0.0.1", "--prefix", "aq50/#"}, "topic prefix"},
      {"a CA without TLS", {"--broker", "mqtt://127.0.0.1", "--cafile", AQ50CTL_PATH}, "mqtts://"},
      {"no number", {"--broker", "mqtt://127.0.0.1", "--interval", "nan"}, "--interval: 'nan'"},
  };
  for (const auto& c : cases) {
    const aq50::test::CliRun run = aq50::test::RunAq50ctl(env, QStringList{"mqtt"} + c.args, 30000);
    EXPECT_EQ(run.exitCode, 2) << c.what;
    EXPECT_TRUE(run.err.contains(c.says)) << c.what << ": " << run.err.toStdString();
    EXPECT_FALSE(run.err.contains("secret")) << c.what;
  }
}

TEST(MqttAddresses, BrokerUrlsAndPrefixes) {
  const struct {
    const char* url;
    bool ok;
    bool tls;
    int port;
  } urls[] = {
      {"mqtt://broker.lan", true, false, 1883},   {"mqtts://broker.lan", true, true, 8883},
      {"mqtt://10.0.0.5:1884", true, false, 1884}, {"mqtt://[::1]:1883", true, false, 1883},
      {"http://broker.lan", false, false, 0},     {"mqtt://user:pw@broker.lan", false, false, 0},
      {"mqtt://broker.lan/topic", false, false, 0}, {"broker.lan", false, false, 0},
  };
  for (const auto& c : urls) {
    QString error;
    const auto broker = aq50::cli::ParseBrokerUrl(c.url, &error);
    ASSERT_EQ(broker.has_value(), c.ok) << c.url;
    if (broker) {
      EXPECT_EQ(broker->tls, c.tls) << c.url;
      EXPECT_EQ(broker->port, c.port) << c.url;
    } else {
      EXPECT_FALSE(error.contains("pw")) << c.url;
    }
  }
  const struct {
    const char* prefix;
    bool ok;
  } prefixes[] = {{"aq50", true}, {"site/floor2", true}, {"", false}, {"a/+/b", false},
                  {"a/#", false}, {"/aq50", false},      {"aq50/", false}, {"a//b", false}};
  for (const auto& c : prefixes) EXPECT_EQ(aq50::cli::IsTopicPrefix(c.prefix), c.ok) << c.prefix;
}

}  // namespace
