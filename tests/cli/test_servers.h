// The real servers aq50ctl talks to, from Debian's packages, each started by
// a test on a loopback port of its own with its data in a temporary folder,
// and stopped with the object. A server program that is missing fails the
// test with a clear message: it is never skipped.
#pragma once

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QUrlQuery>
#include <stdexcept>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "sim_logger.h"

namespace aq50::test {

// A loopback port no one listens on right now.
inline int FreeLoopbackPort() {
  QTcpServer probe;
  if (!probe.listen(QHostAddress::LocalHost, 0)) throw std::runtime_error("no free loopback port");
  return probe.serverPort();
}

// The program's path; throws (failing the test) when it is not installed.
inline QString ServerProgram(const QString& name) {
  QString path = QStandardPaths::findExecutable(name);
  if (path.isEmpty()) path = QStandardPaths::findExecutable(name, {"/usr/sbin", "/usr/local/sbin"});
  if (path.isEmpty()) {
    throw std::runtime_error(name.toStdString() + " is not installed; scripts/install-deps.sh installs it");
  }
  return path;
}

struct HttpAnswer {
  int status = 0;
  QByteArray body;
};

// One HTTP request, waited for (the network's failure gives status 0).
inline HttpAnswer Http(const QByteArray& verb, const QUrl& url, const QByteArray& body = {}) {
  QNetworkAccessManager network;
  QNetworkRequest request(url);
  request.setTransferTimeout(30000);
  QNetworkReply* reply = network.sendCustomRequest(request, verb, body);
  QEventLoop loop;
  QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  if (!reply->isFinished()) loop.exec();
  HttpAnswer answer{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll()};
  delete reply;
  return answer;
}

// Polls until the condition holds or the time is out.
template <typename Condition>
bool WaitFor(Condition condition, int timeoutMs) {
  const QDeadlineTimer deadline(timeoutMs);
  while (!deadline.hasExpired()) {
    if (condition()) return true;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(50);
  }
  return condition();
}

// influxd 1.x with a generated config.
class InfluxServer {
 public:
  InfluxServer() : port_(FreeLoopbackPort()) { Start(); }
  ~InfluxServer() { Stop(); }
  InfluxServer(const InfluxServer&) = delete;
  InfluxServer& operator=(const InfluxServer&) = delete;

  int port() const { return port_; }
  QString url() const { return QStringLiteral("http://127.0.0.1:%1").arg(port_); }

  void Start() {
    const std::string& d = dir_.path();
    const QString config = QString::fromStdString(d + "/influxdb.conf");
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot write the influxd config");
    file.write(QStringLiteral("reporting-disabled = true\n"
                              "bind-address = \"127.0.0.1:%1\"\n"
                              "[meta]\n  dir = \"%2/meta\"\n  logging-enabled = false\n"
                              "[data]\n  dir = \"%2/data\"\n  wal-dir = \"%2/wal\"\n  query-log-enabled = false\n"
                              "[http]\n  enabled = true\n  bind-address = \"127.0.0.1:%3\"\n  log-enabled = false\n"
                              "[monitor]\n  store-enabled = false\n"
                              "[subscriber]\n  enabled = false\n"
                              "[continuous_queries]\n  enabled = false\n"
                              "[logging]\n  level = \"warn\"\n")
                   .arg(FreeLoopbackPort())
                   .arg(QString::fromStdString(d))
                   .arg(port_)
                   .toUtf8());
    file.close();
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.setStandardOutputFile(QProcess::nullDevice());
    process_.start(ServerProgram(QStringLiteral("influxd")), {QStringLiteral("run"), QStringLiteral("-config"), config});
    if (!process_.waitForStarted()) throw std::runtime_error("influxd does not start");
    if (!WaitFor([this] { return Http("GET", QUrl(url() + "/ping")).status == 204; }, 30000)) {
      throw std::runtime_error("influxd does not answer /ping");
    }
  }

  void Stop() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.terminate();
    if (!process_.waitForFinished(15000)) {
      process_.kill();
      process_.waitForFinished();
    }
  }

  // A statement through /query; the first result's JSON.
  QJsonObject Query(const QString& db, const QString& statement) const {
    QUrl queryUrl(url() + "/query");
    QUrlQuery query;
    if (!db.isEmpty()) query.addQueryItem(QStringLiteral("db"), db);
    query.addQueryItem(QStringLiteral("q"), statement);
    queryUrl.setQuery(query);
    const HttpAnswer answer = Http("POST", queryUrl);
    EXPECT_EQ(answer.status, 200) << answer.body.toStdString();
    return QJsonDocument::fromJson(answer.body).object().value("results").toArray().at(0).toObject();
  }

  // The value column of the first row of a one-value query; -1 when none.
  double Number(const QString& db, const QString& statement) const {
    const QJsonArray series = Query(db, statement).value("series").toArray();
    if (series.isEmpty()) return -1;
    const QJsonArray row = series.at(0).toObject().value("values").toArray().at(0).toArray();
    return row.size() < 2 ? -1 : row.at(1).toDouble();
  }

  void CreateDatabase(const QString& db) const { Query({}, QStringLiteral("CREATE DATABASE \"%1\"").arg(db)); }

 private:
  TempDir dir_;
  int port_;
  QProcess process_;
};

// mosquitto on a loopback listener, without persistence (a restart forgets
// every retained message), anonymous or with one user.
class MosquittoServer {
 public:
  struct User {
    QString name;
    QString password;
  };
  // With tls, a second listener (tlsPort) takes TLS only, with a server
  // certificate for localhost and 127.0.0.1 signed by a CA of the test's
  // own (caFile).
  explicit MosquittoServer(const User& user = {}, bool tls = false) : port_(FreeLoopbackPort()) {
    const QString d = QString::fromStdString(dir_.path());
    // Started as root, mosquitto would drop to its own user, who cannot read
    // the test's folder: it stays the user who runs the test.
    const passwd* self = getpwuid(getuid());
    QString config = QStringLiteral("listener %1 127.0.0.1\npersistence false\nuser %2\n")
                         .arg(port_)
                         .arg(QString::fromLocal8Bit(self ? self->pw_name : "root"));
    if (user.name.isEmpty()) {
      config += QStringLiteral("allow_anonymous true\n");
    } else {
      const int rc = QProcess::execute(ServerProgram(QStringLiteral("mosquitto_passwd")),
                                       {"-c", "-b", d + "/passwords", user.name, user.password});
      if (rc != 0) throw std::runtime_error("mosquitto_passwd failed");
      config += QStringLiteral("allow_anonymous false\npassword_file %1/passwords\n").arg(d);
    }
    if (tls) {
      MakeCertificates(d);
      tlsPort_ = FreeLoopbackPort();
      config += QStringLiteral("listener %1 127.0.0.1\ncafile %2/ca.crt\ncertfile %2/server.crt\nkeyfile %2/server.key\n")
                    .arg(tlsPort_)
                    .arg(d);
    }
    QFile file(d + "/mosquitto.conf");
    if (!file.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot write the mosquitto config");
    file.write(config.toUtf8());
    file.close();
    Start();
  }
  ~MosquittoServer() { Stop(); }
  MosquittoServer(const MosquittoServer&) = delete;
  MosquittoServer& operator=(const MosquittoServer&) = delete;

  int port() const { return port_; }
  QString url() const { return QStringLiteral("mqtt://127.0.0.1:%1").arg(port_); }
  int tlsPort() const { return tlsPort_; }
  QString caFile() const { return QString::fromStdString(dir_.path()) + "/ca.crt"; }

  void Start() {
    process_.setProcessChannelMode(QProcess::MergedChannels);
    process_.setStandardOutputFile(QProcess::nullDevice());
    process_.start(ServerProgram(QStringLiteral("mosquitto")),
                   {QStringLiteral("-c"), QString::fromStdString(dir_.path()) + "/mosquitto.conf"});
    if (!process_.waitForStarted()) throw std::runtime_error("mosquitto does not start");
    const bool up = WaitFor(
        [this] {
          QTcpSocket socket;
          socket.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(port_));
          return socket.waitForConnected(200);
        },
        30000);
    if (!up) throw std::runtime_error("mosquitto does not listen");
  }

  void Stop() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.terminate();
    if (!process_.waitForFinished(15000)) {
      process_.kill();
      process_.waitForFinished();
    }
  }

  // Every retained message the broker holds now: topic -> payload. With a
  // user, as that user.
  std::map<QString, QByteArray> Retained(const User& user = {}) const {
    QStringList args = {"-h", "127.0.0.1", "-p", QString::number(port_), "-t", "#", "--retained-only",
                        "-W", "2", "-v", "-F", "%t\t%p"};
    if (!user.name.isEmpty()) args << "-u" << user.name << "-P" << user.password;
    QProcess sub;
    sub.start(ServerProgram(QStringLiteral("mosquitto_sub")), args);
    sub.waitForFinished(30000);
    std::map<QString, QByteArray> out;
    for (const QByteArray& line : sub.readAllStandardOutput().split('\n')) {
      const qsizetype tab = line.indexOf('\t');
      if (tab > 0) out[QString::fromUtf8(line.left(tab))] = line.mid(tab + 1);
    }
    return out;
  }

 private:
  static void MakeCertificates(const QString& d) {
    const QString openssl = ServerProgram(QStringLiteral("openssl"));
    QFile ext(d + "/server.ext");
    if (!ext.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot write the certificate extensions");
    ext.write("subjectAltName=DNS:localhost,IP:127.0.0.1\n");
    ext.close();
    const QList<QStringList> steps = {
        {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", d + "/ca.key", "-out", d + "/ca.crt", "-subj",
         "/CN=aq50 test CA", "-days", "2"},
        {"req", "-newkey", "rsa:2048", "-nodes", "-keyout", d + "/server.key", "-out", d + "/server.csr", "-subj",
         "/CN=localhost"},
        {"x509", "-req", "-in", d + "/server.csr", "-CA", d + "/ca.crt", "-CAkey", d + "/ca.key", "-CAcreateserial",
         "-out", d + "/server.crt", "-days", "2", "-extfile", d + "/server.ext"},
    };
    for (const QStringList& step : steps) {
      QProcess run;
      run.setProcessChannelMode(QProcess::MergedChannels);
      run.start(openssl, step);
      if (!run.waitForFinished(60000) || run.exitCode() != 0) {
        throw std::runtime_error("openssl " + step.first().toStdString() + " failed: " + run.readAll().toStdString());
      }
    }
  }

  TempDir dir_;
  int port_;
  int tlsPort_ = 0;
  QProcess process_;
};

// mosquitto_sub on every topic for the life of the object: each message as
// it arrived, "topic<TAB>payload".
class MqttWatcher {
 public:
  explicit MqttWatcher(const MosquittoServer& broker) {
    process_.start(ServerProgram(QStringLiteral("mosquitto_sub")),
                   {"-h", "127.0.0.1", "-p", QString::number(broker.port()), "-t", "#", "-v", "-F", "%t\t%p"});
    if (!process_.waitForStarted()) throw std::runtime_error("mosquitto_sub does not start");
    QThread::msleep(300);  // subscribed before the test goes on
  }
  ~MqttWatcher() {
    process_.kill();
    process_.waitForFinished();
  }
  MqttWatcher(const MqttWatcher&) = delete;
  MqttWatcher& operator=(const MqttWatcher&) = delete;

  // Waits until a message on topic has this payload (or any payload holding
  // `contains`), counting from message `from` on; true when one came.
  bool WaitFor(const QString& topic, const QByteArray& contains, int timeoutMs, bool exact = true) {
    return aq50::test::WaitFor(
        [&] {
          Read();
          for (const auto& [t, p] : messages_) {
            if (t == topic && (exact ? p == contains : p.contains(contains))) return true;
          }
          return false;
        },
        timeoutMs);
  }
  // Forgets what came so far.
  void Clear() {
    Read();
    messages_.clear();
  }

 private:
  void Read() {
    buffer_ += process_.readAllStandardOutput();
    qsizetype end = 0;
    while ((end = buffer_.indexOf('\n')) >= 0) {
      const QByteArray line = buffer_.left(end);
      buffer_.remove(0, end + 1);
      const qsizetype tab = line.indexOf('\t');
      if (tab > 0) messages_.emplace_back(QString::fromUtf8(line.left(tab)), line.mid(tab + 1));
    }
  }
  QProcess process_;
  QByteArray buffer_;
  std::vector<std::pair<QString, QByteArray>> messages_;
};

}  // namespace aq50::test
