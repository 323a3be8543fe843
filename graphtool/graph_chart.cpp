/*
 * Draws a model's readings as a Qt chart, on screen or into an image. Show() rebuilds axes and
 * series and fits the ranges; after that a change of an axis range or of the plot area triggers
 * the redraw, so zooming and panning only set ranges. A redraw gives each channel one of three
 * forms: series of single readings, directly painted lines with a low and a high per pixel column,
 * or a band by day. The chart keeps pointers to the model's channels, so the model must stay alive
 * and in place while it is shown.
 */
#include "graph_chart.h"

#include <QAreaSeries>
#include <QCategoryAxis>
#include <QDateTime>
#include <QFont>
#include <QGraphicsLayout>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QKeyEvent>
#include <QLegendMarker>
#include <QLineSeries>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygonF>
#include <QPen>
#include <QScatterSeries>
#include <QValueAxis>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "graph_calendar.h"

namespace aq50::graph {
namespace {

// Zooming in through ZoomAt() stops at one minute.
constexpr double kMinimumTimeSpanMs = 60 * 1000.0;
// Zooming out stops at this many times the span that shows everything.
constexpr double kMaximumZoomOut = 10.0;
constexpr int kValueTicks = 8;
constexpr double kPixelsPerTimeLabel = 100.0;
constexpr int kMinimumTimeTicks = 3;
constexpr double kLineWidth = 1.6;
// Lines drawn per pixel column are dense: a hairline draws them many times faster.
constexpr double kDenseLineWidth = 1.0;
constexpr double kLimitWidth = 1.2;
constexpr qreal kDotSize = 5.0;
constexpr double kKeyZoom = 0.5;
constexpr double kKeyPan = 0.1;
// Each notch forward leaves 80% of the span; one back gives 1 / 0.8 = 125%, so the two cancel out.
constexpr double kWheelZoomPerStep = 0.8;
constexpr double kWheelPanPerStep = 0.1;
constexpr int kWheelStep = 120;  // angle delta of one notch
constexpr int kAxisFontSize = 9;
constexpr int kTitleFontSize = 11;
constexpr int kLimitFontSize = 8;
constexpr qreal kLabelPadding = 2;
// The daily band's fill: the channel's colour, mostly transparent.
constexpr int kBandAlpha = 70;
// The dense lines lie above the chart's own series and below the limit labels.
constexpr qreal kDenseZ = 4.5;
// How near the pointer must be to a reading drawn per column, in pixels.
constexpr double kHoverPixels = 6;
// The columns a plot is drawn for before its first layout gives it a width.
constexpr int kUnlaidColumns = 1000;

// Dark red, blue and green; a second, third ... file gets lighter or darker
// shades of the same, so a quantity keeps its colour.
const std::array<QColor, kQuantityCount> kBaseColors = {QColor(0x9b, 0x1b, 0x1b), QColor(0x1f, 0x4e, 0xb4),
                                                        QColor(0x1e, 0x7d, 0x32)};
// The shade of the file at each position (repeating): QColor::lighter with
// a factor above 100, QColor::darker(200 - factor) below it.
constexpr std::array<int, 4> kShades = {100, 160, 60, 210};

// The enum's value is the index into the colours, the axes and the fitted ranges, so the
// quantities must count up from 0 in the order of kBaseColors.
size_t IndexOf(Quantity quantity) { return static_cast<size_t>(quantity); }

QString ValueText(Quantity quantity, double value, const QString& unit) {
  return QStringLiteral("%1 %2").arg(QString::number(value, 'f', quantity == Quantity::kCo2 ? 0 : 1), unit);
}

QString TimeText(double ms) {
  return QDateTime::fromMSecsSinceEpoch(ShownMs(ms)).toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
}

// The point of a run nearest in time; runs are in time order.
QPointF NearestPoint(const QList<QPointF>& points, double x) {
  // The list must not be empty. With points at 100 and 200, x = 130 finds 200 first and steps back
  // to 100, since 30 is less than 70; at 150 the tie stays with the later point.
  auto it = std::lower_bound(points.begin(), points.end(), x, [](const QPointF& p, double t) { return p.x() < t; });
  if (it == points.end()) return points.back();
  if (it != points.begin() && x - std::prev(it)->x() < it->x() - x) --it;
  return *it;
}

}  // namespace

// Paints the lines thinned to pixel columns straight from channels_, without a series for them.
// They therefore raise no hovered signal, and ReadingNear() does that work instead. As a child of
// the chart the item is deleted with it and shares its coordinates, so plotArea() can be used
// unconverted.
class GraphChart::DenseItem : public QGraphicsItem {
 public:
  explicit DenseItem(GraphChart* chart) : QGraphicsItem(chart), chart_(chart) { setZValue(kDenseZ); }

  QRectF boundingRect() const override { return chart_->plotArea(); }

  // The geometry may have moved with the plot area.
  void Changed() {
    prepareGeometryChange();
    update();
  }

  void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override {
    const QRectF area = chart_->plotArea();
    const Range time = chart_->VisibleTime();
    if (area.isEmpty() || !(time.span() > 0)) return;
    painter->save();
    // The lines reach one reading beyond either end of the range, and a value zoom can put points
    // above or below the plot; the clip keeps them off the axes.
    painter->setClipRect(area);
    painter->setRenderHint(QPainter::Antialiasing, true);
    const double xScale = area.width() / time.span();
    // Reused from line to line, so that many short lines do not each cost an allocation.
    QPolygonF polygon;
    for (const ChannelLines& lines : chart_->channels_) {
      const DrawnChannel& dense = lines.dense;
      if (dense.lines.empty() && dense.dots.isEmpty()) continue;
      const std::optional<Range> values = chart_->VisibleValues(lines.channel->quantity);
      if (!values || !(values->span() > 0)) continue;
      const double yScale = area.height() / values->span();
      const auto map = [&](const QPointF& p) {
        // Screen y grows downwards, so values are measured up from the bottom. With the plot's
        // left edge at 50, a width of 1000 and 10,000 ms on show, a point 2500 ms after the start
        // lands at x = 50 + 2500 * 0.1 = 300.
        return QPointF(area.left() + (p.x() - time.min) * xScale, area.bottom() - (p.y() - values->min) * yScale);
      };
      QPen pen(lines.color);
      pen.setWidthF(kDenseLineWidth);
      pen.setCosmetic(true);
      painter->setPen(pen);
      for (const QList<QPointF>& line : dense.lines) {
        polygon.resize(line.size());
        for (qsizetype i = 0; i < line.size(); ++i) polygon[i] = map(line[i]);
        painter->drawPolyline(polygon);
      }
      painter->setBrush(lines.color);
      for (const QPointF& dot : dense.dots) painter->drawEllipse(map(dot), kDotSize / 2, kDotSize / 2);
      painter->setBrush(Qt::NoBrush);
    }
    painter->restore();
  }

 private:
  GraphChart* chart_;
};

GraphChart::GraphChart(QGraphicsItem* parent) : QChart(parent) {
  setTheme(QChart::ChartThemeLight);
  setAnimationOptions(QChart::NoAnimation);
  setBackgroundRoundness(0);
  setMargins(QMargins(6, 6, 6, 6));
  layout()->setContentsMargins(0, 0, 0, 0);
  QFont titleFont = font();
  titleFont.setPointSize(kTitleFontSize);
  titleFont.setBold(true);
  setTitleFont(titleFont);
  legend()->setAlignment(Qt::AlignBottom);
  QFont legendFont = legend()->font();
  legendFont.setPointSize(kAxisFontSize);
  legend()->setFont(legendFont);
  denseItem_ = new DenseItem(this);
  // The number of columns and of time labels depends on the plot's width, so a resize redraws just
  // as a new time range does.
  connect(this, &QChart::plotAreaChanged, this, &GraphChart::OnTimeRangeChanged);
  connect(this, &QChart::plotAreaChanged, this, &GraphChart::PlaceLimitLabels);
}

QColor GraphChart::LineColor(Quantity quantity, size_t fileIndex) {
  const QColor base = kBaseColors[IndexOf(quantity)];
  // The shades repeat after four files: index 2 has factor 60 and becomes darker(140), index 5
  // wraps to 1 and becomes lighter(160).
  const size_t shade = fileIndex % kShades.size();
  if (shade == 0) return base;
  const int factor = kShades[shade];
  return factor > 100 ? base.lighter(factor) : base.darker(200 - factor);
}

void GraphChart::Show(const GraphModel& model) {
  Rebuild(model);
  FitAll();
}

// Replaces the whole content but does not fit it. The axes are new, so an earlier zoom is gone
// afterwards, and a caller other than Show() has to set the ranges itself. fitTime_ and fitValues_
// keep what FitAll() goes back to.
void GraphChart::Rebuild(const GraphModel& model) {
  // Labels and channels hold pointers to series, so both lists are emptied before the series are
  // deleted; a handler that runs during the teardown then finds nothing to follow. Deleting a
  // label's box deletes the text inside it too.
  for (const LimitLabel& label : limitLabels_) delete label.item;
  limitLabels_.clear();
  channels_.clear();
  removeAllSeries();
  for (QAbstractAxis* axis : axes()) {
    // removeAxis() hands ownership back to the caller, so the axis has to be deleted here.
    removeAxis(axis);
    delete axis;
  }
  timeAxis_ = nullptr;
  valueAxes_.fill(nullptr);
  fitTime_ = model.TimeRange();
  for (const Quantity q : kQuantities) fitValues_[IndexOf(q)] = model.ValueRange(q);

  if (model.empty()) {
    setTitle(tr("データファイルを開いてください (ファイル → 開く...)"));
    legend()->hide();
    return;
  }

  QStringList loggers;
  for (const GraphFile& file : model.files()) {
    if (!loggers.contains(file.loggerName)) loggers << file.loggerName;
  }
  QString title = loggers.join(QStringLiteral(", "));
  // The period and count are shown for a single file only, and the count is that of its first
  // channel, so a file needs at least one channel.
  if (fitTime_ && model.files().size() == 1) {
    const GraphFile& only = model.files().front();
    title += tr("    %1 – %2  (%3 件)")
                 .arg(QDateTime::fromMSecsSinceEpoch(ShownMs(only.firstMs)).toString("yyyy/MM/dd HH:mm"),
                      QDateTime::fromMSecsSinceEpoch(ShownMs(only.lastMs)).toString("yyyy/MM/dd HH:mm"))
                 .arg(only.channels.front().recordCount);
  }
  setTitle(title);
  legend()->show();

  QFont axisFont = font();
  axisFont.setPointSize(kAxisFontSize);
  QFont axisTitleFont = axisFont;
  axisTitleFont.setBold(true);
  const QColor gridColor(0xdd, 0xdd, 0xdd);
  const QColor textColor(0x30, 0x30, 0x30);

  // A category axis takes labels at positions of our choosing, which lets OnTimeRangeChanged() put
  // them at round local times rather than at even divisions of the range.
  timeAxis_ = new QCategoryAxis;
  timeAxis_->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
  timeAxis_->setLabelsFont(axisFont);
  timeAxis_->setLabelsColor(textColor);
  timeAxis_->setGridLineColor(gridColor);
  timeAxis_->setLinePenColor(QColor(0x80, 0x80, 0x80));
  addAxis(timeAxis_, Qt::AlignBottom);
  connect(timeAxis_, &QValueAxis::rangeChanged, this, &GraphChart::OnTimeRangeChanged);

  bool gridTaken = false;
  for (const Quantity q : kQuantities) {
    if (!model.Has(q)) continue;
    auto* axis = new QValueAxis;
    const QColor color = kBaseColors[IndexOf(q)];
    axis->setTitleText(model.AxisTitle(q));
    axis->setTitleFont(axisTitleFont);
    axis->setTitleBrush(color);
    axis->setLabelsFont(axisFont);
    axis->setLabelsColor(color);
    axis->setLinePenColor(color);
    axis->setTickType(QValueAxis::TicksDynamic);
    // Dynamic ticks fall on multiples of the interval counted from this anchor, so labels stay on
    // round values while the axis is panned. The interval itself comes from OnValueRangeChanged().
    axis->setTickAnchor(0);
    // Grid lines follow the first value axis only, so they do not cross.
    axis->setGridLineVisible(!gridTaken);
    axis->setGridLineColor(gridColor);
    axis->setMinorGridLineVisible(false);
    gridTaken = true;
    addAxis(axis, q == Quantity::kCo2 ? Qt::AlignLeft : Qt::AlignRight);
    valueAxes_[IndexOf(q)] = axis;
    connect(axis, &QValueAxis::rangeChanged, this, [this, q] { OnValueRangeChanged(q); });
  }

  // While this is set, range signals raised by the series being added do not start a redraw; the
  // UpdateLines() below does it once for all channels.
  building_ = true;
  for (size_t k = 0; k < model.files().size(); ++k) {
    const GraphFile& file = model.files()[k];
    for (const ChannelSeries& channel : file.channels) AddChannel(file, k, channel);
  }
  building_ = false;
  UpdateLines();
}

void GraphChart::AddChannel(const GraphFile& file, size_t fileIndex, const ChannelSeries& channel) {
  ChannelLines lines;
  lines.channel = &channel;
  lines.color = LineColor(channel.quantity, fileIndex);
  lines.axis = valueAxis(channel.quantity);
  lines.label = file.SeriesLabel(channel);
  // The stored copy is what NewLine() must be given: a line added to the local one would be
  // missing from channels_, and later redraws would neither fill nor remove it.
  channels_.push_back(lines);
  // The first line carries the legend entry, drawn or not.
  NewLine(channels_.back(), false);
  if (channel.upperLimit) AddLimit(file, channel, *channel.upperLimit, tr("上限"), lines.color);
  if (channel.lowerLimit) AddLimit(file, channel, *channel.lowerLimit, tr("下限"), lines.color);
}

// The order matters: a series can be attached only to axes of the chart it is already in, and its
// legend markers exist only once it has been added. The chart owns the series from addSeries() on.
QLineSeries* GraphChart::NewLine(ChannelLines& lines, bool hideFromLegend) {
  auto* line = new QLineSeries;
  line->setName(lines.label);
  QPen pen(lines.color);
  pen.setWidthF(kLineWidth);
  line->setPen(pen);
  lines.lines.push_back(line);
  addSeries(line);
  line->attachAxis(timeAxis_);
  line->attachAxis(lines.axis);
  ConnectHover(line, lines.label, lines.channel->quantity, lines.channel->unit);
  if (hideFromLegend) {
    for (QLegendMarker* marker : legend()->markers(line)) marker->setVisible(false);
  }
  return line;
}

// Brings each channel's series in line with the visible time range, reusing those that exist. It
// runs on each change of the time range or plot area; a change of the value range needs no new
// lines, as the thinning depends on time and width alone.
void GraphChart::UpdateLines() {
  // Adding series and axes moves the ranges: the lines are drawn once the
  // chart is complete.
  if (timeAxis_ == nullptr || channels_.empty() || building_) return;
  const Range visible = VisibleTime();
  // Before the first layout the plot has no width yet: the export's.
  const int width = static_cast<int>(plotArea().width());
  const int columns = width > 0 ? width : kUnlaidColumns;
  const bool band = DailyBandShown();
  for (ChannelLines& lines : channels_) {
    UpdateBand(lines, band);
    // With the daily band on show, the readings themselves are not drawn.
    DrawnChannel drawn = band ? DrawnChannel{} : DrawChannel(*lines.channel, visible, columns);
    lines.dense = {};
    // Moving the thinned drawing out leaves `drawn` empty, so the code below clears the series and
    // the same readings are not drawn twice.
    if (drawn.decimated) lines.dense = std::exchange(drawn, DrawnChannel{});
    // One line stays even with nothing to draw, since the first carries the legend entry. Three
    // pieces need three lines, two of them hidden from the legend; surplus ones are taken from the
    // back so that the first survives.
    const size_t needed = std::max<size_t>(drawn.lines.size(), 1);
    while (lines.lines.size() < needed) NewLine(lines, true);
    while (lines.lines.size() > needed) {
      QLineSeries* surplus = lines.lines.back();
      lines.lines.pop_back();
      // removeSeries() gives the series back to the caller, which is why it is deleted by hand.
      removeSeries(surplus);
      delete surplus;
    }
    for (size_t k = 0; k < lines.lines.size(); ++k) {
      if (k < drawn.lines.size()) {
        lines.lines[k]->replace(drawn.lines[k]);
      } else if (lines.lines[k]->count() > 0) {
        lines.lines[k]->clear();
      }
    }
    if (!drawn.dots.isEmpty() && lines.dots == nullptr) {
      lines.dots = new QScatterSeries;
      lines.dots->setName(lines.label);
      lines.dots->setMarkerShape(QScatterSeries::MarkerShapeCircle);
      lines.dots->setMarkerSize(kDotSize);
      lines.dots->setColor(lines.color);
      lines.dots->setBorderColor(lines.color);
      addSeries(lines.dots);
      lines.dots->attachAxis(timeAxis_);
      lines.dots->attachAxis(lines.axis);
      for (QLegendMarker* marker : legend()->markers(lines.dots)) marker->setVisible(false);
    }
    // An empty dot series that stays empty is left alone, which spares a needless update on each
    // redraw.
    if (lines.dots != nullptr && (lines.dots->count() > 0 || !drawn.dots.isEmpty())) lines.dots->replace(drawn.dots);
  }
  denseItem_->Changed();
}

// Stands in for the hovered signal where a channel is painted per column. It searches the readings
// themselves rather than the painted extremes, so it can also name a reading between a column's
// low and high. The result is empty when none is near enough.
QString GraphChart::ReadingNear(QPointF position) const {
  const QRectF area = plotArea();
  const Range time = VisibleTime();
  // An empty plot area contains no point, so the divisions by its width below are covered by this
  // test.
  if (!area.contains(position) || !(time.span() > 0)) return {};
  const double msPerPixel = time.span() / area.width();
  const double at = time.min + (position.x() - area.left()) * msPerPixel;
  QString best;
  double bestDistance = kHoverPixels;
  for (const ChannelLines& lines : channels_) {
    if (!lines.dense.decimated) continue;
    const std::optional<Range> values = VisibleValues(lines.channel->quantity);
    if (!values || !(values->span() > 0)) continue;
    const double pixelsPerValue = area.height() / values->span();
    // The readings under the pointer's column, and the one nearest in height.
    for (const Run& run : lines.channel->runs) {
      // One pixel to either side is searched. With 10,000 ms over 1000 pixels the pointer 250
      // pixels in stands at 2500 ms, so readings from 2490 to 2510 ms are looked at. Only the
      // distance in height is then compared, and it has to be under kHoverPixels.
      const auto [first, end] = run.IndicesIn(at - msPerPixel, at + msPerPixel);
      for (size_t i = first; i < end; ++i) {
        const double y = area.bottom() - (run.ValueAt(i) - values->min) * pixelsPerValue;
        const double distance = std::abs(y - position.y());
        if (distance < bestDistance) {
          bestDistance = distance;
          best = QStringLiteral("%1  %2  %3")
                     .arg(lines.label, TimeText(run.TimeAt(i)),
                          ValueText(lines.channel->quantity, run.ValueAt(i), lines.channel->unit));
        }
      }
    }
  }
  return best;
}

// Null for an unknown label, and also while the channel is drawn reading by reading or as a daily
// band. The pointer refers to the chart's own data, so it must not be kept past the next redraw or
// Rebuild().
const DrawnChannel* GraphChart::DenseDrawing(const QString& label) const {
  for (const ChannelLines& lines : channels_) {
    if (lines.label == label) return lines.dense.decimated ? &lines.dense : nullptr;
  }
  return nullptr;
}

void GraphChart::SetDailyBand(bool on) {
  if (dailyBand_ == on) return;
  dailyBand_ = on;
  UpdateLines();
}

// The setting alone is not enough: the range must be longer than three days, and exactly three is
// too short. As each redraw asks again, zooming in brings the readings back and zooming out
// restores the band.
bool GraphChart::DailyBandShown() const {
  return dailyBand_ && timeAxis_ != nullptr && VisibleTime().span() > kCalendarViewMinimumMs;
}

void GraphChart::UpdateBand(ChannelLines& lines, bool shown) {
  if (!shown) {
    // The series are emptied and kept for the next time. The count test skips the work when they
    // are already empty, as on each redraw without a band.
    if (lines.band != nullptr && lines.band->upperSeries()->count() > 0) {
      lines.band->upperSeries()->clear();
      lines.band->lowerSeries()->clear();
      lines.bandMean->clear();
    }
    return;
  }
  if (lines.band == nullptr) {
    lines.band = new QAreaSeries;
    // The area series is the parent of its two edges, so they are deleted along with it and only
    // the area is added to the chart.
    auto* upper = new QLineSeries(lines.band);
    auto* lower = new QLineSeries(lines.band);
    lines.band->setUpperSeries(upper);
    lines.band->setLowerSeries(lower);
    lines.band->setName(lines.label);
    QColor fill = lines.color;
    fill.setAlpha(kBandAlpha);
    lines.band->setBrush(fill);
    lines.band->setPen(Qt::NoPen);
    addSeries(lines.band);
    lines.band->attachAxis(timeAxis_);
    lines.band->attachAxis(lines.axis);
    lines.bandMean = new QLineSeries;
    lines.bandMean->setName(lines.label);
    QPen pen(lines.color);
    pen.setWidthF(kLineWidth);
    lines.bandMean->setPen(pen);
    addSeries(lines.bandMean);
    lines.bandMean->attachAxis(timeAxis_);
    lines.bandMean->attachAxis(lines.axis);
    for (QAbstractSeries* series : {static_cast<QAbstractSeries*>(lines.band), static_cast<QAbstractSeries*>(lines.bandMean)}) {
      for (QLegendMarker* marker : legend()->markers(series)) marker->setVisible(false);
    }
  }
  // A day beyond either end, so the band runs to the plot's edges; each
  // day's figures at its middle.
  const Range visible = VisibleTime();
  constexpr double kDayMs = 24 * 3600 * 1000.0;
  QList<QPointF> upper;
  QList<QPointF> lower;
  QList<QPointF> mean;
  // In a view that starts on Tuesday at 09:00, Tuesday's point lies at noon. Without Monday's
  // point to join it to, the band would begin three hours inside the plot.
  for (const DayBand& day : DailyBands(*lines.channel, Range{visible.min - kDayMs, visible.max + kDayMs})) {
    const double middle = (day.startMs + day.endMs) / 2;
    upper.append(QPointF(middle, day.max));
    lower.append(QPointF(middle, day.min));
    mean.append(QPointF(middle, day.mean));
  }
  lines.band->upperSeries()->replace(upper);
  lines.band->lowerSeries()->replace(lower);
  lines.bandMean->replace(mean);
}

void GraphChart::AddLimit(const GraphFile& file, const ChannelSeries& channel, double value, const QString& what,
                          const QColor& color) {
  auto* line = new QLineSeries;
  const QString label = QStringLiteral("%1 %2").arg(file.SeriesLabel(channel), what);
  line->setName(label);
  QPen pen(color);
  pen.setWidthF(kLimitWidth);
  pen.setStyle(Qt::DashLine);
  line->setPen(pen);
  double from = file.firstMs;
  double to = file.lastMs;
  // A file whose readings share one moment would give a line without length, so its limit runs
  // over the time range of the whole model instead.
  if (to <= from && fitTime_) {
    from = fitTime_->min;
    to = fitTime_->max;
  }
  line->replace(QList<QPointF>{QPointF(from, value), QPointF(to, value)});
  addSeries(line);
  line->attachAxis(timeAxis_);
  line->attachAxis(valueAxis(channel.quantity));
  for (QLegendMarker* marker : legend()->markers(line)) marker->setVisible(false);
  auto* box = new QGraphicsRectItem(this);
  // The text is a child of the box: it moves, hides and is deleted with it, so limitLabels_ keeps
  // only the box.
  auto* text = new QGraphicsSimpleTextItem(
      QStringLiteral("%1 %2").arg(what, ValueText(channel.quantity, value, channel.unit)), box);
  QFont small = font();
  small.setPointSize(kLimitFontSize);
  text->setFont(small);
  text->setBrush(color);
  text->setPos(kLabelPadding, 0);
  box->setRect(text->boundingRect().adjusted(0, 0, 2 * kLabelPadding, 0));
  box->setPen(Qt::NoPen);
  box->setBrush(QColor(255, 255, 255, 210));
  box->setZValue(zValue() + 10);
  limitLabels_.push_back({box, line, value});
  // The handler runs long after this call, so it holds copies of the label, value and unit rather
  // than references to the arguments.
  connect(line, &QLineSeries::hovered, this, [this, label, value, q = channel.quantity, unit = channel.unit](
                                                 const QPointF&, bool state) {
    if (state) emit pointHovered(QStringLiteral("%1  %2").arg(label, ValueText(q, value, unit)));
  });
}

void GraphChart::ConnectHover(QLineSeries* series, const QString& label, Quantity quantity, const QString& unit) {
  connect(series, &QLineSeries::hovered, this, [this, series, label, quantity, unit](const QPointF& at, bool state) {
    if (!state) return;
    // The points are read at the time of the hover, because redraws replace them. The signal's
    // position can lie between two readings, so the nearer one is reported with its own time and
    // value.
    const QPointF nearest = NearestPoint(series->points(), at.x());
    emit pointHovered(
        QStringLiteral("%1  %2  %3").arg(label, TimeText(nearest.x()), ValueText(quantity, nearest.y(), unit)));
  });
}

// Setting the range is enough to redraw: the axis signals the change and OnTimeRangeChanged()
// follows. Before a model with data is shown there is no axis and the call does nothing.
void GraphChart::SetTimeRange(double minMs, double maxMs) {
  if (timeAxis_ == nullptr) return;
  timeAxis_->setRange(minMs, maxMs);
}

void GraphChart::FitAll() {
  if (fitTime_) SetTimeRange(fitTime_->min, fitTime_->max);
  for (const Quantity q : kQuantities) {
    QValueAxis* axis = valueAxis(q);
    const std::optional<Range>& range = fitValues_[IndexOf(q)];
    if (axis == nullptr || !range) continue;
    // Out to whole ticks, so the axis starts and ends on a label.
    const double step = NiceStep(range->span(), kValueTicks);
    // With a step of 100, values from 412 to 1280 give an axis from 400 to 1300.
    axis->setRange(std::floor(range->min / step) * step, std::ceil(range->max / step) * step);
  }
}

Range GraphChart::VisibleTime() const {
  if (timeAxis_ == nullptr) return {};
  return Range{timeAxis_->min(), timeAxis_->max()};
}

std::optional<Range> GraphChart::VisibleValues(Quantity quantity) const {
  const QValueAxis* axis = valueAxis(quantity);
  if (axis == nullptr) return std::nullopt;
  return Range{axis->min(), axis->max()};
}

// Scales the chosen ranges by `factor`, below 1 to zoom in, and keeps whatever lies under
// `position` where it is. From 0 to 1000 minutes, with the pointer a quarter across and a factor
// of 0.5, the anchor is 250 and the new range 125 to 625, in which 250 is again a quarter across.
// The position is in the chart's coordinates and is clamped to the plot.
void GraphChart::ZoomAt(QPointF position, double factor, bool time, bool values) {
  const QRectF area = plotArea();
  if (timeAxis_ == nullptr || area.width() <= 0 || area.height() <= 0 || !(factor > 0)) return;
  const double across = std::clamp((position.x() - area.left()) / area.width(), 0.0, 1.0);
  const double up = std::clamp((area.bottom() - position.y()) / area.height(), 0.0, 1.0);
  if (time) {
    const Range now = VisibleTime();
    double span = now.span() * factor;
    const double widest = fitTime_ ? fitTime_->span() * kMaximumZoomOut : span;
    // Raising the upper bound to at least the minimum keeps the clamp valid when all the readings
    // lie within a few seconds. Without a fitted range the span asked for is its own upper bound.
    span = std::clamp(span, kMinimumTimeSpanMs, std::max(widest, kMinimumTimeSpanMs));
    const double anchor = now.min + across * now.span();
    SetTimeRange(anchor - across * span, anchor - across * span + span);
  }
  if (values) {
    for (const Quantity q : kQuantities) {
      QValueAxis* axis = valueAxis(q);
      if (axis == nullptr) continue;
      const double span = axis->max() - axis->min();
      const double anchor = axis->min() + up * span;
      const double newSpan = span * factor;
      axis->setRange(anchor - up * newSpan, anchor - up * newSpan + newSpan);
    }
  }
}

// The shares are fractions of the visible span: 0.1 moves the view a tenth of it later or higher.
// Each value axis shifts by a share of its own span, so the quantities move together on screen
// although their units differ.
void GraphChart::PanBy(double timeShare, double valueShare) {
  if (timeAxis_ == nullptr) return;
  if (timeShare != 0) {
    const Range now = VisibleTime();
    const double shift = now.span() * timeShare;
    SetTimeRange(now.min + shift, now.max + shift);
  }
  if (valueShare != 0) {
    for (const Quantity q : kQuantities) {
      QValueAxis* axis = valueAxis(q);
      if (axis == nullptr) continue;
      const double shift = (axis->max() - axis->min()) * valueShare;
      axis->setRange(axis->min() + shift, axis->max() + shift);
    }
  }
}

void GraphChart::PlaceLimitLabels() {
  const QRectF area = plotArea();
  for (const LimitLabel& label : limitLabels_) {
    // Mapping through the limit's own series picks the right value axis; only y is used, so the
    // time passed in does not matter.
    const qreal y = mapToPosition(QPointF(VisibleTime().min, label.value), label.line).y();
    const QRectF box = label.item->boundingRect();
    label.item->setPos(area.right() - box.width() - 2, y - box.height());
    // The label sits on top of its line, so it is hidden when there is no room above. With the
    // plot's top at 20 and a box 14 high, the line has to be at y = 34 or lower on screen.
    label.item->setVisible(y >= area.top() + box.height() && y <= area.bottom());
  }
}

void GraphChart::OnTimeRangeChanged() {
  PlaceLimitLabels();
  if (timeAxis_ == nullptr) return;
  UpdateLines();
  // Ticks at round local times, as many as the width holds labels.
  const Range visible = VisibleTime();
  // A plot 850 pixels wide gets at most 8 labels; one of 200 would get 2 and is raised to 3.
  const int most = std::max(kMinimumTimeTicks, static_cast<int>(plotArea().width() / kPixelsPerTimeLabel));
  // The axis accepts a label only if its text is new and its position lies beyond the last one, so
  // the old labels have to go before the new ones are appended.
  for (const QString& label : timeAxis_->categoriesLabels()) timeAxis_->remove(label);
  timeAxis_->setStartValue(visible.min);
  for (const TimeTick& tick : TimeTicks(visible, most)) timeAxis_->append(tick.label, tick.ms);
}

void GraphChart::OnValueRangeChanged(Quantity quantity) {
  PlaceLimitLabels();
  // The chart moves its own series with the axis, but the painted lines have to be told to
  // repaint.
  if (denseItem_ != nullptr) denseItem_->Changed();
  QValueAxis* axis = valueAxis(quantity);
  if (axis == nullptr) return;
  const double step = NiceStep(axis->max() - axis->min(), kValueTicks);
  // A pan leaves the step as it was, so interval and format are set only when they differ. A step
  // of 1 or more needs no decimals, while 0.5 gets one.
  if (axis->tickInterval() != step) axis->setTickInterval(step);
  const QString format = step >= 1 ? QStringLiteral("%.0f") : QStringLiteral("%.1f");
  if (axis->labelFormat() != format) axis->setLabelFormat(format);
}

GraphView::GraphView(GraphChart* chart, QWidget* parent) : QChartView(chart, parent), graph_(chart) {
  setRenderHint(QPainter::Antialiasing);
  setRubberBand(QChartView::RectangleRubberBand);
  setFocusPolicy(Qt::StrongFocus);
  // Without tracking, moves arrive only while a button is held, and mouseMoveEvent() could not
  // report the reading under an idle pointer.
  setMouseTracking(true);
}

void GraphView::wheelEvent(QWheelEvent* event) {
  // Finer devices send parts of a notch: a delta of 30 is 0.25 steps, and four of those zoom by
  // 0.8 in all, the same as one full notch. A purely horizontal wheel gives 0 and is passed on.
  const double steps = event->angleDelta().y() / static_cast<double>(kWheelStep);
  if (steps == 0) {
    event->ignore();
    return;
  }
  const QPointF at = mapToScene(event->position().toPoint());
  if (event->modifiers() & Qt::ShiftModifier) {
    graph_->PanBy(-steps * kWheelPanPerStep, 0);
  } else {
    const bool values = (event->modifiers() & Qt::ControlModifier) != 0;
    // ZoomAt() compares the position with the plot area, so it must be in chart coordinates, not
    // those of the widget or scene. Ctrl zooms the values alone; without it only the time is
    // zoomed.
    graph_->ZoomAt(graph_->mapFromScene(at), std::pow(kWheelZoomPerStep, steps), !values, values);
  }
  event->accept();
}

void GraphView::keyPressEvent(QKeyEvent* event) {
  const QPointF centre = graph_->plotArea().center();
  switch (event->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:
      graph_->ZoomAt(centre, kKeyZoom, true, false);
      break;
    case Qt::Key_Minus:
      // The inverse of the factor for zooming in, so plus and minus undo each other as long as
      // neither meets a limit of ZoomAt().
      graph_->ZoomAt(centre, 1 / kKeyZoom, true, false);
      break;
    case Qt::Key_Left:
      graph_->PanBy(-kKeyPan, 0);
      break;
    case Qt::Key_Right:
      graph_->PanBy(kKeyPan, 0);
      break;
    case Qt::Key_Up:
      graph_->PanBy(0, kKeyPan);
      break;
    case Qt::Key_Down:
      graph_->PanBy(0, -kKeyPan);
      break;
    case Qt::Key_Home:
      graph_->FitAll();
      break;
    default:
      QChartView::keyPressEvent(event);
      return;
  }
  event->accept();
}

void GraphView::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::MiddleButton || event->button() == Qt::RightButton) {
    // These buttons are kept from the base class, which would otherwise act on them; the left one
    // goes through to it for the rubber band.
    panning_ = true;
    panFrom_ = event->position();
    viewport()->setCursor(Qt::ClosedHandCursor);
    event->accept();
    return;
  }
  QChartView::mousePressEvent(event);
}

void GraphView::mouseMoveEvent(QMouseEvent* event) {
  if (panning_) {
    const QPointF delta = event->position() - panFrom_;
    // Moved along with the pointer, so each event scrolls by the distance since the last one only.
    // scroll() moves the visible area, hence the opposite sign in x; y is already reversed, as
    // values grow upwards. The axis ranges change, and the redraw follows from that.
    panFrom_ = event->position();
    graph_->scroll(-delta.x(), delta.y());
    event->accept();
    return;
  }
  // Not while a button is held, so a rubber band being drawn does not report readings on its way.
  // The base class still gets the event, which the hover signals of the series rely on.
  if (event->buttons() == Qt::NoButton) {
    const QString reading = graph_->ReadingNear(graph_->mapFromScene(mapToScene(event->position().toPoint())));
    if (!reading.isEmpty()) emit graph_->pointHovered(reading);
  }
  QChartView::mouseMoveEvent(event);
}

void GraphView::mouseReleaseEvent(QMouseEvent* event) {
  // The right button drags; it never zooms out as the plain chart view would.
  if (event->button() == Qt::MiddleButton || event->button() == Qt::RightButton) {
    panning_ = false;
    viewport()->unsetCursor();
    event->accept();
    return;
  }
  QChartView::mouseReleaseEvent(event);
}

// The scene owns the chart, which is deleted with it. The model must outlive this object, as
// Draw() reads the channels when thinned lines are painted.
ChartPicture::ChartPicture(const GraphModel& model, QSize size, bool dailyBand)
    : scene_(std::make_unique<QGraphicsScene>()), size_(size) {
  // A scene of its own holds the chart: an export needs no view widget,
  // scroll bars or style of one, only the items drawn into the image.
  auto* chart = new GraphChart;
  scene_->addItem(chart);
  scene_->setSceneRect(QRectF(QPointF(0, 0), size));
  chart->setGeometry(QRectF(QPointF(0, 0), size));
  // Set before Show(), when there is no axis and so nothing to redraw; the first drawing then has
  // the right form already.
  chart->SetDailyBand(dailyBand);
  chart->Show(model);
  // The layout places axes and legend when it is activated.
  chart->layout()->activate();
  chart->FitAll();
}

ChartPicture::~ChartPicture() = default;

// Renders one horizontal strip, so a tall picture can be produced in pieces without holding it
// whole. A band 200 rows high with `top` at 400 receives rows 400 to 599 of the scene.
void ChartPicture::Draw(QImage& band, int top) const {
  band.fill(Qt::white);
  QPainter painter(&band);
  painter.setRenderHint(QPainter::Antialiasing);
  // The band's rows of the scene at one to one, a whole-pixel shift: text,
  // grid and axes come out as in the whole picture.
  const QRectF target(QPointF(0, 0), QSizeF(band.size()));
  scene_->render(&painter, target, target.translated(0, top));
}

QImage RenderChart(const GraphModel& model, QSize size, bool dailyBand) {
  const ChartPicture picture(model, size, dailyBand);
  // Opaque white: the picture has no transparent part, so it needs no alpha
  // channel and the painter blends straight into its own format.
  QImage image(size, QImage::Format_RGB32);
  picture.Draw(image, 0);
  return image;
}

}  // namespace aq50::graph
