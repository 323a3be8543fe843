// What a chart draws of one channel over a time range, at a cost that
// depends on the width drawn and not on the number of readings.
//
// While the range holds at most one reading per two pixel columns, every
// reading is drawn: one line per run of values (a lone value is a dot). Beyond that,
// the range is cut into one slot per pixel column and each slot keeps the
// lowest and the highest reading taken in it (in the order taken), so every
// extreme reading stays visible however far the view is zoomed out. A slot
// without a reading breaks the line: a gap at least a column wide shows as a
// gap; a narrower one shows when the view is zoomed in far enough.
#pragma once

#include <QList>
#include <QPointF>
#include <vector>

#include "graph_model.h"

namespace aq50::graph {

struct DrawnChannel {
  std::vector<QList<QPointF>> lines;  // two points or more each, in time order
  QList<QPointF> dots;                // values with no neighbour to join
  bool decimated = false;             // slots per column rather than every reading
};

// The channel over `visibleMs` for a plot `columns` pixels wide. Each line
// reaches one reading beyond either end of the range, so it runs to the
// plot's edges.
DrawnChannel DrawChannel(const ChannelSeries& channel, Range visibleMs, int columns);

}  // namespace aq50::graph
