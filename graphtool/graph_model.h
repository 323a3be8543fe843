// What the graph viewer shows, without a screen: the data files it holds as
// series of (time, value) points per channel, with a break wherever the
// logger recorded no value, the warning limits a file holds, and the ranges
// the axes need to show every open file at once.
//
// Times are milliseconds since 1970-01-01 00:00 UTC (what the chart's time
// axis takes); values are ppm, °C and %RH as doubles.
#pragma once

#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <array>
#include <cstddef>
#include <optional>
#include <vector>

#include "data_file_format.h"
#include "data_file_reader.h"

namespace aq50::graph {

// The three quantities a logger records, in the order the axes show them.
enum class Quantity { kCo2, kTemperature, kHumidity };
inline constexpr size_t kQuantityCount = 3;
inline constexpr std::array<Quantity, kQuantityCount> kQuantities = {Quantity::kCo2, Quantity::kTemperature,
                                                                     Quantity::kHumidity};

// "CO2", "温度", "湿度".
QString QuantityTitle(Quantity quantity);
// The unit shown when a file names none: "ppm", "°C", "%RH".
QString DefaultUnit(Quantity quantity);

// One run of records that all carry a value, oldest first.
using Run = QList<QPointF>;

struct ChannelSeries {
  Quantity quantity = Quantity::kCo2;
  QString name;  // the channel name from the file
  QString unit;  // as the file names it, the half-width "ﾟC" shown as "°C"
  // Consecutive records with a value; a record without one ends a run.
  std::vector<Run> runs;
  std::optional<double> upperLimit;
  std::optional<double> lowerLimit;
  size_t recordCount = 0;
  size_t valueCount = 0;
  double minValue = 0;  // over the values, when valueCount > 0
  double maxValue = 0;
  size_t dataChannel = 0;  // its channel in GraphFile::data.channels
};

struct GraphFile {
  QString path;        // absolute
  QString loggerName;  // the machine name in the file, or the file's base name
  std::vector<ChannelSeries> channels;  // CO2, temperature, humidity as the file holds them
  double firstMs = 0;  // time of the first and the last record
  double lastMs = 0;
  datafile::DataFile data;  // as read, for the CSV export

  // "Lab-1: CO2": how the legend names a channel.
  QString SeriesLabel(const ChannelSeries& channel) const;
  QString FileName() const;
};

struct LoadResult {
  std::optional<GraphFile> file;
  datafile::ReadError error = datafile::ReadError::kNone;
  QString message;  // for the user: which file and what is wrong (Japanese)
  QString detail;   // the reader's own words (English)
  bool ok() const { return file.has_value(); }
};

// Reads a data file and turns it into series. On failure the result says
// which file it was and what is wrong with it.
LoadResult LoadGraphFile(const QString& path);
// The series of a file already read. Nothing (and *error set) when it holds
// no CO2, temperature or humidity channel.
std::optional<GraphFile> GraphFileFromData(datafile::DataFile data, const QString& path, QString* error = nullptr);

// A short Japanese sentence for a read error: truncated, damaged, newer ...
QString ReadErrorSummary(datafile::ReadError error);

struct Range {
  double min = 0;
  double max = 0;
  double span() const { return max - min; }
  friend bool operator==(const Range&, const Range&) = default;
};

// The files on show. Each keeps its own series; the ranges cover them all.
class GraphModel {
 public:
  // Adds a file; one with the same path is replaced (opened again).
  void Add(GraphFile file);
  void Clear();
  bool empty() const { return files_.empty(); }
  const std::vector<GraphFile>& files() const { return files_; }

  // The time axis: first to last record over all files (an hour around a
  // single moment).
  std::optional<Range> TimeRange() const;
  // A value axis: every value and limit of that quantity with a margin, or
  // nothing when no open file holds the quantity.
  std::optional<Range> ValueRange(Quantity quantity) const;
  bool Has(Quantity quantity) const;
  // The unit of the first channel of that quantity.
  QString Unit(Quantity quantity) const;
  // "CO2 [ppm]".
  QString AxisTitle(Quantity quantity) const;
  // "GraphTool", "GraphTool - a.thc", "GraphTool - a.thc, b.thc".
  QString WindowTitle() const;

 private:
  std::vector<GraphFile> files_;
};

// A step between axis ticks of 1, 2 or 5 times a power of ten, so that the
// span holds about `ticks` of them.
double NiceStep(double span, int ticks);

// The moments the viewer shows, in ms since 1970 UTC: those a data file may
// hold. A time axis scrolled beyond them has no ticks there.
inline constexpr double kEarliestShownMs = static_cast<double>(datafile::kEarliestRecordTime) * 1000.0;
inline constexpr double kLatestShownMs = static_cast<double>(datafile::kLatestRecordTime) * 1000.0;
// A time axis value as whole milliseconds, held to the moments shown (NaN:
// the earliest), so no conversion overflows.
qint64 ShownMs(double ms);

// The most time ticks an axis gets, however wide it is drawn.
inline constexpr int kMaxTimeTicks = 100;

// A labelled tick of the time axis.
struct TimeTick {
  double ms = 0;
  QString label;
};
// Ticks at round moments of local time (every 10 minutes, 2 hours, day ...,
// year, century ...) inside the visible range and the moments shown, at most
// maxTicks (and kMaxTimeTicks) of them. Labels carry the date when the range
// crosses midnight and the year when it crosses a new year; no two labels
// read the same.
std::vector<TimeTick> TimeTicks(Range visible, int maxTicks);

// Where the CSV of each file goes when the user picked a folder: the data
// file's base name with ".csv", " (2)", " (3)" ... added where two files
// would share a name.
QStringList CsvPathsInFolder(const std::vector<GraphFile>& files, const QString& folder);

}  // namespace aq50::graph
