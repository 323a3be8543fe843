// aq50ctl monitor for monitoring systems, end to end against virtual loggers:
// every line format read back by a parser of its own kind, the node_exporter
// textfile checked by promtool, its atomic replacement, and stale rounds when
// the logger is unplugged. The logger's name is hostile on purpose: blanks,
// commas, equals signs, quotes and a backslash, each of which breaks a format
// that does not escape it.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "sim_logger.h"

namespace {

using aq50::test::SimLogger;
using aq50::test::SimOptions;

constexpr int kRunTimeoutMs = 120000;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;
constexpr char kHostileName[] = R"(Lab 1,a=b"c\d)";
constexpr char kId[] = "00A50001";

// A reading as any of the formats carries it.
struct Parsed {
  QString id, name, time;
  qint64 epoch = 0;
  std::optional<double> co2, temperature, humidity;
  bool stale = false;
  bool ok = false;  // the line was read whole by the format's rules
};

std::optional<double> Number(const QString& text) {
  if (text.isEmpty()) return std::nullopt;
  bool ok = false;
  const double value = text.toDouble(&ok);
  return ok ? std::optional<double>(value) : std::nullopt;
}

std::optional<double> JsonNumber(const QJsonValue& value) {
  if (value.isNull()) return std::nullopt;
  return value.toDouble();
}

Parsed FromJson(const QString& line) {
  Parsed p;
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(line.toUtf8(), &error);
  if (error.error != QJsonParseError::NoError || !document.isObject()) return p;
  const QJsonObject o = document.object();
  const QStringList keys = {"co2_ppm", "epoch", "humidity_rh", "id", "name", "stale", "temperature_c", "time"};
  if (o.keys() != keys || !o["stale"].isBool() || !o["epoch"].isDouble()) return p;
  for (const char* value : {"co2_ppm", "temperature_c", "humidity_rh"}) {
    if (!o[value].isDouble() && !o[value].isNull()) return p;
  }
  p.id = o["id"].toString();
  p.name = o["name"].toString();
  p.time = o["time"].toString();
  p.epoch = o["epoch"].toInteger();
  p.co2 = JsonNumber(o["co2_ppm"]);
  p.temperature = JsonNumber(o["temperature_c"]);
  p.humidity = JsonNumber(o["humidity_rh"]);
  p.stale = o["stale"].toBool();
  p.ok = true;
  return p;
}

// RFC 4180 cells of one line: quoted cells with doubled quotes.
std::optional<QStringList> CsvCells(const QString& line) {
  QStringList cells;
  QString cell;
  bool quoted = false;
  bool wasQuoted = false;
  for (qsizetype i = 0; i < line.size(); ++i) {
    const QChar c = line[i];
    if (quoted) {
      if (c != QLatin1Char('"')) {
        cell += c;
      } else if (i + 1 < line.size() && line[i + 1] == QLatin1Char('"')) {
        cell += c;
        ++i;
      } else {
        quoted = false;
      }
    } else if (c == QLatin1Char(',')) {
      cells << cell;
      cell.clear();
      wasQuoted = false;
    } else if (c == QLatin1Char('"')) {
      if (!cell.isEmpty() || wasQuoted) return std::nullopt;  // a quote inside an unquoted cell
      quoted = wasQuoted = true;
    } else {
      if (wasQuoted) return std::nullopt;  // text after a closing quote
      cell += c;
    }
  }
  if (quoted) return std::nullopt;
  cells << cell;
  return cells;
}

Parsed FromCsv(const QString& line) {
  Parsed p;
  const auto cells = CsvCells(line);
  if (!cells || cells->size() != 8) return p;
  const QStringList& c = *cells;
  bool epochOk = false;
  p.id = c[0];
  p.name = c[1];
  p.time = c[2];
  p.epoch = c[3].toLongLong(&epochOk);
  p.co2 = Number(c[4]);
  p.temperature = Number(c[5]);
  p.humidity = Number(c[6]);
  if (c[7] != QLatin1String("true") && c[7] != QLatin1String("false")) return p;
  p.stale = c[7] == QLatin1String("true");
  p.ok = epochOk;
  return p;
}

// A strict reader of InfluxDB line protocol, written down from its rules as
// no reader of it is packaged for this system: measurement, tags and field
// keys escape comma, blank, equals sign and backslash; fields are integers
// (a trailing i), floats, booleans or quoted strings; the time is an integer
// of nanoseconds.
struct InfluxPoint {
  QString measurement;
  std::map<QString, QString> tags;
  std::map<QString, QString> fields;  // as written, integers with their i
  qint64 nanos = 0;
};

// Reads up to an unescaped character of stops; unescapes on the way. Fails on
// a backslash at the end or an unescaped special character.
std::optional<QString> Token(const QString& line, qsizetype& i, const QString& stops) {
  QString out;
  while (i < line.size() && !stops.contains(line[i])) {
    if (line[i] == QLatin1Char('\\')) {
      if (i + 1 >= line.size()) return std::nullopt;
      const QChar next = line[i + 1];
      if (!QStringLiteral(" ,=\\").contains(next)) return std::nullopt;
      out += next;
      i += 2;
      continue;
    }
    if (line[i] == QLatin1Char('\n')) return std::nullopt;
    out += line[i++];
  }
  if (out.isEmpty()) return std::nullopt;
  return out;
}

std::optional<InfluxPoint> ParseInflux(const QString& line) {
  InfluxPoint point;
  qsizetype i = 0;
  const auto measurement = Token(line, i, QStringLiteral(", "));
  if (!measurement) return std::nullopt;
  point.measurement = *measurement;
  while (i < line.size() && line[i] == QLatin1Char(',')) {
    ++i;
    const auto key = Token(line, i, QStringLiteral(",= "));
    if (!key || i >= line.size() || line[i] != QLatin1Char('=')) return std::nullopt;
    ++i;
    const auto value = Token(line, i, QStringLiteral(",= "));
    if (!value || !point.tags.emplace(*key, *value).second) return std::nullopt;
  }
  if (i >= line.size() || line[i] != QLatin1Char(' ')) return std::nullopt;
  ++i;
  static const QRegularExpression fieldValue(
      QStringLiteral(R"(^(-?\d+i|-?\d+(\.\d+)?([eE][-+]?\d+)?|true|True|TRUE|t|T|false|False|FALSE|f|F|"([^"\\]|\\.)*"))"));
  do {
    if (line[i] == QLatin1Char(',')) ++i;
    const auto key = Token(line, i, QStringLiteral(",= "));
    if (!key || i >= line.size() || line[i] != QLatin1Char('=')) return std::nullopt;
    ++i;
    const QRegularExpressionMatch m = fieldValue.match(line.mid(i));
    if (!m.hasMatch() || !point.fields.emplace(*key, m.captured(0)).second) return std::nullopt;
    i += m.capturedLength(0);
  } while (i < line.size() && line[i] == QLatin1Char(','));
  if (i >= line.size() || line[i] != QLatin1Char(' ')) return std::nullopt;
  static const QRegularExpression timestamp(QStringLiteral(R"(^-?\d+$)"));
  const QString time = line.mid(i + 1);
  if (!timestamp.match(time).hasMatch()) return std::nullopt;
  point.nanos = time.toLongLong();
  return point;
}

Parsed FromInflux(const QString& line) {
  Parsed p;
  const auto point = ParseInflux(line);
  if (!point || point->measurement != QLatin1String("aq50") || point->tags.size() != 2) return p;
  const auto field = [&](const char* key) -> std::optional<QString> {
    const auto it = point->fields.find(QLatin1String(key));
    if (it == point->fields.end()) return std::nullopt;
    return it->second;
  };
  p.id = point->tags.at(QStringLiteral("id"));
  p.name = point->tags.at(QStringLiteral("name"));
  p.epoch = point->nanos / 1000000000;
  if (point->nanos % 1000000000 != 0) return p;
  p.time = QDateTime::fromSecsSinceEpoch(p.epoch).toOffsetFromUtc(9 * 3600).toString(Qt::ISODate);
  const auto co2 = field("co2_ppm");
  if (co2 && !co2->endsWith(QLatin1Char('i'))) return p;  // a whole number, typed so
  if (co2) p.co2 = Number(co2->chopped(1));
  if (const auto t = field("temperature_c")) p.temperature = Number(*t);
  if (const auto h = field("humidity_rh")) p.humidity = Number(*h);
  const auto stale = field("stale");
  if (!stale || (*stale != QLatin1String("true") && *stale != QLatin1String("false"))) return p;
  p.stale = *stale == QLatin1String("true");
  p.ok = point->fields.size() == 1u + (p.co2 ? 1 : 0) + (p.temperature ? 1 : 0) + (p.humidity ? 1 : 0);
  return p;
}

QStringList Lines(const QString& text) { return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts); }

QString ReadText(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readAll());
}

// The sample lines of a textfile: "name{labels}" -> value; comments apart.
std::map<QString, QString> Samples(const QString& textfile) {
  std::map<QString, QString> samples;
  for (const QString& line : Lines(textfile)) {
    if (line.startsWith(QLatin1Char('#'))) continue;
    const qsizetype blank = line.lastIndexOf(QLatin1Char(' '));
    samples[line.left(blank)] = line.mid(blank + 1);
  }
  return samples;
}

// A series of the previous release's names: labelled by id and name.
QString Series(const char* metric) {
  return QLatin1String(metric) + QStringLiteral(R"({id="00A50001",name="Lab 1,a=b\"c\\d"})");
}
// A series labelled by id alone.
QString ById(const char* metric) { return QLatin1String(metric) + QStringLiteral(R"({id="00A50001"})"); }
const QString kInfoSeries = QStringLiteral(R"(aq50_info{id="00A50001",model="AQ-50",name="Lab 1,a=b\"c\\d"})");

// promtool's verdict on a textfile: empty when it passes, else what it said.
QString PromtoolComplaint(const QString& path) {
  QProcess promtool;
  promtool.setStandardInputFile(path);
  promtool.start(QStringLiteral("promtool"), {QStringLiteral("check"), QStringLiteral("metrics")});
  if (!promtool.waitForFinished(kRunTimeoutMs)) return QStringLiteral("promtool did not run (scripts/install-deps.sh)");
  if (promtool.exitStatus() == QProcess::NormalExit && promtool.exitCode() == 0) return {};
  return QString::fromUtf8(promtool.readAllStandardError() + promtool.readAllStandardOutput());
}

class CliMonitor : public ::testing::Test {
 protected:
  CliMonitor() {
    SimOptions options;
    options.name = kHostileName;
    sim_ = std::make_unique<SimLogger>(ports_.path(), options);
  }

  QStringList MonitorArgs(const char* format, int count) const {
    return {QStringLiteral("monitor"), QStringLiteral("--format"), QLatin1String(format), QStringLiteral("--interval"),
            QStringLiteral("0.5"), QStringLiteral("--count"), QString::number(count), QStringLiteral("--textfile"),
            textfile()};
  }
  QString textfile() const { return QString::fromStdString(scratch_.path()) + QStringLiteral("/aq50.prom"); }
  QString scratch() const { return QString::fromStdString(scratch_.path()); }
  SimLogger& sim() { return *sim_; }

  void Start(QProcess& process, const QStringList& args) {
    process.start(QStringLiteral(AQ50CTL_PATH), args);
    ASSERT_TRUE(process.waitForStarted());
    process.closeWriteChannel();
  }

  // Runs aq50ctl to its end.
  struct Outcome {
    int exitCode = -1;
    QString out, err;
  };
  Outcome Run(const QStringList& args) {
    QProcess process;
    Outcome run;
    Start(process, args);
    if (!process.waitForFinished(kRunTimeoutMs)) {
      ADD_FAILURE() << "aq50ctl did not end: " << args.join(' ').toStdString();
      process.kill();
      process.waitForFinished();
      return run;
    }
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    run.exitCode = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
  }

 private:
  aq50::test::PortDir ports_;
  aq50::test::TempDir scratch_;
  std::unique_ptr<SimLogger> sim_;
};

TEST_F(CliMonitor, EveryFormatCarriesTheReadingWithTheNameIntact) {
  const struct {
    const char* format;
    Parsed (*parse)(const QString&);
    bool header;
  } formats[] = {{"json", FromJson, false}, {"csv", FromCsv, true}, {"influx", FromInflux, false}};
  const struct {
    const char* codes;
    std::optional<double> co2, temperature, humidity;
  } readings[] = {
      {"0x19C4 1234 1567", 5000, 23.4, 56.7},
      {"415 990 1001", 415, -1.0, 0.1},
      // The sensor still warming up: the logger answers, with no values.
      {"0xF000 0xEEEE 0xEEEE", std::nullopt, std::nullopt, std::nullopt},
  };
  const QRegularExpression isoTime(QStringLiteral(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\+09:00$)"));
  for (const auto& reading : readings) {
    sim().ControlOk(std::string("set current ") + reading.codes);
    for (const auto& format : formats) {
      SCOPED_TRACE(std::string(format.format) + " " + reading.codes);
      const qint64 before = QDateTime::currentSecsSinceEpoch();
      const Outcome run = Run(MonitorArgs(format.format, 2));
      const qint64 after = QDateTime::currentSecsSinceEpoch();
      ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
      QStringList lines = run.out.split(QLatin1Char('\n'));
      ASSERT_EQ(lines.takeLast(), QString()) << "the last line ends in a line end";
      if (format.header) {
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_EQ(lines.takeFirst(), QStringLiteral("id,name,time,epoch,co2_ppm,temperature_c,humidity_rh,stale"));
      }
      ASSERT_EQ(lines.size(), 2) << run.out.toStdString();
      for (const QString& line : lines) {
        const Parsed p = format.parse(line);
        ASSERT_TRUE(p.ok) << line.toStdString();
        EXPECT_EQ(p.id, QLatin1String(kId));
        EXPECT_EQ(p.name, QString::fromUtf8(kHostileName));
        EXPECT_TRUE(isoTime.match(p.time).hasMatch()) << p.time.toStdString();
        EXPECT_EQ(QDateTime::fromString(p.time, Qt::ISODate).toSecsSinceEpoch(), p.epoch);
        EXPECT_GE(p.epoch, before);
        EXPECT_LE(p.epoch, after);
        EXPECT_EQ(p.co2, reading.co2);
        EXPECT_EQ(p.temperature, reading.temperature);
        EXPECT_EQ(p.humidity, reading.humidity);
        EXPECT_FALSE(p.stale);
      }
      // The textfile of the last round: accepted by Prometheus's own checker,
      // with the values present and the name's label escaped.
      EXPECT_EQ(PromtoolComplaint(textfile()).toStdString(), "");
      const auto samples = Samples(ReadText(textfile()));
      const auto value = [&](const char* metric) -> std::optional<double> {
        const auto it = samples.find(Series(metric));
        if (it == samples.end()) return std::nullopt;
        return Number(it->second);
      };
      EXPECT_EQ(value("aq50_co2_ppm"), reading.co2);
      EXPECT_EQ(value("aq50_temperature_celsius"), reading.temperature);
      EXPECT_EQ(value("aq50_humidity_percent"), reading.humidity);
      EXPECT_EQ(value("aq50_up"), 1.0);
      ASSERT_TRUE(value("aq50_reading_timestamp_seconds"));
      EXPECT_EQ(*value("aq50_reading_timestamp_seconds"), static_cast<double>(format.parse(lines.last()).epoch));
      // The series of the exposition guidelines: by id alone, the name and
      // model in aq50_info, humidity as a ratio.
      const auto byId = [&](const char* metric) -> std::optional<double> {
        const auto it = samples.find(ById(metric));
        if (it == samples.end()) return std::nullopt;
        return Number(it->second);
      };
      EXPECT_EQ(samples.count(kInfoSeries) ? Number(samples.at(kInfoSeries)) : std::nullopt, 1.0);
      EXPECT_EQ(byId("aq50_co2_concentration_ppm"), reading.co2);
      EXPECT_EQ(byId("aq50_air_temperature_celsius"), reading.temperature);
      const std::optional<double> ratio = byId("aq50_relative_humidity_ratio");
      EXPECT_EQ(ratio.has_value(), reading.humidity.has_value());
      if (ratio && reading.humidity) EXPECT_NEAR(*ratio, *reading.humidity / 100.0, 1e-9);
      EXPECT_EQ(byId("aq50_logger_up"), 1.0);
      EXPECT_EQ(byId("aq50_last_reading_timestamp_seconds"), value("aq50_reading_timestamp_seconds"));
    }
  }
}

// An unplugged logger: each round it misses is a stale line with no values,
// the textfile drops the values, keeps the time of the last answer and says
// aq50_up 0, and three misses in a row end the monitor with status 1.
TEST_F(CliMonitor, AnUnpluggedLoggerMakesStaleRounds) {
  sim().ControlOk("set current 812 1224 1410");
  QProcess monitor;
  Start(monitor, MonitorArgs("json", 0));
  QStringList lines;
  QElapsedTimer waited;
  waited.start();
  while (lines.size() < 2 && waited.elapsed() < kRunTimeoutMs && monitor.state() != QProcess::NotRunning) {
    monitor.waitForReadyRead(100);
    while (monitor.canReadLine()) lines << QString::fromUtf8(monitor.readLine()).trimmed();
  }
  ASSERT_EQ(lines.size(), 2) << monitor.readAllStandardError().toStdString();
  const qint64 lastAnswered = FromJson(lines.last()).epoch;
  sim().ControlOk("unplug");

  ASSERT_TRUE(monitor.waitForFinished(kRunTimeoutMs));
  EXPECT_EQ(monitor.exitCode(), kExitFailure);
  while (monitor.canReadLine()) lines << QString::fromUtf8(monitor.readLine()).trimmed();
  const QString err = QString::fromUtf8(monitor.readAllStandardError());
  EXPECT_TRUE(err.contains(QStringLiteral("3 readings failed in a row; giving up"))) << err.toStdString();
  // At most one more answered round can slip in before the unplug lands.
  ASSERT_GE(lines.size(), 5) << lines.join('\n').toStdString();
  const QStringList stale = lines.mid(lines.size() - 3);
  for (const QString& line : stale) {
    const Parsed p = FromJson(line);
    ASSERT_TRUE(p.ok) << line.toStdString();
    EXPECT_TRUE(p.stale) << line.toStdString();
    EXPECT_FALSE(p.co2 || p.temperature || p.humidity) << line.toStdString();
  }
  for (const QString& line : lines.mid(0, lines.size() - 3)) EXPECT_FALSE(FromJson(line).stale) << line.toStdString();

  EXPECT_EQ(PromtoolComplaint(textfile()).toStdString(), "");
  const auto samples = Samples(ReadText(textfile()));
  EXPECT_EQ(samples.count(Series("aq50_co2_ppm")), 0u);
  EXPECT_EQ(samples.count(Series("aq50_temperature_celsius")), 0u);
  EXPECT_EQ(samples.count(Series("aq50_humidity_percent")), 0u);
  EXPECT_EQ(samples.at(Series("aq50_up")), QStringLiteral("0"));
  for (const char* metric :
       {"aq50_co2_concentration_ppm", "aq50_air_temperature_celsius", "aq50_relative_humidity_ratio"}) {
    EXPECT_EQ(samples.count(ById(metric)), 0u) << metric;
  }
  EXPECT_EQ(samples.at(ById("aq50_logger_up")), QStringLiteral("0"));
  EXPECT_EQ(samples.count(kInfoSeries), 1u);
  EXPECT_EQ(samples.at(ById("aq50_last_reading_timestamp_seconds")),
            samples.at(Series("aq50_reading_timestamp_seconds")));
  const qint64 keptTime = samples.at(Series("aq50_reading_timestamp_seconds")).toLongLong();
  EXPECT_GE(keptTime, lastAnswered);
  EXPECT_EQ(keptTime, FromJson(lines.at(lines.size() - 4)).epoch);
}

// A reader polling the textfile while the monitor rewrites it never sees a
// part of one, and never a temporary that node_exporter would read.
TEST_F(CliMonitor, TheTextfileIsNeverSeenHalfWritten) {
  QProcess monitor;
  Start(monitor, MonitorArgs("text", 10));
  int reads = 0;
  QSet<QString> contents;
  while (monitor.state() != QProcess::NotRunning) {
    for (const QString& entry : QDir(scratch()).entryList(QDir::Files | QDir::Hidden)) {
      if (entry != QLatin1String("aq50.prom")) {
        EXPECT_FALSE(entry.endsWith(QLatin1String(".prom"))) << entry.toStdString();
      }
    }
    // Once there, the file is always whole: never missing, never empty.
    const QString text = ReadText(textfile());
    if (reads > 0 || !text.isEmpty()) {
      ++reads;
      contents.insert(text);
      const auto samples = Samples(text);
      // aq50_info, five series by id, the five deprecated ones.
      EXPECT_EQ(samples.size(), 11u) << text.toStdString();
      ASSERT_TRUE(text.endsWith(Series("aq50_up") + QStringLiteral(" 1\n"))) << text.toStdString();
    }
    monitor.waitForFinished(1);
  }
  EXPECT_EQ(monitor.exitCode(), 0) << monitor.readAllStandardError().toStdString();
  EXPECT_GT(reads, 0);
  EXPECT_GT(contents.size(), 1) << "the file was rewritten while it was read";
  EXPECT_EQ(QDir(scratch()).entryList(QDir::Files | QDir::Hidden), QStringList{"aq50.prom"});
}

TEST_F(CliMonitor, WrongFormatOrTextfileIsToldAndWritesNothing) {
  const struct {
    QStringList args;
    int exitCode;
    const char* said;
  } cases[] = {
      {{"monitor", "--format", "xml"}, kExitUsage, "--format: xml not in {text,csv,json,influx}"},
      {{"monitor", "--count", "1", "--textfile", scratch() + "/missing/aq50.prom"}, kExitFailure, "cannot write"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.join(' ').toStdString());
    const Outcome run = Run(c.args);
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_TRUE(run.err.contains(QLatin1String(c.said))) << run.err.toStdString();
  }
  EXPECT_TRUE(QDir(scratch()).isEmpty());
}

}  // namespace
