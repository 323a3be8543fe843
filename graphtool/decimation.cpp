#include "decimation.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace aq50::graph {
namespace {

// Up to this many readings per pixel column are drawn one by one, as line
// series; more go through the slots.
constexpr double kReadingsPerColumnDrawn = 0.5;

// The readings of a run drawn for the range: those inside it and one
// beyond either end.
std::pair<size_t, size_t> DrawnIndices(const Run& run, Range visibleMs) {
  auto [first, end] = run.IndicesIn(visibleMs.min, visibleMs.max);
  if (first == end) {
    // None inside: the run may still cross the range between two readings.
    if (first == 0 || first >= run.size()) return {0, 0};
  }
  if (first > 0) --first;
  if (end < run.size()) ++end;
  return {first, end};
}

// One pixel column's readings: the lowest and the highest, and when.
struct Slot {
  long long column = 0;
  int32_t low = 0;
  int32_t high = 0;
  double lowMs = 0;
  double highMs = 0;
};

class SlotWriter {
 public:
  SlotWriter(DrawnChannel& out, double unitsPerValue) : out_(out), unitsPerValue_(unitsPerValue) {}

  void Add(const Slot& slot) {
    if (pending_ && pending_->column == slot.column) {
      Merge(slot);
      return;
    }
    if (pending_) {
      const bool adjacent = slot.column == pending_->column + 1;
      Flush();
      if (!adjacent) EndLine();
    }
    pending_ = slot;
  }

  void Finish() {
    Flush();
    EndLine();
  }

 private:
  void Merge(const Slot& slot) {
    Slot& p = *pending_;
    if (slot.low < p.low) {
      p.low = slot.low;
      p.lowMs = slot.lowMs;
    }
    if (slot.high > p.high) {
      p.high = slot.high;
      p.highMs = slot.highMs;
    }
  }

  void Point(double ms, int32_t units) {
    const QPointF point(ms, units / unitsPerValue_);
    if (line_.isEmpty() || line_.back() != point) line_.append(point);
  }

  void Flush() {
    if (!pending_) return;
    const Slot& s = *pending_;
    // The extremes in the order they were taken.
    if (s.lowMs <= s.highMs) {
      Point(s.lowMs, s.low);
      Point(s.highMs, s.high);
    } else {
      Point(s.highMs, s.high);
      Point(s.lowMs, s.low);
    }
    pending_.reset();
  }

  void EndLine() {
    if (line_.size() == 1) {
      out_.dots.append(line_.front());
    } else if (line_.size() > 1) {
      out_.lines.push_back(std::move(line_));
    }
    line_ = {};
  }

  DrawnChannel& out_;
  double unitsPerValue_;
  std::optional<Slot> pending_;
  QList<QPointF> line_;
};

}  // namespace

DrawnChannel DrawChannel(const ChannelSeries& channel, Range visibleMs, int columns) {
  DrawnChannel out;
  if (columns < 1 || !(visibleMs.span() > 0) || !std::isfinite(visibleMs.span())) return out;

  size_t inside = 0;
  for (const Run& run : channel.runs) {
    const auto [first, end] = run.IndicesIn(visibleMs.min, visibleMs.max);
    inside += end - first;
  }
  if (static_cast<double>(inside) <= kReadingsPerColumnDrawn * columns) {
    for (const Run& run : channel.runs) {
      const auto [first, end] = DrawnIndices(run, visibleMs);
      if (end - first == 1) {
        out.dots.append(run.at(first));
      } else if (end > first) {
        QList<QPointF> line;
        line.reserve(static_cast<qsizetype>(end - first));
        for (size_t i = first; i < end; ++i) line.append(run.at(i));
        out.lines.push_back(std::move(line));
      }
    }
    return out;
  }

  out.decimated = true;
  const double width = visibleMs.span() / columns;
  const auto columnOf = [&](double ms) {
    const double c = std::floor((ms - visibleMs.min) / width);
    return static_cast<long long>(std::clamp(c, -1.0, static_cast<double>(columns)));
  };
  const double unitsPerValue = channel.runs.empty() ? 1.0 : channel.runs.front().unitsPerValue();
  SlotWriter writer(out, unitsPerValue);
  for (const Run& run : channel.runs) {
    const auto [first, end] = DrawnIndices(run, visibleMs);
    const std::vector<int32_t>& units = run.units();
    size_t i = first;
    while (i < end) {
      const long long column = columnOf(run.TimeAt(i));
      // The readings of this column: up to the first at or after its end.
      size_t stop = end;
      // (Readings all taken at one moment share one column.)
      if (column < columns && run.stepMs() > 0) {
        const double columnEnd = visibleMs.min + static_cast<double>(column + 1) * width;
        const double steps = std::ceil((columnEnd - run.firstMs()) / run.stepMs());
        stop = static_cast<size_t>(std::clamp(steps, static_cast<double>(i + 1), static_cast<double>(end)));
        while (stop > i + 1 && columnOf(run.TimeAt(stop - 1)) > column) --stop;
        while (stop < end && columnOf(run.TimeAt(stop)) == column) ++stop;
      }
      int32_t low = units[i];
      int32_t high = units[i];
      size_t lowAt = i;
      size_t highAt = i;
      for (size_t k = i + 1; k < stop; ++k) {
        const int32_t u = units[k];
        if (u < low) {
          low = u;
          lowAt = k;
        }
        if (u > high) {
          high = u;
          highAt = k;
        }
      }
      writer.Add(Slot{column, low, high, run.TimeAt(lowAt), run.TimeAt(highAt)});
      i = stop;
    }
  }
  writer.Finish();
  return out;
}

}  // namespace aq50::graph
