// The window's panel of the CO2 heat map (heat_map_painter.h draws it).
#pragma once

#include <QDockWidget>
#include <QString>
#include <vector>

#include "heat_map_painter.h"

namespace aq50::graph {

// The window's panel. It only shows what it is given.
class HeatMapPanel : public QDockWidget {
  Q_OBJECT

 public:
  explicit HeatMapPanel(QWidget* parent = nullptr);
  // The maps of the visible range, or the message why there is none.
  void ApplyState(std::vector<TitledHeatMap> maps, const QString& message);
  const std::vector<TitledHeatMap>& maps() const { return maps_; }
  QString message() const { return message_; }

 private:
  class Canvas;
  Canvas* canvas_;
  std::vector<TitledHeatMap> maps_;
  QString message_;
};

}  // namespace aq50::graph
