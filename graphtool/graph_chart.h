// The chart of the open files and the view that zooms and pans it.
//
// One chart: time along the bottom (local time), CO2 on the left axis,
// temperature and humidity on two right axes, each axis in its channel's
// colour. Every channel of every file is its own line, broken where the
// logger recorded no value (one line per unbroken run; a lone value between
// two gaps is a dot). Warning limits are dashed lines in the channel's colour.
#pragma once

#include <QChart>
#include <QChartView>
#include <QColor>
#include <QImage>
#include <QSize>
#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "decimation.h"
#include "graph_model.h"

class QAreaSeries;
class QCategoryAxis;
class QGraphicsScene;
class QGraphicsRectItem;
class QLineSeries;
class QScatterSeries;
class QValueAxis;

namespace aq50::graph {

class GraphChart : public QChart {
  Q_OBJECT

 public:
  explicit GraphChart(QGraphicsItem* parent = nullptr);

  // Builds the series and axes of the model's files and shows them whole.
  void Show(const GraphModel& model);
  // Every axis back to the range that shows all files.
  void FitAll();
  // Zooms about a point (the chart's coordinates, those of plotArea());
  // factor < 1 zooms in. The time axis keeps at least a minute in view.
  void ZoomAt(QPointF position, double factor, bool time, bool values);
  // Moves the view by a share of the visible span (positive: later, higher).
  void PanBy(double timeShare, double valueShare);

  // Ranges longer than a few days drawn as one band per day (lowest to
  // highest) with the daily mean as the line, instead of every reading.
  void SetDailyBand(bool on);
  bool DailyBand() const { return dailyBand_; }
  // Whether the band is on and the visible range long enough for it.
  bool DailyBandShown() const;
  // What is drawn of a channel per pixel column while the visible range holds
  // more readings than the plot can show one by one (nothing otherwise: its
  // line series then hold every reading). By the legend's label.
  const DrawnChannel* DenseDrawing(const QString& label) const;
  // The reading of a densely drawn channel nearest to a point of the chart
  // (within a few pixels), as the status bar shows it; empty for none.
  QString ReadingNear(QPointF position) const;

  Range VisibleTime() const;  // ms since 1970, UTC
  std::optional<Range> VisibleValues(Quantity quantity) const;
  QCategoryAxis* timeAxis() const { return timeAxis_; }
  QValueAxis* valueAxis(Quantity quantity) const { return valueAxes_[static_cast<size_t>(quantity)]; }

  // The colour of a quantity's line for the file at this position.
  static QColor LineColor(Quantity quantity, size_t fileIndex);

 signals:
  // A line was pointed at: "Lab-1: CO2  12/15 14:03  812 ppm".
  void pointHovered(const QString& text);

 private:
  void Rebuild(const GraphModel& model);
  // The lines drawn for one channel: as many as its drawing has pieces (at
  // least one, which carries the legend entry), and its dots.
  struct ChannelLines {
    const ChannelSeries* channel = nullptr;
    QString label;
    QColor color;
    QValueAxis* axis = nullptr;
    std::vector<QLineSeries*> lines;
    QScatterSeries* dots = nullptr;
    QAreaSeries* band = nullptr;  // with its upper and lower lines
    QLineSeries* bandMean = nullptr;
    DrawnChannel dense;  // drawn by denseItem_ rather than by line series
  };
  void UpdateBand(ChannelLines& lines, bool shown);
  void AddChannel(const GraphFile& file, size_t fileIndex, const ChannelSeries& channel);
  QLineSeries* NewLine(ChannelLines& lines, bool hideFromLegend);
  // Every channel drawn again for the visible time and the plot's width.
  void UpdateLines();
  void AddLimit(const GraphFile& file, const ChannelSeries& channel, double value, const QString& what,
                const QColor& color);
  void ConnectHover(QLineSeries* series, const QString& label, Quantity quantity, const QString& unit);
  void OnTimeRangeChanged();
  void OnValueRangeChanged(Quantity quantity);
  void SetTimeRange(double minMs, double maxMs);
  void PlaceLimitLabels();

  QCategoryAxis* timeAxis_ = nullptr;
  std::array<QValueAxis*, kQuantityCount> valueAxes_{};
  std::optional<Range> fitTime_;
  std::array<std::optional<Range>, kQuantityCount> fitValues_{};
  // "上限 1500 ppm" at the right end of each limit line.
  struct LimitLabel {
    QGraphicsRectItem* item;  // a light box holding the text
    QLineSeries* line;
    double value;
  };
  std::vector<LimitLabel> limitLabels_;
  std::vector<ChannelLines> channels_;
  bool building_ = false;
  bool dailyBand_ = false;
  // Draws the dense channels straight onto the plot: a line series would
  // outline every one of its thousands of points for the mouse on each
  // change of the view, which costs more than drawing them.
  class DenseItem;
  DenseItem* denseItem_ = nullptr;
};

// The chart widget: mouse wheel zooms the time axis about the pointer (with
// Ctrl the value axes, with Shift it pans the time), a rubber band drawn with
// the left button zooms into it, the middle or right button drags the view,
// + and - zoom, the arrow keys pan, Home shows everything.
class GraphView : public QChartView {
  Q_OBJECT

 public:
  explicit GraphView(GraphChart* chart, QWidget* parent = nullptr);
  GraphChart* graph() const { return graph_; }

 protected:
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  GraphChart* graph_;
  bool panning_ = false;
  QPointF panFrom_;
};

// The chart of the model laid out at a size, without a window, and drawn a
// band of rows at a time: a picture need not be held whole to be written.
// With dailyBand, ranges longer than a few days as the band of each day.
class ChartPicture {
 public:
  ChartPicture(const GraphModel& model, QSize size, bool dailyBand = false);
  ~ChartPicture();
  ChartPicture(const ChartPicture&) = delete;
  ChartPicture& operator=(const ChartPicture&) = delete;

  QSize size() const { return size_; }
  // The rows from top on (as many as band holds, of the picture's width)
  // into band, over opaque white. The bands together make the picture drawn
  // whole, but for the smoothed edges of lines crossing from one band into
  // the next: a line is cut at the band's edge, and may take another shade.
  void Draw(QImage& band, int top) const;

 private:
  std::unique_ptr<QGraphicsScene> scene_;
  QSize size_;
};

// The chart of the model drawn into an image of that size, without a window.
QImage RenderChart(const GraphModel& model, QSize size, bool dailyBand = false);

}  // namespace aq50::graph
