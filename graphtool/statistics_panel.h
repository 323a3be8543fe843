// The side panel of GraphTool's window: the statistics of the visible time
// range (graph_statistics.h) as a table, a column per channel, under the
// period it covers. It only shows what it is given.
#pragma once

#include <QDockWidget>

#include "graph_statistics.h"

class QLabel;
class QTableWidget;

namespace aq50::graph {

class StatisticsPanel : public QDockWidget {
  Q_OBJECT

 public:
  explicit StatisticsPanel(QWidget* parent = nullptr);

  // The period shown ("" with no file open) and its table.
  void ApplyState(const QString& period, const StatisticsTable& table);

  QTableWidget* table() const { return table_; }
  QLabel* period() const { return period_; }

 private:
  QLabel* period_;
  QTableWidget* table_;
};

}  // namespace aq50::graph
