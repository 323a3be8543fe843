// The CO2 heat map drawn: seven rows (Monday to Sunday) of 24 hours, each
// cell coloured by the mean CO2 of that hour and labelled with it, under a
// title, with the colour scale beside it. The same drawing goes into the
// window's panel, the PNG export and the report's second page. Qt Gui only.
#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>
#include <vector>

#include "graph_calendar.h"

class QPainter;

namespace aq50::graph {

// The colour of a mean CO2 value: green where the air is fresh, yellow
// towards 1000 ppm, orange towards 1500 ppm, red beyond.
QColor Co2Color(double ppm);

struct TitledHeatMap {
  QString title;  // "Lab-1: CO2"
  HeatMap map;
};

// Draws the maps one under another into `area`; `message` instead when
// there is none.
void PaintHeatMaps(QPainter& painter, const QRectF& area, const std::vector<TitledHeatMap>& maps,
                   const QString& message, const QFont& font);

// The heat maps of every CO2 channel of the model over the range (the
// panel's and the exports' content); none when the range is a few days or
// less, and `message` then says so.
std::vector<TitledHeatMap> HeatMapsOf(const GraphModel& model, Range visibleMs, QString* message);

}  // namespace aq50::graph
