// The readings of a channel by the calendar, for views of days and weeks:
// a band per local day (lowest, mean and highest value) and a heat map of
// the mean by day of the week and hour of the day (the picture of the rooms
// that get stuffy on Tuesday afternoons). Both come from the readings
// themselves, in this computer's local time, over a time range.
#pragma once

#include <QDate>
#include <array>
#include <cstddef>
#include <optional>
#include <vector>

#include "graph_model.h"

namespace aq50::graph {

// The views of days and weeks are offered for ranges longer than this.
inline constexpr double kCalendarViewMinimumMs = 3 * 24 * 3600 * 1000.0;

struct DayBand {
  QDate day;           // local date
  double startMs = 0;  // local midnight that starts it
  double endMs = 0;    // and the next one
  double min = 0;
  double mean = 0;
  double max = 0;
  size_t values = 0;
};

// One band per local day that holds a value inside the range, oldest first.
std::vector<DayBand> DailyBands(const ChannelSeries& channel, Range visibleMs);

inline constexpr int kDaysOfWeek = 7;
inline constexpr int kHoursOfDay = 24;

struct HeatMap {
  // [day of the week, Monday first][hour of the day]: the mean of the values
  // taken in that hour, nothing where none was.
  std::array<std::array<std::optional<double>, kHoursOfDay>, kDaysOfWeek> mean{};
  std::array<std::array<size_t, kHoursOfDay>, kDaysOfWeek> values{};
  std::optional<double> lowest;  // of the cell means
  std::optional<double> highest;
};

HeatMap HeatMapOf(const ChannelSeries& channel, Range visibleMs);

// "月" ... "日": the rows of the heat map, Monday first.
QString WeekdayTitle(int monday0);

}  // namespace aq50::graph
