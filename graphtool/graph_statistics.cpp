/*
 * Works out the figures of each channel over a time range and turns them into text. StatisticsOf
 * takes a channel's record count from the start and interval in the file's data and its values
 * from the runs; the difference is what is missing. TableOf formats the results, and ReportTextOf
 * adds the lines printed around the table. The functions keep no state, so the same model and
 * range give the same figures in the panel and on paper.
 */
#include "graph_statistics.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>

namespace aq50::graph {
namespace {

constexpr double kMsPerSecond = 1000.0;
constexpr int64_t kSecondsPerMinute = 60;
constexpr int64_t kSecondsPerHour = 3600;

// Decimals a quantity is recorded with: whole ppm, tenths of °C and %RH.
int DecimalsOf(Quantity quantity) { return quantity == Quantity::kCo2 ? 0 : 1; }

// How many records of the channel were taken inside the range.
size_t RecordsInside(const datafile::DataChannel& channel, Range visibleMs) {
  const size_t count = channel.RecordCount();
  if (count == 0) return 0;
  // The file counts in seconds, the visible range in milliseconds.
  const double startMs = static_cast<double>(channel.start.utcSeconds) * kMsPerSecond;
  const double stepMs = static_cast<double>(channel.interval) * kMsPerSecond;
  // With no interval all records share the start time, so either all of them are inside or none.
  if (stepMs <= 0) return startMs >= visibleMs.min && startMs <= visibleMs.max ? count : 0;
  const double last = static_cast<double>(count - 1);
  // Index of the first record at or after the range's start. With 10 records a minute apart and a
  // range from 1.5 to 5 minutes after the start, first is 2 and end is 5, which makes 4 records.
  const double first = std::clamp(std::ceil((visibleMs.min - startMs) / stepMs), 0.0, last + 1);
  // The limits reach one step past the records on either side. A range before them all gives end
  // -1, one after them all gives first = last + 1; both count as 0, and the casts never see a
  // negative number.
  const double end = std::clamp(std::floor((visibleMs.max - startMs) / stepMs), -1.0, last);
  return end >= first ? static_cast<size_t>(end - first + 1) : 0;
}

QString LimitText(const ChannelStatistics& s, const std::optional<double>& limit) {
  return limit ? ValueText(s.quantity, *limit) : QStringLiteral("なし");
}

QString FigureOr(const std::optional<QString>& text) { return text ? *text : QString(QChar(kNoFigure)); }

}  // namespace

// The channel must belong to this file, since dataChannel is an index into the file's own data.
ChannelStatistics StatisticsOf(const GraphFile& file, const ChannelSeries& channel, Range visibleMs) {
  ChannelStatistics s;
  s.label = file.SeriesLabel(channel);
  s.quantity = channel.quantity;
  s.unit = channel.unit;
  s.upperLimit = channel.upperLimit;
  s.lowerLimit = channel.lowerLimit;
  if (channel.dataChannel < file.data.channels.size()) {
    const datafile::DataChannel& data = file.data.channels[channel.dataChannel];
    s.intervalSeconds = data.interval;
    s.records = RecordsInside(data, visibleMs);
  }

  size_t values = 0;
  double sum = 0;
  for (const Run& run : channel.runs) {
    for (const QPointF& point : run) {
      // Both ends count as inside, as in RecordsInside; the two must agree or the missing count
      // would be off.
      if (point.x() < visibleMs.min || point.x() > visibleMs.max) continue;
      const double value = point.y();
      // The first value starts the minimum; starting from 0 would report 0 for a channel that
      // never went that low.
      s.min = s.min ? std::min(*s.min, value) : value;
      s.max = s.max ? std::max(*s.max, value) : value;
      sum += value;
      ++values;
      if (s.upperLimit && value > *s.upperLimit) ++s.recordsAbove;
      if (s.lowerLimit && value < *s.lowerLimit) ++s.recordsBelow;
    }
  }
  if (values > 0) s.mean = sum / static_cast<double>(values);
  // The counts are unsigned, so the check keeps the difference from wrapping round. 60 records
  // with 57 values give 3 missing.
  s.missing = s.records >= values ? s.records - values : 0;
  // A limit that was never exceeded gives 0 seconds, while no limit leaves the field empty. 3
  // records at 60 s give 180.
  if (s.upperLimit) s.secondsAbove = static_cast<int64_t>(s.recordsAbove) * s.intervalSeconds;
  if (s.lowerLimit) s.secondsBelow = static_cast<int64_t>(s.recordsBelow) * s.intervalSeconds;
  return s;
}

std::vector<ChannelStatistics> StatisticsOf(const GraphModel& model, Range visibleMs) {
  std::vector<ChannelStatistics> all;
  for (const GraphFile& file : model.files()) {
    for (const ChannelSeries& channel : file.channels) all.push_back(StatisticsOf(file, channel, visibleMs));
  }
  return all;
}

Range RecordedPart(const GraphModel& model, Range visibleMs) {
  bool any = false;
  Range recorded;
  for (const GraphFile& file : model.files()) {
    recorded.min = any ? std::min(recorded.min, file.firstMs) : file.firstMs;
    recorded.max = any ? std::max(recorded.max, file.lastMs) : file.lastMs;
    any = true;
  }
  // Without an overlap, cutting would put min after max, so the range is returned as it came.
  if (!any || recorded.max < visibleMs.min || recorded.min > visibleMs.max) return visibleMs;
  // Records from 9:00 to 12:00 seen through 10:00 to 15:00 give 10:00 to 12:00. Gaps between files
  // are not cut out.
  return Range{std::max(recorded.min, visibleMs.min), std::min(recorded.max, visibleMs.max)};
}

QString PeriodText(Range ms) {
  const auto text = [](double at) {
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(std::llround(at)))
        .toString(QStringLiteral("yyyy/MM/dd HH:mm"));
  };
  return QStringLiteral("%1 – %2").arg(text(ms.min), text(ms.max));
}

// Hours run on past a day: 93784 seconds read "26:03:04".
QString DurationText(int64_t seconds) {
  const int64_t hours = seconds / kSecondsPerHour;
  const int64_t minutes = seconds % kSecondsPerHour / kSecondsPerMinute;
  const int64_t rest = seconds % kSecondsPerMinute;
  return QStringLiteral("%1:%2:%3")
      .arg(hours)
      .arg(minutes, 2, 10, QLatin1Char('0'))
      .arg(rest, 2, 10, QLatin1Char('0'));
}

// A mean of 812.34 ppm with one extra digit reads "812.3".
QString ValueText(Quantity quantity, double value, int extraDigits) {
  return QString::number(value, 'f', DecimalsOf(quantity) + extraDigits);
}

StatisticsTable TableOf(const std::vector<ChannelStatistics>& statistics) {
  StatisticsTable table;
  // The order must match the column list below, which is spread over these rows by index.
  table.rowTitles = {QStringLiteral("記録数"), QStringLiteral("欠測"),       QStringLiteral("最小"),
                     QStringLiteral("最大"),   QStringLiteral("平均"),       QStringLiteral("上限"),
                     QStringLiteral("上限超過時間"), QStringLiteral("下限"), QStringLiteral("下限未満時間")};
  table.cells.resize(static_cast<size_t>(table.rowTitles.size()));
  for (const ChannelStatistics& s : statistics) {
    table.columnTitles << QStringLiteral("%1 [%2]").arg(s.label, s.unit);
    // An empty figure stays empty here, so that FigureOr can put the dash in its cell.
    const auto value = [&s](const std::optional<double>& v, int extra = 0) -> std::optional<QString> {
      if (!v) return std::nullopt;
      return ValueText(s.quantity, *v, extra);
    };
    const auto duration = [](const std::optional<int64_t>& seconds) -> std::optional<QString> {
      if (!seconds) return std::nullopt;
      return DurationText(*seconds);
    };
    const QStringList column = {QString::number(s.records),   QString::number(s.missing),
                                FigureOr(value(s.min)),       FigureOr(value(s.max)),
                                FigureOr(value(s.mean, 1)),   LimitText(s, s.upperLimit),
                                FigureOr(duration(s.secondsAbove)), LimitText(s, s.lowerLimit),
                                FigureOr(duration(s.secondsBelow))};
    // Every channel adds one cell to every row, which keeps cells[row][c] under columnTitles[c].
    for (size_t row = 0; row < table.cells.size(); ++row) table.cells[row] << column[static_cast<qsizetype>(row)];
  }
  return table;
}

}  // namespace aq50::graph

namespace aq50::graph {

ReportText ReportTextOf(const GraphModel& model, Range visibleMs, const QDateTime& madeAt) {
  ReportText report;
  report.title = QStringLiteral("CO2・温度・湿度 記録レポート");
  for (const GraphFile& file : model.files()) {
    QString line = QStringLiteral("ロガー: %1    ファイル: %2").arg(file.loggerName, file.FileName());
    // The interval shown is that of the file's first channel; a file without channels gets a line
    // without it.
    if (!file.data.channels.empty()) {
      line += QStringLiteral("    記録間隔: %1 秒").arg(file.data.channels.front().interval);
    }
    report.lines << line;
  }
  report.lines << QStringLiteral("期間: %1").arg(PeriodText(RecordedPart(model, visibleMs)));
  report.lines << QStringLiteral("作成: %1").arg(madeAt.toString(QStringLiteral("yyyy/MM/dd HH:mm")));
  report.table = TableOf(StatisticsOf(model, visibleMs));
  return report;
}

}  // namespace aq50::graph
