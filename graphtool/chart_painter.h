// The chart of the open files, laid out at a size and painted with a
// QPainter: the one drawing the window, the PNG and the report all show.
//
// Time runs along the bottom (local time), CO2 on the left axis,
// temperature and humidity on two right axes, each axis titled and drawn in
// its channel's colour; grid lines follow the time ticks and the first value
// axis. Every channel of every file is its own line, broken where the logger
// recorded no value (a lone value between two gaps is a dot); while the
// visible range holds more readings than the plot can show one by one, each
// pixel column draws its lowest and highest reading (decimation.h). Warning
// limits are dashed lines in the channel's colour, labelled at the plot's
// right end. With the daily band on and a range longer than a few days, each
// channel is a band per local day with the daily mean as its line. The
// legend names each channel under the plot, the title the loggers above it.
//
// Plain data and Qt Gui only: no widget, no window, no display needed.
#pragma once

#include <QColor>
#include <QCoreApplication>
#include <QFont>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

#include "decimation.h"
#include "graph_calendar.h"
#include "graph_model.h"

class QPainter;

namespace aq50::graph {

// The colours the chart is drawn on: the window takes them from its
// palette, the exports draw on white.
struct ChartColors {
  QColor background = Qt::white;
  QColor text = QColor(0x30, 0x30, 0x30);
  QColor grid = QColor(0xdd, 0xdd, 0xdd);
  QColor axis = QColor(0x80, 0x80, 0x80);
};

class ChartPainter {
  Q_DECLARE_TR_FUNCTIONS(aq50::graph::GraphChart)

 public:
  // A warning limit drawn as a dashed line across its file's time.
  struct Limit {
    QString label;  // "Lab-1: CO2 上限"
    QString text;   // "上限 1500 ppm", at the line's right end
    Quantity quantity = Quantity::kCo2;
    QString unit;
    double value = 0;
    Range time;
    QColor color;
  };

  ChartPainter();

  // The series and axes of the model's files, shown whole. The model must
  // outlive the chart or the next Show.
  void Show(const GraphModel& model);
  // Lays the chart out at this size (pixels); `dpi` turns the fonts' points
  // into pixels (96 for the exports, the screen's for the window).
  void SetSize(QSizeF size, double dpi = 96);
  void SetColors(const ChartColors& colors);
  void SetBaseFont(const QFont& font);

  // Every axis back to the range that shows all files.
  void FitAll();
  // Zooms about a point of the chart; factor < 1 zooms in. The time axis
  // keeps at least a minute and at most ten times everything in view.
  void ZoomAt(QPointF position, double factor, bool time, bool values);
  // Into a rectangle of the plot: its time and its values.
  void ZoomInto(const QRectF& rectangle);
  // Moves the view by a share of the visible span (positive: later, higher).
  void PanBy(double timeShare, double valueShare);
  // Moves the view with the pointer by pixels (a drag to the right shows
  // earlier times, one downwards higher values).
  void DragBy(QPointF pixels);
  void SetTimeRange(Range visibleMs);

  // Ranges longer than a few days drawn as one band per day.
  void SetDailyBand(bool on);
  bool DailyBand() const { return dailyBand_; }
  bool DailyBandShown() const;

  Range VisibleTime() const { return time_; }
  std::optional<Range> VisibleValues(Quantity quantity) const;
  QRectF PlotArea() const { return plot_; }
  QSizeF Size() const { return size_; }
  // Where a value of a quantity at a moment lies on the chart.
  QPointF PositionOf(double ms, double value, Quantity quantity) const;

  // What is drawn.
  QString Title() const { return title_; }
  QStringList LegendEntries() const;
  QString AxisTitle(Quantity quantity) const;
  bool AxisOnLeft(Quantity quantity) const { return quantity == Quantity::kCo2; }
  std::vector<TimeTick> TimeLabels() const { return timeTicks_; }
  const std::vector<Limit>& Limits() const { return limits_; }
  // Every text the chart shows: title, axis titles and labels, legend, limits.
  QStringList Texts() const;
  // The lines and dots of a channel by its legend label (every reading, or
  // per pixel column); nothing for an unknown label.
  const DrawnChannel* Drawing(const QString& label) const;
  // The days of a channel's band while the band is on show (else empty).
  const std::vector<DayBand>* Bands(const QString& label) const;
  QColor ColorOf(const QString& label) const;
  // The reading (or warning limit) nearest to a point of the plot, within a
  // few pixels, as the status bar shows it; empty for none.
  QString ReadingNear(QPointF position) const;

  // The whole chart onto the painter, its top left at the painter's origin.
  void Paint(QPainter& painter) const;

  // The colour of a quantity's line for the file at this position.
  static QColor LineColor(Quantity quantity, size_t fileIndex);

 private:
  struct Channel {
    const ChannelSeries* series = nullptr;
    QString label;
    QColor color;
    DrawnChannel drawn;
    std::vector<DayBand> bands;
  };
  struct Axis {
    bool shown = false;
    QString title;
    Range range;
    Range fit;
    std::vector<std::pair<double, QString>> ticks;
    double left = 0;  // where the axis's column starts
    double width = 0;
  };
  // The layout and the drawings again after a change of size or range.
  void Update();
  void LayOut();
  // The value axes' ticks for a plot of that height.
  void UpdateTicks(double plotHeight, double labelHeight);
  void UpdateDrawings();
  QFont Font(double points, bool bold = false) const;
  // A line's or axis's colour as drawn on the background.
  QColor OnBackground(const QColor& color) const;
  void PaintAxes(QPainter& painter) const;
  void PaintSeries(QPainter& painter) const;
  void PaintLegend(QPainter& painter) const;

  const GraphModel* model_ = nullptr;
  QString title_;
  std::vector<Channel> channels_;
  std::vector<Limit> limits_;
  std::array<Axis, kQuantityCount> axes_{};
  std::optional<Range> fitTime_;
  Range time_;
  std::vector<TimeTick> timeTicks_;
  bool dailyBand_ = false;
  QSizeF size_{1000, 600};
  double dpi_ = 96;
  QFont baseFont_;
  ChartColors colors_;
  QRectF plot_;
  double legendTop_ = 0;
};

// The chart of the model laid out at a size, without a window, and drawn a
// band of rows at a time: a picture need not be held whole to be written.
// With dailyBand, ranges longer than a few days as the band of each day.
class ChartPicture {
 public:
  ChartPicture(const GraphModel& model, QSize size, bool dailyBand = false);

  QSize size() const { return size_; }
  const ChartPainter& chart() const { return chart_; }
  // The rows from top on (as many as band holds, of the picture's width)
  // into band. The bands together make the picture drawn whole, but for the
  // smoothed edges of lines crossing from one band into the next, which may
  // take another shade.
  void Draw(QImage& band, int top) const;

 private:
  ChartPainter chart_;
  QSize size_;
};

// The chart of the model drawn into an image of that size, without a window.
QImage RenderChart(const GraphModel& model, QSize size, bool dailyBand = false);

}  // namespace aq50::graph
