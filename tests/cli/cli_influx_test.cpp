// aq50ctl archive --influx and push against a real influxd: each record of
// the logger's memory becomes one point of the live feed's series, once,
// across failed runs, repeated runs and a stopped live feed.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QThread>
#include <QUrlQuery>

#include "aq50ctl_run.h"
#include "influx_writer.h"
#include "sim_logger.h"
#include "test_servers.h"

namespace {

using aq50::test::CliRun;
using aq50::test::InfluxServer;
using aq50::test::SimLogger;
using aq50::test::SimOptions;

constexpr int kRunTimeoutMs = 180000;
const QString kDb = QStringLiteral("aq50");
// Counts the stale field because a point may lack the measured values, so counting one of those
// could miss records. InfluxDB keeps one point per series and timestamp, so a record written twice
// does not raise the count.
const QString kCountAll = QStringLiteral("SELECT count(stale) FROM aq50");

// Each test gets its own home, ports, archive directory and influxd with an empty database. Runs
// within one test share them, so a later run meets the archive files and the sent mark that
// earlier runs left behind.
class CliInflux : public ::testing::Test {
 protected:
  CliInflux() : archive_(QString::fromStdString(home_.path()) + QStringLiteral("/archive")) {
    influx_.CreateDatabase(kDb);
  }

  // In POSIX notation the sign is reversed, so JST-9 means nine hours ahead of UTC.
  CliRun Aq50ctl(const QStringList& args) {
    return aq50::test::RunAq50ctl(aq50::test::Aq50ctlEnvironment(ports_.path(), home_.path(), "JST-9"), args,
                                  kRunTimeoutMs);
  }
  // The archive directory stays the same whatever db is, so a run against a wrong database still
  // fills the files that the next run sends from.
  CliRun ArchiveToInflux(const QString& db = kDb) {
    return Aq50ctl({"archive", "--all", "--dir", archive_, "--influx", influx_.url(), "--db", db});
  }
  double Points() const { return influx_.Number(kDb, kCountAll); }

  // Must stay declared before archive_: members are initialised in declaration order, and archive_
  // is built from home_.path().
  aq50::test::TempDir home_;
  aq50::test::PortDir ports_;
  QString archive_;
  InfluxServer influx_;
};

TEST_F(CliInflux, AFullMemoryBecomesOnePointPerRecordAndASecondRunAddsNone) {
  SimOptions options;
  options.records = 8000;
  SimLogger sim(ports_.path(), options);

  CliRun run = ArchiveToInflux();
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_TRUE(run.out.contains("00A50001: 8000 points sent to " + influx_.url())) << run.out.toStdString();
  EXPECT_EQ(Points(), 8000);
  // Every record is there with its values: the pattern's first record.
  const aq50::test::Record first = aq50::test::PatternRecord(0);
  // The answer nests as series, then values, then rows. A row is the time followed by the selected
  // value, so the humidity is at index 1. first() picks the oldest point, which has to be pattern
  // record 0.
  const QJsonArray row = influx_.Query(kDb, "SELECT first(humidity_rh) FROM aq50")
                             .value("series").toArray().at(0).toObject().value("values").toArray().at(0).toArray();
  // Humidity is stored in tenths of a percent offset by 1000: a code of 1567 gives (1567 - 1000) /
  // 10 = 56.7.
  EXPECT_DOUBLE_EQ(row.at(1).toDouble(), (first.humidity - 1000) / 10.0);

  run = ArchiveToInflux();
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  // The count in the database would stay at 8000 even if everything were sent again, so this
  // message is what shows that the second run skipped the records.
  EXPECT_TRUE(run.out.contains("00A50001: 0 points sent")) << run.out.toStdString();
  EXPECT_EQ(Points(), 8000);
}

TEST_F(CliInflux, ARunThatFailedIsSentByTheNextOneAndEachRecordLandsOnce) {
  SimOptions options;
  options.records = 300;
  SimLogger sim(ports_.path(), options);

  // The server names what is wrong; nothing counts as sent.
  CliRun run = ArchiveToInflux(QStringLiteral("nodb"));
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(run.err.contains("404")) << run.err.toStdString();
  EXPECT_TRUE(run.err.contains("database not found")) << run.err.toStdString();
  // Reading the logger and sending are separate steps: the 300 records are archived although the
  // run ends with status 1.
  EXPECT_TRUE(run.out.contains("00A50001: 300 new records")) << run.out.toStdString();

  // The second failure is of another kind: no server answers at all, so the error has to name the
  // URL instead of an HTTP status.
  influx_.Stop();
  run = ArchiveToInflux();
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(run.err.contains(influx_.url())) << run.err.toStdString();
  EXPECT_TRUE(run.out.contains("00A50001: no new records")) << run.out.toStdString();
  EXPECT_TRUE(run.out.contains("00A50001: 0 points sent")) << run.out.toStdString();

  // The database is not created again, so it has to survive the stop and start of the server.
  influx_.Start();
  run = ArchiveToInflux();
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  // The logger had nothing new since the first run, so these 300 points come from the archive
  // files, which both failed runs left unsent.
  EXPECT_TRUE(run.out.contains("00A50001: 300 points sent")) << run.out.toStdString();
  EXPECT_EQ(Points(), 300);

  // The same files pushed again change nothing.
  run = Aq50ctl({"push", archive_, "--influx", influx_.url(), "--db", kDb});
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  // Unlike archive, push sends all 300 again although they are already marked as sent. The count
  // still holds because the same series and timestamps overwrite the existing points.
  EXPECT_TRUE(run.out.contains("00A50001: 300 points sent")) << run.out.toStdString();
  EXPECT_EQ(Points(), 300);
}

TEST_F(CliInflux, TheLiveFeedAndTheBackfillAreOneSeriesAndTheFeedsGapIsFilled) {
  SimOptions options;
  // The blank in the name makes the test cover tag escaping too: live feed and archive must escape
  // it alike to land in one series.
  options.name = "Lab 1";
  options.recording = true;
  options.extraArgs = {"--interval", "1"};
  SimLogger sim(ports_.path(), options);

  // The live feed, as Telegraf would pass it on, then stopped.
  const CliRun live = Aq50ctl({"monitor", "--format", "influx", "--count", "2", "--interval", "0.5"});
  ASSERT_EQ(live.exitCode, 0) << live.err.toStdString();
  const aq50::test::HttpAnswer written =
      aq50::test::Http("POST", QUrl(influx_.url() + "/write?db=aq50"), live.out.toUtf8());
  ASSERT_EQ(written.status, 204) << written.body.toStdString();
  // The timestamp in nanoseconds is the last blank-separated part of a line, even with an escaped
  // blank in the name. Without trimmed() the final line end would yield an empty last line and a
  // liveEnd of 0, and the gap query would then count the live points too.
  const qint64 liveEnd = live.out.trimmed().split('\n').last().split(' ').last().toLongLong();
  // The logger goes on recording while nothing listens.
  QThread::sleep(4);

  const CliRun run = ArchiveToInflux();
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  const QJsonArray series = influx_.Query(kDb, "SHOW SERIES FROM aq50").value("series").toArray();
  ASSERT_EQ(series.size(), 1);
  const QJsonArray keys = series.at(0).toObject().value("values").toArray();
  // A differing id or name tag between the live feed and the archive would show up here as a
  // second key.
  ASSERT_EQ(keys.size(), 1) << QJsonDocument(keys).toJson().toStdString();
  EXPECT_EQ(keys.at(0).toArray().at(0).toString(), QStringLiteral("aq50,id=00A50001,name=Lab\\ 1"));
  const double inGap =
      influx_.Number(kDb, QStringLiteral("SELECT count(stale) FROM aq50 WHERE time > %1").arg(liveEnd));
  // Four seconds at one record a second give about four records; asking for three leaves room for
  // where the ticks fall.
  EXPECT_GE(inGap, 3);
}

// The 2.x API is not in the 1.x server; its requests are built here and
// refused by the 1.x server as a failure, never taken for a success.
TEST(InfluxRequest, EachApiGetsItsPathQueryAndCredentials) {
  aq50::cli::InfluxTarget v1;
  // The path prefix and its trailing slash are deliberate: the request must keep /influx and join
  // /write without doubling the slash.
  v1.server = QUrl("http://db.example:8086/influx/");
  v1.database = "lab data";
  v1.username = "writer";
  v1.password = "s3cret";
  aq50::cli::InfluxTarget v2;
  v2.server = QUrl("https://db.example");
  v2.org = "lab";
  v2.bucket = "aq50";
  v2.token = "tok==";
  struct Case {
    const char* what;
    aq50::cli::InfluxTarget target;
    QString url;
    QByteArray authorization;
  } cases[] = {
      {"1.x: /write with db, basic credentials", v1,
       "http://db.example:8086/influx/write?db=lab%20data&precision=ns",
       "Basic " + QByteArray("writer:s3cret").toBase64()},
      {"2.x: /api/v2/write with org and bucket, token", v2,
       "https://db.example/api/v2/write?org=lab&bucket=aq50&precision=ns", "Token tok=="},
  };
  for (const Case& c : cases) {
    const aq50::cli::InfluxRequest request = aq50::cli::BuildWriteRequest(c.target);
    // FullyEncoded keeps the blank of "lab data" as %20, so the comparison sees the encoded form.
    EXPECT_EQ(request.url.toString(QUrl::FullyEncoded), c.url) << c.what;
    QByteArray authorization;
    for (const auto& [name, value] : request.headers) {
      if (name == "Authorization") authorization = value;
    }
    EXPECT_EQ(authorization, c.authorization) << c.what;
    EXPECT_FALSE(c.target.Key().contains("s3cret") || c.target.Key().contains("tok==")) << c.what;
  }
  // The password stays set; an empty user name alone must be enough to leave the header out.
  aq50::cli::InfluxTarget anonymous = v1;
  anonymous.username.clear();
  for (const auto& [name, value] : aq50::cli::BuildWriteRequest(anonymous).headers) {
    EXPECT_NE(name, QByteArray("Authorization"));
  }
}

TEST_F(CliInflux, Version2RequestsAgainstAVersion1ServerFailWithItsAnswer) {
  SimOptions options;
  options.records = 10;
  SimLogger sim(ports_.path(), options);
  QProcessEnvironment env = aq50::test::Aq50ctlEnvironment(ports_.path(), home_.path(), "JST-9");
  env.insert("AQ50_INFLUX_TOKEN", "secret-token");
  const CliRun run = aq50::test::RunAq50ctl(
      env, {"archive", "--all", "--dir", archive_, "--influx", influx_.url(), "--org", "lab", "--bucket", "aq50"},
      kRunTimeoutMs);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(run.err.contains("answered 404")) << run.err.toStdString();
  EXPECT_FALSE(run.err.contains("secret-token") || run.out.contains("secret-token"));
  // With no mark written, a later run still treats these ten records as unsent.
  EXPECT_FALSE(QFile::exists(archive_ + "/00A50001/.influx-sent.json"));
}

// At most 5000 points a request; each batch the server took is reported
// before the next goes, and a report that fails (the mark cannot be kept)
// stops the sending there.
TEST(InfluxBatches, EachBatchIsReportedAfterTheServerTookIt) {
  InfluxServer influx;
  influx.CreateDatabase(kDb);
  aq50::cli::InfluxTarget target;
  target.server = QUrl(influx.url());
  target.database = kDb;
  std::vector<aq50::cli::TimedPoint> points;
  for (int64_t i = 0; i < 8000; ++i) {
    // Point i is stamped i seconds in nanoseconds. The times must differ, or points would
    // overwrite each other and the count would fall below 8000.
    points.push_back({i, QStringLiteral("aq50,id=00A50001 stale=false %1\n").arg(i * 1000000000).toUtf8()});
  }
  std::vector<int64_t> reported;
  aq50::cli::SendOutcome sent = aq50::cli::SendPoints(target, points, [&](int64_t last, QString*) {
    reported.push_back(last);
    return true;
  });
  EXPECT_TRUE(sent.error.isEmpty()) << sent.error.toStdString();
  EXPECT_EQ(sent.sent, 8000);
  // The callback gets the time of the last point in each batch: points 0 to 4999 make the first
  // batch, 5000 to 7999 the second.
  EXPECT_EQ(reported, (std::vector<int64_t>{4999, 7999}));
  EXPECT_EQ(influx.Number(kDb, kCountAll), 8000);

  target.database = "other";
  influx.CreateDatabase("other");
  sent = aq50::cli::SendPoints(target, points, [](int64_t, QString* error) {
    *error = "the mark cannot be written";
    return false;
  });
  // The server took the first batch before the callback refused, so those 5000 count as sent even
  // though an error is returned.
  EXPECT_EQ(sent.sent, 5000);
  EXPECT_EQ(sent.error, "the mark cannot be written");
  EXPECT_EQ(influx.Number("other", kCountAll), 5000);
}

TEST(InfluxOptions, WrongCombinationsAreRefusedBeforeAnyLoggerIsAsked) {
  const aq50::test::TempDir home;
  const aq50::test::PortDir ports;
  const QString dir = QString::fromStdString(home.path()) + "/a";
  const QProcessEnvironment env = aq50::test::Aq50ctlEnvironment(ports.path(), home.path());
  const struct {
    const char* what;
    QStringList influx;
    const char* says;
  } cases[] = {
      {"no database", {"--influx", "http://127.0.0.1:1"}, "--db NAME"},
      {"both APIs", {"--influx", "http://127.0.0.1:1", "--db", "a", "--org", "o", "--bucket", "b"}, "--db NAME"},
      {"a bucket without an org", {"--influx", "http://127.0.0.1:1", "--bucket", "b"}, "go together"},
      {"2.x without a token", {"--influx", "http://127.0.0.1:1", "--org", "o", "--bucket", "b"}, "token"},
      {"not http", {"--influx", "ftp://127.0.0.1", "--db", "a"}, "http://HOST"},
      {"a password in the URL", {"--influx", "http://u:p@127.0.0.1:1", "--db", "a"}, "no user name or password"},
      {"--db alone", {"--db", "a"}, "go with --influx"},
  };
  for (const auto& c : cases) {
    const CliRun run = aq50::test::RunAq50ctl(env, QStringList{"archive", "--all", "--dir", dir} + c.influx, 30000);
    // Status 2 marks a usage error, as opposed to the 1 of a run that failed while sending.
    EXPECT_EQ(run.exitCode, 2) << c.what;
    EXPECT_TRUE(run.err.contains(c.says)) << c.what << ": " << run.err.toStdString();
    // Matters for the URL with a password: the refusal must not repeat it.
    EXPECT_FALSE(run.err.contains(":p@")) << c.what;
  }
}

}  // namespace
