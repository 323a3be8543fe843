/*
 * Computes the figures of each channel over a time range and turns them into the texts of the
 * report. StatisticsOf scans a channel's runs in their recorded integer units and converts to real
 * values at the end; TableOf formats the results, one column per channel, and ReportTextOf adds
 * the title, file lines and period. A figure that does not exist stays an empty optional until it
 * is formatted, so it cannot be mistaken for zero. Times are milliseconds since 1970, held as
 * doubles in Range.
 */
#include "graph_statistics.h"
#include "graph_texts.h"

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

// A missing limit is spelled out as a word, while a missing figure gets the dash of FigureOr, so
// the table tells the two apart.
QString LimitText(const ChannelStatistics& s, const std::optional<double>& limit) {
  return limit ? ValueText(s.quantity, *limit) : GraphTexts::tr("なし");
}

QString FigureOr(const std::optional<QString>& text) { return text ? *text : QString(QChar(kNoFigure)); }

}  // namespace

ChannelStatistics StatisticsOf(const GraphFile& file, const ChannelSeries& channel, Range visibleMs) {
  ChannelStatistics s;
  s.label = file.SeriesLabel(channel);
  s.quantity = channel.quantity;
  s.unit = channel.unit;
  s.upperLimit = channel.upperLimit;
  s.lowerLimit = channel.lowerLimit;
  s.intervalSeconds = channel.IntervalSeconds();
  s.records = channel.RecordsIn(visibleMs.min, visibleMs.max);

  // Over the readings themselves, in the units they are recorded in, so the
  // figures are exact whatever is drawn. Each run counts its own interval.
  size_t values = 0;
  double sum = 0;
  // Empty until a run contributes a value, which lets the first such run set them without a
  // made-up starting value.
  std::optional<int32_t> low;
  std::optional<int32_t> high;
  int64_t secondsAbove = 0;
  int64_t secondsBelow = 0;
  // Keeps the scale of the last run used, and the totals of all runs are converted with it after
  // the loop. The runs of one channel must therefore share one scale.
  double unitsPerValue = 1;
  for (const Run& run : channel.runs) {
    const auto [first, end] = run.IndicesIn(visibleMs.min, visibleMs.max);
    // A run with nothing in the range has to be skipped before units[first] is read below.
    if (first >= end) continue;
    unitsPerValue = run.unitsPerValue();
    // The limits in the run's units: a value strictly above or below.
    const std::optional<double> upper =
        s.upperLimit ? std::optional<double>(*s.upperLimit * unitsPerValue) : std::nullopt;
    const std::optional<double> lower =
        s.lowerLimit ? std::optional<double>(*s.lowerLimit * unitsPerValue) : std::nullopt;
    const std::vector<int32_t>& units = run.units();
    // 64 bits wide, so adding up many 32-bit readings does not overflow, and the sum within a run
    // stays exact.
    int64_t runSum = 0;
    int32_t runLow = units[first];
    int32_t runHigh = units[first];
    size_t above = 0;
    size_t below = 0;
    for (size_t i = first; i < end; ++i) {
      const int32_t u = units[i];
      runSum += u;
      runLow = std::min(runLow, u);
      runHigh = std::max(runHigh, u);
      // With 10 units per value a limit of 28.5 becomes 285: a reading of 285 adds nothing, 286
      // counts.
      if (upper && u > *upper) ++above;
      if (lower && u < *lower) ++below;
    }
    sum += static_cast<double>(runSum);
    low = low ? std::min(*low, runLow) : runLow;
    high = high ? std::max(*high, runHigh) : runHigh;
    values += end - first;
    s.recordsAbove += above;
    s.recordsBelow += below;
    // Two records above in a run of 60 s and one in a run of 300 s make 420 s.
    secondsAbove += static_cast<int64_t>(above) * run.intervalSeconds();
    secondsBelow += static_cast<int64_t>(below) * run.intervalSeconds();
  }
  if (low) s.min = *low / unitsPerValue;
  if (high) s.max = *high / unitsPerValue;
  // Readings of 231 and 232 at 10 units per value give 463 / 2 / 10 = 23.15. Without values the
  // mean stays empty and nothing is divided by zero.
  if (values > 0) s.mean = sum / static_cast<double>(values) / unitsPerValue;
  // 60 records with 58 values leave 2 missing. The comparison keeps the unsigned difference from
  // wrapping round to a huge number.
  s.missing = s.records >= values ? s.records - values : 0;
  // Set only where there is a limit, so 0 means the limit was not exceeded and an empty value
  // means there is none.
  if (s.upperLimit) s.secondsAbove = secondsAbove;
  if (s.lowerLimit) s.secondsBelow = secondsBelow;
  return s;
}
std::vector<ChannelStatistics> StatisticsOf(const GraphModel& model, Range visibleMs) {
  std::vector<ChannelStatistics> all;
  for (const GraphFile& file : model.files()) {
    // This order, by file and then by channel, becomes the column order in TableOf.
    for (const ChannelSeries& channel : file.channels) all.push_back(StatisticsOf(file, channel, visibleMs));
  }
  return all;
}

Range RecordedPart(const GraphModel& model, Range visibleMs) {
  bool any = false;
  Range recorded;
  for (const GraphFile& file : model.files()) {
    // The first file sets both ends; otherwise the initial values of `recorded` would take part in
    // the comparison.
    recorded.min = any ? std::min(recorded.min, file.firstMs) : file.firstMs;
    recorded.max = any ? std::max(recorded.max, file.lastMs) : file.lastMs;
    any = true;
  }
  // Has to come before the cut: records from 100 to 200 against a range of 300 to 400 would
  // otherwise give 300 to 200, an end before its start.
  if (!any || recorded.max < visibleMs.min || recorded.min > visibleMs.max) return visibleMs;
  return Range{std::max(recorded.min, visibleMs.min), std::min(recorded.max, visibleMs.max)};
}

// Rounds to the nearest millisecond; the format then drops the seconds, so 07:13:59 reads 07:13.
QString PeriodText(Range ms) {
  const auto text = [](double at) {
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(std::llround(at)))
        .toString(QStringLiteral("yyyy/MM/dd HH:mm"));
  };
  return QStringLiteral("%1 – %2").arg(text(ms.min), text(ms.max));
}

// Expects seconds of zero or more. 4000 gives 1 hour, 400 / 60 = 6 minutes and 4000 % 60 = 40
// seconds: "1:06:40". Hours run on past 24.
QString DurationText(int64_t seconds) {
  const int64_t hours = seconds / kSecondsPerHour;
  const int64_t minutes = seconds % kSecondsPerHour / kSecondsPerMinute;
  const int64_t rest = seconds % kSecondsPerMinute;
  return QStringLiteral("%1:%2:%3")
      .arg(hours)
      .arg(minutes, 2, 10, QLatin1Char('0'))
      .arg(rest, 2, 10, QLatin1Char('0'));
}

// A temperature of 23.16 reads "23.2", and "23.16" with one extra digit.
QString ValueText(Quantity quantity, double value, int extraDigits) {
  return QString::number(value, 'f', DecimalsOf(quantity) + extraDigits);
}

StatisticsTable TableOf(const std::vector<ChannelStatistics>& statistics) {
  StatisticsTable table;
  table.rowTitles = {GraphTexts::tr("記録数"), GraphTexts::tr("欠測"),       GraphTexts::tr("最小"),
                     GraphTexts::tr("最大"),   GraphTexts::tr("平均"),       GraphTexts::tr("上限"),
                     GraphTexts::tr("上限超過時間"), GraphTexts::tr("下限"), GraphTexts::tr("下限未満時間")};
  // The rows exist even when there are no channels, which PaintTable relies on as it walks the row
  // titles.
  table.cells.resize(static_cast<size_t>(table.rowTitles.size()));
  for (const ChannelStatistics& s : statistics) {
    // Both arguments go into one arg() call, so a "%2" inside a label is not taken for a
    // placeholder.
    table.columnTitles << QStringLiteral("%1 [%2]").arg(s.label, s.unit);
    const auto value = [&s](const std::optional<double>& v, int extra = 0) -> std::optional<QString> {
      if (!v) return std::nullopt;
      return ValueText(s.quantity, *v, extra);
    };
    const auto duration = [](const std::optional<int64_t>& seconds) -> std::optional<QString> {
      if (!seconds) return std::nullopt;
      return DurationText(*seconds);
    };
    // Must list the figures in the order and number of rowTitles, since they are matched by
    // position alone. The mean gets one more decimal than the readings.
    const QStringList column = {QString::number(s.records),   QString::number(s.missing),
                                FigureOr(value(s.min)),       FigureOr(value(s.max)),
                                FigureOr(value(s.mean, 1)),   LimitText(s, s.upperLimit),
                                FigureOr(duration(s.secondsAbove)), LimitText(s, s.lowerLimit),
                                FigureOr(duration(s.secondsBelow))};
    // Turns the column into rows: each row gains one cell per channel, so cells[row][c] stays in
    // line with columnTitles[c].
    for (size_t row = 0; row < table.cells.size(); ++row) table.cells[row] << column[static_cast<qsizetype>(row)];
  }
  return table;
}

}  // namespace aq50::graph

namespace aq50::graph {

ReportText ReportTextOf(const GraphModel& model, Range visibleMs, const QDateTime& madeAt) {
  ReportText report;
  report.title = GraphTexts::tr("CO2・温度・湿度 記録レポート");
  for (const GraphFile& file : model.files()) {
    QString line = GraphTexts::tr("ロガー: %1    ファイル: %2").arg(file.loggerName, file.FileName());
    // The first channel's interval stands for the whole file; a file without channels gets no
    // interval text.
    if (!file.channels.empty()) {
      line += GraphTexts::tr("    記録間隔: %1 秒").arg(file.channels.front().IntervalSeconds());
    }
    report.lines << line;
  }
  // Shows the part that holds records, while the statistics below are taken over visibleMs itself.
  report.lines << GraphTexts::tr("期間: %1").arg(PeriodText(RecordedPart(model, visibleMs)));
  report.lines << GraphTexts::tr("作成: %1").arg(madeAt.toString(QStringLiteral("yyyy/MM/dd HH:mm")));
  report.table = TableOf(StatisticsOf(model, visibleMs));
  return report;
}

}  // namespace aq50::graph
