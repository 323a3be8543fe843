// The real servers aq50ctl talks to, from Debian's packages, each started by
// a test on a loopback port of its own with its data in a temporary folder,
// and stopped with the object. A server program that is missing fails the
// test with a clear message: it is never skipped.
#pragma once

#include <gtest/gtest.h>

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
#include <QThread>
#include <QUrlQuery>
#include <stdexcept>
#include <string>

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

}  // namespace aq50::test
