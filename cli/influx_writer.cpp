/*
 * Checks the InfluxDB options into a target with its credentials, turns decoded segments into
 * timed lines, and posts those lines to the server. SendPoints cuts the points into batches and
 * hands each to WritePoints, which takes its URL and headers from BuildWriteRequest and blocks in
 * an event loop until the request has ended. The outcome comes back by value with the count and
 * the last time the server took, so a caller can carry on from there. Nothing is kept between
 * calls, and the network code needs a QCoreApplication to exist.
 */
#include "influx_writer.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrlQuery>
#include <functional>

#include "output.h"
#include "secret_config.h"

namespace aq50::cli {
namespace {

constexpr int kHttpNoContent = 204;
constexpr int kRequestTimeoutMs = 60000;
constexpr qsizetype kBodyShown = 300;

// Makes an answer's body fit into one error line: trimmed, with its line feeds turned into spaces.
// A body of 1000 characters comes out as its first 300 and three dots.
QString BodyText(const QByteArray& body) {
  QString text = QString::fromUtf8(body).trimmed();
  text.replace(QLatin1Char('\n'), QLatin1Char(' '));
  if (text.size() > kBodyShown) text = text.left(kBodyShown) + QStringLiteral("...");
  return text;
}

}  // namespace

// The sent marks are kept under this text, so another form of it would make known targets look new
// and their records go out again. A server given with the path /influx/ has the same key as one
// given with /influx.
QString InfluxTarget::Key() const {
  const QString base = server.toString(QUrl::StripTrailingSlash);
  if (IsV2()) return base + QStringLiteral(" org=") + org + QStringLiteral(" bucket=") + bucket;
  return base + QStringLiteral(" db=") + database;
}

QString InfluxTarget::ServerText() const { return server.toString(QUrl::RemoveUserInfo | QUrl::StripTrailingSlash); }

std::optional<InfluxTarget> MakeInfluxTarget(const InfluxOptions& options, QString* error, int* exitCode) {
  // Either output may be null. Wrong usage is the default code; the credentials file that cannot
  // be used passes its own.
  const auto fail = [error, exitCode](const QString& why, int code = kExitUsage) -> std::optional<InfluxTarget> {
    if (error) *error = why;
    if (exitCode) *exitCode = code;
    return std::nullopt;
  };
  InfluxTarget target;
  target.server = QUrl(QString::fromStdString(options.url), QUrl::StrictMode);
  const QString scheme = target.server.scheme();
  // QUrl accepts other schemes, so the scheme is tested by itself: localhost:8086 parses with
  // "localhost" as the scheme and is refused here.
  if (!target.server.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
      target.server.host().isEmpty()) {
    return fail(QStringLiteral("--influx takes http://HOST[:PORT] or https://HOST[:PORT]"));
  }
  if (!target.server.userInfo().isEmpty()) {
    return fail(QStringLiteral("--influx: no user name or password in the URL; put them in %1")
                    .arg(SecretConfigPath(QLatin1String(kInfluxConfigName))));
  }
  if (target.server.hasQuery() || target.server.hasFragment()) {
    return fail(QStringLiteral("--influx: the URL of the server only, without ?query or #fragment"));
  }
  target.database = QString::fromStdString(options.database);
  target.org = QString::fromStdString(options.org);
  target.bucket = QString::fromStdString(options.bucket);
  const bool v1 = !target.database.isEmpty();
  // Either 2.x option counts as choosing 2.x. So --org alone passes the next test and gets the
  // message about its missing partner, while --db with --org is refused as both versions at once.
  const bool v2 = !target.bucket.isEmpty() || !target.org.isEmpty();
  if (v1 == v2) return fail(QStringLiteral("--influx needs --db NAME (InfluxDB 1.x) or --org and --bucket (2.x)"));
  if (v2 && (target.bucket.isEmpty() || target.org.isEmpty())) {
    return fail(QStringLiteral("--org and --bucket go together"));
  }
  QString why;
  // Read after the option checks, so a wrong option is reported before the credentials are looked
  // at.
  const auto secrets = ReadSecretConfig(SecretConfigPath(QLatin1String(kInfluxConfigName)),
                                        QLatin1String(kInfluxEnvPrefix),
                                        {QStringLiteral("username"), QStringLiteral("password"), QStringLiteral("token")},
                                        &why);
  if (!secrets) return fail(why, kExitFailure);
  target.username = secrets->Value(QStringLiteral("username"));
  target.password = secrets->Value(QStringLiteral("password"));
  target.token = secrets->Value(QStringLiteral("token"));
  if (v2 && target.token.isEmpty()) {
    return fail(QStringLiteral("InfluxDB 2.x needs a token: token = ... in %1, or AQ50_INFLUX_TOKEN")
                    .arg(SecretConfigPath(QLatin1String(kInfluxConfigName))));
  }
  return target;
}

InfluxRequest BuildWriteRequest(const InfluxTarget& target) {
  InfluxRequest request;
  QUrl url = target.server;
  // Trailing slashes go before the API path is added: a path of "/" becomes empty and gives
  // /write, not //write, and a prefix such as /influx/ gives /influx/write.
  QString path = url.path();
  while (path.endsWith(QLatin1Char('/'))) path.chop(1);
  QUrlQuery query;
  if (target.IsV2()) {
    url.setPath(path + QStringLiteral("/api/v2/write"));
    query.addQueryItem(QStringLiteral("org"), target.org);
    query.addQueryItem(QStringLiteral("bucket"), target.bucket);
    query.addQueryItem(QStringLiteral("precision"), QStringLiteral("ns"));
    request.headers.append({QByteArray("Authorization"), "Token " + target.token.toUtf8()});
  } else {
    url.setPath(path + QStringLiteral("/write"));
    query.addQueryItem(QStringLiteral("db"), target.database);
    query.addQueryItem(QStringLiteral("precision"), QStringLiteral("ns"));
    if (!target.username.isEmpty()) {
      // Basic authentication is the Base64 of name, colon and password: u and p give "dTpw".
      // Without a user name no such header is sent.
      const QByteArray pair = target.username.toUtf8() + ':' + target.password.toUtf8();
      request.headers.append({QByteArray("Authorization"), "Basic " + pair.toBase64()});
    }
  }
  url.setQuery(query);
  request.url = url;
  request.headers.append({QByteArray("Content-Type"), QByteArray("text/plain; charset=utf-8")});
  return request;
}

WriteOutcome WritePoints(const InfluxTarget& target, const QByteArray& lines) {
  const InfluxRequest built = BuildWriteRequest(target);
  QNetworkRequest request(built.url);
  for (const auto& [name, value] : built.headers) request.setRawHeader(name, value);
  request.setTransferTimeout(kRequestTimeoutMs);
  QNetworkAccessManager network;
  QNetworkReply* reply = network.post(request, lines);
  QEventLoop loop;
  QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  // A reply that has already finished will not emit finished again, so entering the loop then
  // would wait forever.
  if (!reply->isFinished()) loop.exec();
  WriteOutcome outcome;
  const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  const QByteArray body = reply->readAll();
  // Other 2xx answers count as failures too. A status of 0 means that no HTTP answer came, and the
  // network's own error is reported instead.
  if (status == kHttpNoContent) {
    outcome.ok = true;
  } else if (status != 0) {
    const QString reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    // The reason and the body go in together and last, so a percent sign followed by a digit in
    // the server's text is not taken for a placeholder.
    outcome.error = QStringLiteral("InfluxDB %1 answered %2 %3: %4")
                        .arg(target.ServerText())
                        .arg(status)
                        .arg(reason, BodyText(body));
  } else {
    outcome.error = QStringLiteral("InfluxDB %1: %2").arg(target.ServerText(), reply->errorString());
  }
  reply->deleteLater();
  return outcome;
}

std::vector<TimedPoint> SegmentPoints(uint32_t id, const QString& name, const datafile::DataFile& segment,
                                      int64_t after) {
  std::vector<TimedPoint> points;
  if (segment.channels.size() < 3) return points;
  const datafile::DataChannel& co2 = segment.channels[0];
  const datafile::DataChannel& temperature = segment.channels[1];
  const datafile::DataChannel& humidity = segment.channels[2];
  // The shortest channel sets the count, so one index is good for all three: 100, 100 and 98
  // records give 98 points.
  const size_t count = std::min({co2.RecordCount(), temperature.RecordCount(), humidity.RecordCount()});
  for (size_t i = 0; i < count; ++i) {
    const int64_t time = co2.RecordTimeUtc(i);
    // A record at the mark itself was already sent: with after = 1000, the record at 1000 is
    // skipped and the one at 1060 is kept.
    if (time <= after) continue;
    const LiveReading reading =
        ReadingFromCodes(id, name, time, co2.codes[i], temperature.codes[i], humidity.codes[i]);
    points.push_back({time, MonitorLine(MonitorFormat::kInflux, reading).toUtf8()});
  }
  return points;
}

SendOutcome SendPoints(const InfluxTarget& target, const std::vector<TimedPoint>& points,
                       const std::function<bool(int64_t last, QString* error)>& afterBatch) {
  SendOutcome outcome;
  // With batches of 5000, 12000 points go as 5000, 5000 and 2000. If the second request fails,
  // sent stays 5000 and last is the time of point 4999, counted from 0.
  for (size_t first = 0; first < points.size(); first += kInfluxBatchPoints) {
    const size_t end = std::min(points.size(), first + kInfluxBatchPoints);
    QByteArray body;
    for (size_t i = first; i < end; ++i) body += points[i].line;
    const WriteOutcome written = WritePoints(target, body);
    if (!written.ok) {
      outcome.error = written.error;
      return outcome;
    }
    // Counted before afterBatch is asked: when it refuses, the batch is still reported as taken,
    // beside the reason in error.
    outcome.sent += static_cast<int64_t>(end - first);
    outcome.last = points[end - 1].time;
    if (afterBatch && !afterBatch(points[end - 1].time, &outcome.error)) return outcome;
  }
  return outcome;
}

}  // namespace aq50::cli
