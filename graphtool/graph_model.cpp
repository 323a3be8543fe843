/*
 * Turns decoded data files into what the chart draws: runs of points, ranges, tick marks and
 * texts. LoadGraphFile reads a file and hands it to GraphFileFromData, which picks the channels
 * that can be shown and has SeriesOf convert their codes to points in milliseconds and physical
 * units. GraphModel keeps the resulting files, and its ranges, units and titles are worked out
 * from them on request. The tick and CSV path functions at the end hold no state and depend only
 * on their arguments.
 */
#include "graph_model.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <utility>

#include "aq50/reading_codes.h"
#include "aq50/settings_table.h"
#include "channel_check.h"
#include "csv_export.h"
#include "text_codec.h"

namespace aq50::graph {
namespace {

using datafile::DataChannel;
using datafile::DataFile;
using datafile::ReadError;

// Record times count seconds, the time axis counts milliseconds.
constexpr double kMsPerSecond = 1000.0;
// A double, so that dividing whole tenths keeps the fraction.
constexpr double kTenthsPerUnit = reading::kTenthsPerUnit;
// A file of one record shows half an hour either side of it.
constexpr double kSingleMomentMarginMs = 30 * 60 * kMsPerSecond;
// The value axes leave this share of the span free above and below.
constexpr double kValueMargin = 0.05;
// The smallest margin per quantity, so a flat line does not fill the axis.
constexpr std::array<double, kQuantityCount> kMinimumMargin = {10.0, 0.5, 1.0};
constexpr double kHumidityFull = 100.0;
// The half-width katakana semi-voiced mark that Shift_JIS units use as a
// degree sign ("ﾟC").
constexpr char16_t kHalfWidthDegree = 0xFF9F;
constexpr char16_t kDegree = 0x00B0;

// Indexed by IndexOf(), so the order of this table must be that of Quantity.
constexpr std::array<uint8_t, kQuantityCount> kKinds = table::kKinds;

size_t IndexOf(Quantity quantity) { return static_cast<size_t>(quantity); }

// The value in the quantity's own unit, or nothing if the code stands for no reading. SeriesOf
// breaks the line at such a code, and passes the warning limits through here too, so values and
// limits share one scale.
std::optional<double> ValueOf(Quantity quantity, uint16_t code) {
  switch (quantity) {
    case Quantity::kCo2:
      if (const auto ppm = reading::Co2Reading(code)) return static_cast<double>(*ppm);
      return std::nullopt;
    case Quantity::kTemperature:
      if (const auto tenths = reading::TemperatureTenths(code)) return *tenths / kTenthsPerUnit;
      return std::nullopt;
    case Quantity::kHumidity:
      if (const auto tenths = reading::HumidityTenths(code)) return *tenths / kTenthsPerUnit;
      return std::nullopt;
  }
  return std::nullopt;
}

// The quantity of a channel: by its kind, or, in a file whose channels carry
// no kind the program knows, by its number (1 CO2, 2 temperature, 3 humidity),
// the same choice the CSV export makes.
std::optional<Quantity> QuantityOf(const DataChannel& channel, bool fileHasKinds) {
  // The two ways are not mixed within a file: once one channel has a known kind, another with an
  // unknown kind is left out even if its number is 1, 2 or 3.
  for (const Quantity q : kQuantities) {
    if (fileHasKinds ? channel.attribute == kKinds[IndexOf(q)]
                     : channel.nameChannel == static_cast<uint16_t>(IndexOf(q) + 1)) {
      return q;
    }
  }
  return std::nullopt;
}

// A unit that is empty or only spaces falls back to the default, so axis titles and hover texts
// have a unit to show.
QString DisplayUnit(const QByteArray& bytes, Quantity quantity) {
  QString unit = text::FromShiftJis(bytes).trimmed();
  if (unit.isEmpty()) return DefaultUnit(quantity);
  unit.replace(QChar(kHalfWidthDegree), QChar(kDegree));
  return unit;
}

// One pass over the codes gathers the runs, the minimum, the maximum and the number of values. The
// minimum and maximum mean something only if valueCount is above zero.
ChannelSeries SeriesOf(const DataChannel& channel, Quantity quantity) {
  ChannelSeries series;
  series.quantity = quantity;
  series.name = text::FromShiftJis(channel.name).trimmed();
  if (series.name.isEmpty()) series.name = QuantityTitle(quantity);
  series.unit = DisplayUnit(channel.unit.text, quantity);
  series.recordCount = channel.RecordCount();

  // The unbroken stretch being filled. Codes that read value, value, gap, gap, value end up as two
  // runs, of two points and of one.
  Run run;
  for (size_t i = 0; i < channel.codes.size(); ++i) {
    const std::optional<double> value = ValueOf(quantity, channel.codes[i]);
    if (!value) {
      // The exchange leaves an empty run to go on with, so a second gap in a row adds nothing.
      if (!run.isEmpty()) series.runs.push_back(std::exchange(run, {}));
      continue;
    }
    // Room for all codes that are left, the most this run can need, so that appending does not
    // reallocate. The squeeze below the loop gives back what was not used.
    if (run.isEmpty()) run.reserve(static_cast<qsizetype>(channel.codes.size() - i));
    run.append(QPointF(static_cast<double>(channel.RecordTimeUtc(i)) * kMsPerSecond, *value));
    // The first value sets both ends; otherwise their initial values would count as readings. This
    // relies on valueCount being raised last.
    if (series.valueCount == 0) series.minValue = series.maxValue = *value;
    series.minValue = std::min(series.minValue, *value);
    series.maxValue = std::max(series.maxValue, *value);
    ++series.valueCount;
  }
  if (!run.isEmpty()) series.runs.push_back(std::move(run));
  for (Run& r : series.runs) r.squeeze();

  // A channel without a LIMT item reads both limits as zero: no limits.
  if (channel.upperLimit != 0 || channel.lowerLimit != 0) {
    // Each limit is converted on its own: if only one code is a reading, only that limit is set.
    series.upperLimit = ValueOf(quantity, channel.upperLimit);
    series.lowerLimit = ValueOf(quantity, channel.lowerLimit);
  }
  return series;
}

QString Detail(const QString& text) { return text.isEmpty() ? QString() : QStringLiteral("\n\n(%1)").arg(text); }

}  // namespace

QString QuantityTitle(Quantity quantity) {
  switch (quantity) {
    case Quantity::kCo2:
      return QStringLiteral("CO2");
    case Quantity::kTemperature:
      return QStringLiteral("温度");
    case Quantity::kHumidity:
      return QStringLiteral("湿度");
  }
  return {};
}

QString DefaultUnit(Quantity quantity) {
  switch (quantity) {
    case Quantity::kCo2:
      return QStringLiteral("ppm");
    case Quantity::kTemperature:
      return QString(QChar(kDegree)) + QLatin1Char('C');
    case Quantity::kHumidity:
      return QStringLiteral("%RH");
  }
  return {};
}

QString GraphFile::SeriesLabel(const ChannelSeries& channel) const {
  return QStringLiteral("%1: %2").arg(loggerName, channel.name);
}

QString GraphFile::FileName() const { return QFileInfo(path).fileName(); }

QString ReadErrorSummary(ReadError error) {
  switch (error) {
    case ReadError::kNone:
      return {};
    case ReadError::kCannotOpen:
      return QStringLiteral("ファイルを読み込めません。");
    case ReadError::kNotDataFile:
      return QStringLiteral("データファイル (.thc) ではありません。");
    case ReadError::kNewerVersion:
      return QStringLiteral("このプログラムより新しい形式のデータファイルです。新しいバージョンのプログラムで開いてください。");
    case ReadError::kTruncated:
      return QStringLiteral("データファイルが途中で切れています (不完全なファイルです)。");
    case ReadError::kBadChecksum:
      return QStringLiteral("データファイルが壊れています。");
    case ReadError::kMalformed:
      return QStringLiteral("データファイルの形式が正しくありません。");
  }
  return {};
}

// Takes the data over and keeps it in the file. One channel that fails the check rejects the whole
// file, even if the others could be shown. On failure the reason goes to error, which may be null.
std::optional<GraphFile> GraphFileFromData(DataFile data, const QString& path, QString* error) {
  GraphFile file;
  // GraphModel::Add recognises an open file by comparing this text, so a relative and an absolute
  // path to one file have to become equal here.
  file.path = path.isEmpty() ? path : QFileInfo(path).absoluteFilePath();
  // Settled once for the whole file before any channel is matched, because QuantityOf needs the
  // same answer for each of them.
  const bool hasKinds = std::any_of(data.channels.begin(), data.channels.end(), [](const DataChannel& channel) {
    return std::find(kKinds.begin(), kKinds.end(), channel.attribute) != kKinds.end();
  });
  bool first = true;
  for (const DataChannel& channel : data.channels) {
    const std::optional<Quantity> quantity = QuantityOf(channel, hasKinds);
    if (!quantity) continue;
    // The reader refuses these already; data from elsewhere gets the same
    // check before a text or a time reaches the chart.
    if (!datafile::ChannelProblem(channel).isEmpty()) {
      if (error) *error = QStringLiteral("名前や単位が長すぎるか、記録の時刻が表示できる範囲 (1900年～9999年) を超えています。");
      return std::nullopt;
    }
    file.channels.push_back(SeriesOf(channel, *quantity));
    // Skipped channels make the two lists differ: if the first data channel is left out, the first
    // series gets index 1. The index stays right after the data is moved below, which a pointer
    // into the list would not promise.
    file.channels.back().dataChannel = static_cast<size_t>(&channel - data.channels.data());
    // The first channel shown that has a name gives the file its name.
    if (file.loggerName.isEmpty()) file.loggerName = text::FromShiftJis(channel.machineName).trimmed();
    const double firstMs = static_cast<double>(channel.RecordTimeUtc(0)) * kMsPerSecond;
    // A channel without records uses its start time for both ends, as there is no last record to
    // ask for.
    const double lastMs =
        static_cast<double>(channel.RecordTimeUtc(channel.RecordCount() > 0 ? channel.RecordCount() - 1 : 0)) *
        kMsPerSecond;
    file.firstMs = first ? firstMs : std::min(file.firstMs, firstMs);
    file.lastMs = first ? lastMs : std::max(file.lastMs, lastMs);
    first = false;
  }
  if (file.channels.empty()) {
    if (error) *error = QStringLiteral("表示できるチャンネル (CO2、温度、湿度) がありません。");
    return std::nullopt;
  }
  if (file.loggerName.isEmpty()) file.loggerName = QFileInfo(path).completeBaseName();
  // Moved only now, since the loop above reads the channels in place.
  file.data = std::move(data);
  return file;
}

// Either file is set or message is, so test file to see whether loading worked: error keeps its
// default when the file was read but could not be shown.
LoadResult LoadGraphFile(const QString& path) {
  LoadResult result;
  const QString shown = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
  datafile::ReadResult read = datafile::ReadDataFile(path);
  if (!read.ok()) {
    result.error = read.error;
    result.detail = read.errorText;
    // All arguments go into one arg() call, which replaces the markers in a single pass. With
    // chained calls a path containing "%2" would be taken for a marker.
    result.message = QStringLiteral("ファイルを開けませんでした。\n%1\n\n%2%3")
                         .arg(shown, ReadErrorSummary(read.error), Detail(read.errorText));
    return result;
  }
  QString why;
  result.file = GraphFileFromData(std::move(read.file), path, &why);
  if (!result.file) {
    result.detail = QStringLiteral("the file holds no channel that can be shown");
    result.message = QStringLiteral("ファイルを開けませんでした。\n%1\n\n%2").arg(shown, why);
  }
  return result;
}

// A file with the same path is replaced where it stands, so the positions of the files, and the
// line colours chosen by them, do not shift. Files with an empty path count as the same file.
void GraphModel::Add(GraphFile file) {
  for (GraphFile& open : files_) {
    if (open.path == file.path) {
      open = std::move(file);
      return;
    }
  }
  files_.push_back(std::move(file));
}

void GraphModel::Clear() { files_.clear(); }

// Nothing if no file is open; otherwise a range wider than zero, which an axis needs.
std::optional<Range> GraphModel::TimeRange() const {
  if (files_.empty()) return std::nullopt;
  Range range{files_.front().firstMs, files_.front().lastMs};
  for (const GraphFile& file : files_) {
    range.min = std::min(range.min, file.firstMs);
    range.max = std::max(range.max, file.lastMs);
  }
  // Records at 14:00 only give 13:30 to 14:30.
  if (range.span() <= 0) {
    range.min -= kSingleMomentMarginMs;
    range.max += kSingleMomentMarginMs;
  }
  return range;
}

// A channel without a single value counts as well, in line with ValueRange, which gives it an
// axis.
bool GraphModel::Has(Quantity quantity) const {
  for (const GraphFile& file : files_) {
    for (const ChannelSeries& channel : file.channels) {
      if (channel.quantity == quantity) return true;
    }
  }
  return false;
}

std::optional<Range> GraphModel::ValueRange(Quantity quantity) const {
  std::optional<Range> range;
  const auto take = [&range](double value) {
    if (!range) {
      range = Range{value, value};
    } else {
      range->min = std::min(range->min, value);
      range->max = std::max(range->max, value);
    }
  };
  bool present = false;
  for (const GraphFile& file : files_) {
    for (const ChannelSeries& channel : file.channels) {
      if (channel.quantity != quantity) continue;
      present = true;
      // Without a value, the stored minimum and maximum are not readings and would stretch the
      // axis.
      if (channel.valueCount > 0) {
        take(channel.minValue);
        take(channel.maxValue);
      }
      // Limits count like values, so their dashed lines lie inside the fitted view.
      if (channel.upperLimit) take(*channel.upperLimit);
      if (channel.lowerLimit) take(*channel.lowerLimit);
    }
  }
  // Nothing means that no axis is needed, unlike a channel that is there but empty.
  if (!present) return std::nullopt;
  // A channel with no value at all still gets an axis: the quantity's usual span.
  if (!range) {
    switch (quantity) {
      case Quantity::kCo2:
        return Range{0, 2000};
      case Quantity::kTemperature:
        return Range{0, 40};
      case Quantity::kHumidity:
        return Range{0, kHumidityFull};
    }
  }
  // CO2 from 400 to 1200 with an upper limit of 1500 spans 1100, so the margin is 55 and the axis
  // runs from 345 to 1555. A temperature flat at 25 gets the minimum of 0.5: 24.5 to 25.5.
  const double margin = std::max(range->span() * kValueMargin, kMinimumMargin[IndexOf(quantity)]);
  Range padded{range->min - margin, range->max + margin};
  // Neither ppm nor %RH go below zero, nor %RH above 100, unless a value does.
  if (quantity != Quantity::kTemperature && range->min >= 0) padded.min = std::max(padded.min, 0.0);
  // Humidity from 97 to 100 would be padded to 96 and 101; the upper end is cut back to 100.
  if (quantity == Quantity::kHumidity && range->max <= kHumidityFull) padded.max = std::min(padded.max, kHumidityFull);
  return padded;
}

// All files share one axis per quantity, so the first channel found decides the unit in its title.
QString GraphModel::Unit(Quantity quantity) const {
  for (const GraphFile& file : files_) {
    for (const ChannelSeries& channel : file.channels) {
      if (channel.quantity == quantity) return channel.unit;
    }
  }
  return DefaultUnit(quantity);
}

QString GraphModel::AxisTitle(Quantity quantity) const {
  return QStringLiteral("%1 [%2]").arg(QuantityTitle(quantity), Unit(quantity));
}

QString GraphModel::WindowTitle() const {
  QString title = QStringLiteral("GraphTool");
  if (files_.empty()) return title;
  QStringList names;
  for (const GraphFile& file : files_) names << file.FileName();
  return title + QStringLiteral(" - ") + names.join(QStringLiteral(", "));
}

// Rounds the step up to 1, 2, 5 or 10 times a power of ten, so the span holds no more than the
// wanted number of steps. A span of 900 with 8 ticks gives 112.5, which is 1.125 times 100, so the
// step is 200.
double NiceStep(double span, int ticks) {
  // Written as a negation to catch NaN too. Zero or infinity would make the logarithm below
  // useless.
  if (!(span > 0) || ticks < 1 || !std::isfinite(span)) return 1;
  const double raw = span / ticks;
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  const double fraction = raw / power;
  double nice = 10;
  if (fraction <= 1) nice = 1;
  else if (fraction <= 2) nice = 2;
  else if (fraction <= 5) nice = 5;
  return nice * power;
}

// Clamps before converting, because casting a double that is too large for qint64 is undefined.
qint64 ShownMs(double ms) {
  if (!(ms >= kEarliestShownMs)) return static_cast<qint64>(kEarliestShownMs);  // NaN too
  if (ms >= kLatestShownMs) return static_cast<qint64>(kLatestShownMs);
  return static_cast<qint64>(ms);
}

// Takes the smallest step that keeps the count within the maximum, collects round local moments at
// that step, then labels them in a format to suit the step and the dates in view.
std::vector<TimeTick> TimeTicks(Range visible, int maxTicks) {
  std::vector<TimeTick> ticks;
  // Only the part of the range a calendar shows gets ticks (a NaN bound
  // none), so every moment below converts to whole milliseconds safely.
  const double low = std::max(visible.min, kEarliestShownMs);
  const double high = std::min(visible.max, kLatestShownMs);
  if (!(high > low) || maxTicks < 1) return ticks;
  const auto most = static_cast<size_t>(std::min(maxTicks, kMaxTimeTicks));
  const double span = high - low;
  constexpr qint64 kSecond = 1000;
  constexpr qint64 kMinute = 60 * kSecond;
  constexpr qint64 kHour = 60 * kMinute;
  constexpr qint64 kDay = 24 * kHour;
  constexpr double kYear = 365.25 * kDay;
  static constexpr std::array<qint64, 25> kSteps = {
      kSecond,     2 * kSecond, 5 * kSecond,  10 * kSecond, 15 * kSecond, 30 * kSecond, kMinute,
      2 * kMinute, 5 * kMinute, 10 * kMinute, 15 * kMinute, 30 * kMinute, kHour,        2 * kHour,
      3 * kHour,   6 * kHour,   12 * kHour,   kDay,         2 * kDay,     7 * kDay,     14 * kDay,
      28 * kDay,   56 * kDay,   91 * kDay,    182 * kDay};
  // Beyond half a year: whole years, 1, 2 or 5 times a power of ten of them.
  static constexpr std::array<int, 13> kYearSteps = {1, 2, 5, 10, 20, 50, 100, 200, 500, 1000, 2000, 5000, 10000};
  qint64 step = 0;
  int years = 0;
  for (const qint64 candidate : kSteps) {
    // Five hours with at most 8 ticks: 30 minutes would make 10 steps, one hour makes 5, so one
    // hour is taken.
    if (span / static_cast<double>(candidate) <= static_cast<double>(most)) {
      step = candidate;
      break;
    }
  }
  if (step == 0) {
    // The longest step stands if no candidate is long enough; the loop below still stops at the
    // maximum.
    years = kYearSteps.back();
    for (const int candidate : kYearSteps) {
      if (span / (candidate * kYear) <= static_cast<double>(most)) {
        years = candidate;
        break;
      }
    }
  }
  // Rounded inwards, so that no tick falls outside the visible range.
  const auto first = static_cast<qint64>(std::ceil(low));
  const auto last = static_cast<qint64>(std::floor(high));
  const QDateTime from = QDateTime::fromMSecsSinceEpoch(first);
  const QDateTime to = QDateTime::fromMSecsSinceEpoch(last);
  // Every loop below stops at `most` moments, whatever the calendar does.
  std::vector<qint64> moments;
  // The day and year loops can begin with a midnight before the visible range. It is dropped here
  // and does not use up one of the allowed ticks.
  const auto take = [&moments, first, last](qint64 t) {
    if (t >= first && t <= last) moments.push_back(t);
  };
  if (years > 0) {
    // New Year's midnights of every n-th year.
    int year = from.date().year();
    // Up to the next multiple: with a step of 5, 2023 becomes 2025. The outer remainder leaves
    // 2025 as it is instead of moving it to 2030.
    year += (years - year % years) % years;
    for (; year <= to.date().year() && moments.size() < most; year += years) {
      const QDateTime newYear(QDate(year, 1, 1), QTime(0, 0));
      if (newYear.isValid()) take(newYear.toMSecsSinceEpoch());
    }
  } else if (step < kDay) {
    // Round in local time: the offset at the start of the range places the
    // ticks on whole local minutes and hours.
    const qint64 offset = from.offsetFromUtc() * kSecond;
    const double local = static_cast<double>(first + offset);
    // At nine hours ahead of UTC, a range from 00:00 UTC starts at 09:00 local. With a step of 6
    // hours the first multiple is 12:00 local, and subtracting the offset gives 03:00 UTC.
    const auto multiples = static_cast<qint64>(std::ceil(local / static_cast<double>(step)));
    for (qint64 t = multiples * step - offset; t <= last && moments.size() < most; t += step) take(t);
  } else {
    // Whole local days from local midnight, counted from the first of them.
    const qint64 days = step / kDay;
    // Moves on to a day whose Julian number is a multiple of the step. The ticks thus keep their
    // dates while the view is panned, rather than following its left edge; steps of 7 days fall on
    // Mondays.
    QDate date = from.date();
    while (date.toJulianDay() % days != 0) date = date.addDays(1);
    const QDate end = to.date();
    for (; date <= end && moments.size() < most; date = date.addDays(days)) {
      // A midnight that a change to summer time skips has no tick.
      const QDateTime midnight(date, QTime(0, 0));
      if (midnight.isValid()) take(midnight.toMSecsSinceEpoch());
    }
  }

  // Judged by the ends of the view, not by the ticks, so the date appears as soon as the view
  // crosses midnight.
  const bool severalDays = from.date() != to.date();
  const bool severalYears = from.date().year() != to.date().year();
  QString format;
  if (years > 0) format = QStringLiteral("yyyy");
  else if (step >= kDay) format = severalYears ? QStringLiteral("yyyy/MM/dd") : QStringLiteral("MM/dd");
  else if (step < kMinute) format = severalDays ? QStringLiteral("MM/dd HH:mm:ss") : QStringLiteral("HH:mm:ss");
  else format = severalYears ? QStringLiteral("yyyy/MM/dd HH:mm")
                             : severalDays ? QStringLiteral("MM/dd HH:mm") : QStringLiteral("HH:mm");
  // The category axis requires labels to be unique. A trailing space tells two equal times apart
  // without showing.
  QSet<QString> used;
  for (const qint64 t : moments) {
    QString label = QDateTime::fromMSecsSinceEpoch(t).toString(format);
    // The hour that the change back to standard time repeats reads twice.
    while (used.contains(label)) label += QLatin1Char(' ');
    used.insert(label);
    ticks.push_back({static_cast<double>(t), label});
  }
  return ticks;
}

// The result has one path per file, in the same order. If two files from different folders both
// lead to the base name "a", they get "a.csv" and "a (2).csv". Only names given out in this call
// are compared; what the folder already holds is not looked at.
QStringList CsvPathsInFolder(const std::vector<GraphFile>& files, const QString& folder) {
  QStringList paths;
  QSet<QString> taken;
  const QDir dir(folder);
  for (const GraphFile& file : files) {
    const QString base = QFileInfo(datafile::CsvPathBeside(file.path)).completeBaseName();
    QString name = base + QStringLiteral(".csv");
    for (int n = 2; taken.contains(name); ++n) name = QStringLiteral("%1 (%2).csv").arg(base).arg(n);
    taken.insert(name);
    paths << dir.filePath(name);
  }
  return paths;
}

}  // namespace aq50::graph
