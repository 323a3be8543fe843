// Statistics of the visible time range, per channel of every open file, and
// the table the side panel and the printed report show them in.
//
// A record belongs to the range when the moment it was taken lies inside it
// (both ends included). Records without a value (the logger's error and
// "no reading" codes) are left out of minimum, maximum and mean and counted
// as missing.
//
// Time above / below a warning limit: each record stands for one recording
// interval, the one that starts when it was taken. A record whose value lies
// strictly above the upper limit adds one interval to the time above, one
// strictly below the lower limit one interval to the time below; a value
// equal to the limit adds nothing, and neither does a missing one. A channel
// whose file holds no limit (or the "no limit" code) has no such time.
#pragma once

#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "graph_model.h"

namespace aq50::graph {

struct ChannelStatistics {
  QString label;  // "Lab-1: CO2", as the legend names the line
  Quantity quantity = Quantity::kCo2;
  QString unit;
  int64_t intervalSeconds = 0;
  size_t records = 0;  // taken inside the range
  size_t missing = 0;  // of those, without a value
  std::optional<double> min;  // over the values, when there is one
  std::optional<double> max;
  std::optional<double> mean;
  std::optional<double> upperLimit;
  std::optional<double> lowerLimit;
  size_t recordsAbove = 0;  // values strictly above the upper limit
  size_t recordsBelow = 0;  // values strictly below the lower limit
  // recordsAbove / recordsBelow intervals; nothing without that limit.
  std::optional<int64_t> secondsAbove;
  std::optional<int64_t> secondsBelow;
};

// One channel of a file over the range (ms since 1970, UTC).
ChannelStatistics StatisticsOf(const GraphFile& file, const ChannelSeries& channel, Range visibleMs);
// Every channel of every open file, in the order the legend lists them.
std::vector<ChannelStatistics> StatisticsOf(const GraphModel& model, Range visibleMs);

// The part of the range that holds records of the open files: the range cut
// to the first and last record (the range itself when it holds none).
Range RecordedPart(const GraphModel& model, Range visibleMs);

// "2023/11/15 07:13 – 2023/11/15 09:13" in local time.
QString PeriodText(Range ms);
// Seconds as "H:MM:SS" ("0:03:00", "26:00:00").
QString DurationText(int64_t seconds);
// A value as the quantity is recorded: CO2 in whole ppm, temperature and
// humidity to a tenth; `extraDigits` more for a mean.
QString ValueText(Quantity quantity, double value, int extraDigits = 0);

// The statistics as a table: a column per channel, a row per figure.
struct StatisticsTable {
  QStringList rowTitles;     // "記録数", "欠測", "最小" ...
  QStringList columnTitles;  // "Lab-1: CO2 [ppm]" ...
  std::vector<QStringList> cells;  // cells[row][column]
  friend bool operator==(const StatisticsTable&, const StatisticsTable&) = default;
};
StatisticsTable TableOf(const std::vector<ChannelStatistics>& statistics);

// The text of a cell that has no figure (no value, no limit). An en dash:
// the report's font draws an em dash with a glyph that a PDF's text maps
// back to another character, so it would not copy or search as a dash.
inline constexpr char16_t kNoFigure = u'–';

}  // namespace aq50::graph

class QDateTime;

namespace aq50::graph {

// What the printed report says besides the chart: its title, a line per
// open file naming the logger, the period, when it was made, and the table.
struct ReportText {
  QString title;
  QStringList lines;
  StatisticsTable table;
};
ReportText ReportTextOf(const GraphModel& model, Range visibleMs, const QDateTime& madeAt);

}  // namespace aq50::graph
