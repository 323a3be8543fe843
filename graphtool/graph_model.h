// What the graph viewer shows, without a screen: the data files it holds
// (alone, or several of one logger as one timeline) as series per channel,
// kept compactly as runs of readings with a break wherever the logger
// recorded no value or a file ends before the next begins, the warning
// limits a file holds, and the ranges the axes need to show every open file
// at once.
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
#include <cstdint>
#include <iterator>
#include <optional>
#include <utility>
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

// One run of records that all carry a value, oldest first, taken at equal
// steps: record i at startMs + i x stepMs. The values are kept as the whole
// units the logger records them in (ppm, tenths of °C and %RH), four bytes
// a reading, and read back as points.
class Run {
 public:
  Run() = default;
  Run(double startMs, double stepMs, double unitsPerValue, int64_t intervalSeconds)
      : startMs_(startMs), stepMs_(stepMs), unitsPerValue_(unitsPerValue), intervalSeconds_(intervalSeconds) {}

  void Append(int32_t units) { units_.push_back(units); }
  void Squeeze() { units_.shrink_to_fit(); }

  size_t size() const { return units_.size(); }
  bool empty() const { return units_.empty(); }
  bool isEmpty() const { return units_.empty(); }
  double TimeAt(size_t i) const { return startMs_ + static_cast<double>(i) * stepMs_; }
  double ValueAt(size_t i) const { return units_[i] / unitsPerValue_; }
  int32_t UnitsAt(size_t i) const { return units_[i]; }
  QPointF at(size_t i) const { return {TimeAt(i), ValueAt(i)}; }
  QPointF operator[](size_t i) const { return at(i); }
  QPointF front() const { return at(0); }
  QPointF back() const { return at(size() - 1); }
  double firstMs() const { return startMs_; }
  double lastMs() const { return TimeAt(size() - 1); }
  double stepMs() const { return stepMs_; }
  double unitsPerValue() const { return unitsPerValue_; }
  int64_t intervalSeconds() const { return intervalSeconds_; }
  const std::vector<int32_t>& units() const { return units_; }
  // The records taken inside the range (both ends included): [first, end).
  std::pair<size_t, size_t> IndicesIn(double minMs, double maxMs) const;

  class Iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = QPointF;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = QPointF;
    Iterator() = default;
    Iterator(const Run* run, size_t index) : run_(run), index_(index) {}
    QPointF operator*() const { return run_->at(index_); }
    Iterator& operator++() {
      ++index_;
      return *this;
    }
    Iterator operator++(int) {
      Iterator before = *this;
      ++index_;
      return before;
    }
    friend bool operator==(const Iterator& a, const Iterator& b) { return a.index_ == b.index_; }

   private:
    const Run* run_ = nullptr;
    size_t index_ = 0;
  };
  Iterator begin() const { return {this, 0}; }
  Iterator end() const { return {this, size()}; }

 private:
  double startMs_ = 0;
  double stepMs_ = 0;
  double unitsPerValue_ = 1;
  int64_t intervalSeconds_ = 0;
  std::vector<int32_t> units_;
};

// Records taken at equal steps, with or without a value: the part of one
// data file's channel that a series shows (a later file that overlaps an
// earlier one starts after the earlier's last record).
struct RecordSpan {
  double startMs = 0;
  double stepMs = 0;
  size_t count = 0;
  int64_t intervalSeconds = 0;
  // How many of them were taken inside the range (both ends included).
  size_t CountIn(double minMs, double maxMs) const;
};

struct ChannelSeries {
  Quantity quantity = Quantity::kCo2;
  QString name;  // the channel name from the file
  QString unit;  // as the file names it, the half-width "ﾟC" shown as "°C"
  // Consecutive records with a value; a record without one ends a run, and
  // so does a gap between two files.
  std::vector<Run> runs;
  // Every record shown, with or without a value, in time order.
  std::vector<RecordSpan> spans;
  std::optional<double> upperLimit;
  std::optional<double> lowerLimit;
  size_t recordCount = 0;
  size_t valueCount = 0;
  double minValue = 0;  // over the values, when valueCount > 0
  double maxValue = 0;

  // The records taken inside the range (both ends included), with or without a value.
  size_t RecordsIn(double minMs, double maxMs) const;
  // The interval of the first records, in seconds.
  int64_t IntervalSeconds() const { return spans.empty() ? 0 : spans.front().intervalSeconds; }
};

// What the window shows as one: a data file, or several data files of one
// logger (an archive folder, or files opened together) as one timeline.
struct GraphFile {
  QString path;        // absolute: the file, or the archive folder
  QString loggerName;  // the machine name in the file, or the file's base name
  std::vector<ChannelSeries> channels;  // CO2, temperature, humidity as the file holds them
  double firstMs = 0;  // time of the first and the last record
  double lastMs = 0;
  // The data files as read, oldest first (for the CSV export), and their paths.
  std::vector<datafile::DataFile> parts;
  QStringList partPaths;
  bool timeline = false;  // more than one data file, or an archive folder

  // "Lab-1: CO2": how the legend names a channel.
  QString SeriesLabel(const ChannelSeries& channel) const;
  // The file's name; for a timeline the folder's name, or the first file's
  // name and how many there are ("a.thc +2").
  QString FileName() const;
};

struct LoadResult {
  QString path;  // what was opened, as given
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

// Several data files of one logger as one timeline, in time order: a gap
// between them stays a gap, and where one overlaps an earlier one only its
// records after the earlier's last are taken, so each reading shows once.
// `path` names the whole (the archive folder, or the first file). Nothing
// (and *error set) when no file holds a channel that can be shown.
std::optional<GraphFile> TimelineFromData(std::vector<datafile::DataFile> parts, const QStringList& partPaths,
                                          const QString& path, QString* error = nullptr);
// The data files of an archive folder (every "*.thc" in it) as one timeline.
LoadResult LoadArchiveFolder(const QString& folder);
// What the paths name, as the window shows them: a folder is an archive
// timeline; with `joinLoggers`, the files of one logger (the same logger
// name) become one timeline; every other file stands alone. One result per
// thing shown or per file that failed, in the order given.
std::vector<LoadResult> LoadForView(const QStringList& paths, bool joinLoggers = false);

// The CSV of what the window shows as one (csv_export.h): a timeline's
// files one after another, each reading once, under one header line.
bool CsvOf(const GraphFile& file, QByteArray& csv, QString* error = nullptr);
bool WriteCsvOf(const GraphFile& file, const QString& path, QString* error = nullptr);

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
