#include "chart_painter.h"

#include <QDateTime>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>
#include <cmath>

namespace aq50::graph {
namespace {

constexpr double kMinimumTimeSpanMs = 60 * 1000.0;
// Zooming out stops at this many times the span that shows everything.
constexpr double kMaximumZoomOut = 10.0;
constexpr int kValueTicks = 8;
// Room a value label takes, against a line's height.
constexpr double kValueLabelRoom = 2.0;
// A value axis never gets more ticks than this, whatever its range.
constexpr int kMostValueTicks = 100;
constexpr double kPixelsPerTimeLabel = 100.0;
constexpr int kMinimumTimeTicks = 3;
// Room a time label takes, against the width of a date.
constexpr double kTimeLabelRoom = 1.5;
constexpr double kLineWidth = 1.6;
// Lines drawn per pixel column are dense: a hairline draws them many times faster.
constexpr double kDenseLineWidth = 1.0;
constexpr double kLimitWidth = 1.2;
constexpr double kDotRadius = 2.5;
constexpr double kAxisFontPoints = 9;
constexpr double kTitleFontPoints = 11;
constexpr double kLimitFontPoints = 8;
constexpr double kMargin = 6;
constexpr double kSpacing = 6;
constexpr double kTickLength = 4;
constexpr double kLabelPadding = 2;
constexpr double kLegendGap = 14;  // between two legend entries
constexpr double kLegendRowShare = 1.3;  // of a line's height
// The daily band's fill: the channel's colour, mostly transparent.
constexpr int kBandAlpha = 70;
constexpr int kLimitBoxAlpha = 210;
// How near the pointer must be to a reading, in pixels.
constexpr double kHoverPixels = 6;
constexpr double kDayMs = 24 * 3600 * 1000.0;
// A background darker than this is dark; lines on it are drawn this much lighter.
constexpr double kDarkBackground = 0.5;
constexpr int kLighterOnDark = 190;

// Dark red, blue and green; a second, third ... file gets lighter or darker
// shades of the same, so a quantity keeps its colour.
const std::array<QColor, kQuantityCount> kBaseColors = {QColor(0x9b, 0x1b, 0x1b), QColor(0x1f, 0x4e, 0xb4),
                                                        QColor(0x1e, 0x7d, 0x32)};
// The shade of the file at each position (repeating): QColor::lighter with
// a factor above 100, QColor::darker(200 - factor) below it.
constexpr std::array<int, 4> kShades = {100, 160, 60, 210};

size_t IndexOf(Quantity quantity) { return static_cast<size_t>(quantity); }

QString ValueText(Quantity quantity, double value, const QString& unit) {
  return QStringLiteral("%1 %2").arg(QString::number(value, 'f', quantity == Quantity::kCo2 ? 0 : 1), unit);
}

QString TimeText(double ms) {
  return QDateTime::fromMSecsSinceEpoch(ShownMs(ms)).toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
}

bool Usable(const Range& range) { return std::isfinite(range.min) && std::isfinite(range.max) && range.span() > 0; }

}  // namespace

ChartPainter::ChartPainter() { Update(); }

QColor ChartPainter::LineColor(Quantity quantity, size_t fileIndex) {
  const QColor base = kBaseColors[IndexOf(quantity)];
  const size_t shade = fileIndex % kShades.size();
  if (shade == 0) return base;
  const int factor = kShades[shade];
  return factor > 100 ? base.lighter(factor) : base.darker(200 - factor);
}

void ChartPainter::Show(const GraphModel& model) {
  model_ = &model;
  channels_.clear();
  limits_.clear();
  axes_ = {};
  fitTime_ = model.TimeRange();
  if (model.empty()) {
    title_ = tr("データファイルを開いてください (ファイル → 開く...)");
    time_ = {};
    Update();
    return;
  }
  QStringList loggers;
  for (const GraphFile& file : model.files()) {
    if (!loggers.contains(file.loggerName)) loggers << file.loggerName;
  }
  title_ = loggers.join(QStringLiteral(", "));
  if (fitTime_ && model.files().size() == 1) {
    const GraphFile& only = model.files().front();
    title_ += tr("    %1 – %2  (%3 件)")
                  .arg(QDateTime::fromMSecsSinceEpoch(ShownMs(only.firstMs)).toString("yyyy/MM/dd HH:mm"),
                       QDateTime::fromMSecsSinceEpoch(ShownMs(only.lastMs)).toString("yyyy/MM/dd HH:mm"))
                  .arg(only.channels.front().recordCount);
  }
  for (const Quantity q : kQuantities) {
    Axis& axis = axes_[IndexOf(q)];
    const std::optional<Range> range = model.ValueRange(q);
    axis.shown = model.Has(q) && range.has_value();
    if (!axis.shown) continue;
    axis.title = model.AxisTitle(q);
    // Out to whole ticks, so the axis starts and ends on a label.
    const double step = NiceStep(range->span(), kValueTicks);
    axis.fit = step > 0 ? Range{std::floor(range->min / step) * step, std::ceil(range->max / step) * step} : *range;
  }
  for (size_t k = 0; k < model.files().size(); ++k) {
    const GraphFile& file = model.files()[k];
    for (const ChannelSeries& channel : file.channels) {
      Channel drawn;
      drawn.series = &channel;
      drawn.label = file.SeriesLabel(channel);
      drawn.color = LineColor(channel.quantity, k);
      channels_.push_back(std::move(drawn));
      const auto addLimit = [&](double value, const QString& what) {
        Limit limit;
        limit.label = QStringLiteral("%1 %2").arg(file.SeriesLabel(channel), what);
        limit.text = QStringLiteral("%1 %2").arg(what, ValueText(channel.quantity, value, channel.unit));
        limit.quantity = channel.quantity;
        limit.unit = channel.unit;
        limit.value = value;
        limit.time = Range{file.firstMs, file.lastMs};
        if (limit.time.max <= limit.time.min && fitTime_) limit.time = *fitTime_;
        limit.color = channels_.back().color;
        limits_.push_back(limit);
      };
      if (channel.upperLimit) addLimit(*channel.upperLimit, tr("上限"));
      if (channel.lowerLimit) addLimit(*channel.lowerLimit, tr("下限"));
    }
  }
  FitAll();
}

void ChartPainter::SetSize(QSizeF size, double dpi) {
  size_ = size;
  dpi_ = dpi > 0 ? dpi : 96;
  Update();
}

void ChartPainter::SetColors(const ChartColors& colors) { colors_ = colors; }

QColor ChartPainter::OnBackground(const QColor& color) const {
  // The dark red, blue and green read on a light background; on a dark one
  // their lighter shades do.
  return colors_.background.lightnessF() < kDarkBackground ? color.lighter(kLighterOnDark) : color;
}

void ChartPainter::SetBaseFont(const QFont& font) {
  baseFont_ = font;
  Update();
}

QFont ChartPainter::Font(double points, bool bold) const {
  QFont font = baseFont_;
  font.setPixelSize(std::max(1, static_cast<int>(std::lround(points * dpi_ / 72.0))));
  font.setBold(bold);
  return font;
}

void ChartPainter::FitAll() {
  if (fitTime_) time_ = *fitTime_;
  for (Axis& axis : axes_) {
    if (axis.shown) axis.range = axis.fit;
  }
  Update();
}

std::optional<Range> ChartPainter::VisibleValues(Quantity quantity) const {
  const Axis& axis = axes_[IndexOf(quantity)];
  if (!axis.shown) return std::nullopt;
  return axis.range;
}

void ChartPainter::SetTimeRange(Range visibleMs) {
  if (!fitTime_ || !Usable(visibleMs)) return;
  time_ = visibleMs;
  Update();
}

void ChartPainter::ZoomAt(QPointF position, double factor, bool time, bool values) {
  if (!fitTime_ || plot_.width() <= 0 || plot_.height() <= 0 || !(factor > 0)) return;
  const double across = std::clamp((position.x() - plot_.left()) / plot_.width(), 0.0, 1.0);
  const double up = std::clamp((plot_.bottom() - position.y()) / plot_.height(), 0.0, 1.0);
  if (time) {
    double span = time_.span() * factor;
    const double widest = fitTime_->span() * kMaximumZoomOut;
    span = std::clamp(span, kMinimumTimeSpanMs, std::max(widest, kMinimumTimeSpanMs));
    const double anchor = time_.min + across * time_.span();
    time_ = Range{anchor - across * span, anchor - across * span + span};
  }
  if (values) {
    for (Axis& axis : axes_) {
      if (!axis.shown) continue;
      const double span = axis.range.span();
      const double anchor = axis.range.min + up * span;
      const double newSpan = span * factor;
      const Range zoomed{anchor - up * newSpan, anchor - up * newSpan + newSpan};
      if (Usable(zoomed)) axis.range = zoomed;
    }
  }
  Update();
}

void ChartPainter::ZoomInto(const QRectF& rectangle) {
  const QRectF r = rectangle.normalized().intersected(plot_);
  if (!fitTime_ || r.width() < 1 || r.height() < 1 || plot_.width() <= 0 || plot_.height() <= 0) return;
  const double from = time_.min + (r.left() - plot_.left()) / plot_.width() * time_.span();
  const double to = time_.min + (r.right() - plot_.left()) / plot_.width() * time_.span();
  const double middle = (from + to) / 2;
  const double span = std::max(to - from, kMinimumTimeSpanMs);
  time_ = Range{middle - span / 2, middle + span / 2};
  const double low = (plot_.bottom() - r.bottom()) / plot_.height();
  const double high = (plot_.bottom() - r.top()) / plot_.height();
  for (Axis& axis : axes_) {
    if (!axis.shown) continue;
    const Range zoomed{axis.range.min + low * axis.range.span(), axis.range.min + high * axis.range.span()};
    if (Usable(zoomed)) axis.range = zoomed;
  }
  Update();
}

void ChartPainter::PanBy(double timeShare, double valueShare) {
  if (!fitTime_) return;
  const double shift = time_.span() * timeShare;
  time_ = Range{time_.min + shift, time_.max + shift};
  if (valueShare != 0) {
    for (Axis& axis : axes_) {
      if (!axis.shown) continue;
      const double by = axis.range.span() * valueShare;
      axis.range = Range{axis.range.min + by, axis.range.max + by};
    }
  }
  Update();
}

void ChartPainter::DragBy(QPointF pixels) {
  if (plot_.width() <= 0 || plot_.height() <= 0) return;
  PanBy(-pixels.x() / plot_.width(), pixels.y() / plot_.height());
}

void ChartPainter::SetDailyBand(bool on) {
  if (dailyBand_ == on) return;
  dailyBand_ = on;
  Update();
}

bool ChartPainter::DailyBandShown() const {
  return dailyBand_ && fitTime_.has_value() && time_.span() > kCalendarViewMinimumMs;
}

QPointF ChartPainter::PositionOf(double ms, double value, Quantity quantity) const {
  const Axis& axis = axes_[IndexOf(quantity)];
  const double x = time_.span() > 0 ? plot_.left() + (ms - time_.min) * plot_.width() / time_.span() : plot_.left();
  const double y = axis.shown && axis.range.span() > 0
                       ? plot_.bottom() - (value - axis.range.min) * plot_.height() / axis.range.span()
                       : plot_.bottom();
  return {x, y};
}

QStringList ChartPainter::LegendEntries() const {
  QStringList entries;
  for (const Channel& channel : channels_) entries << channel.label;
  return entries;
}

QString ChartPainter::AxisTitle(Quantity quantity) const { return axes_[IndexOf(quantity)].title; }

QStringList ChartPainter::Texts() const {
  QStringList texts{title_};
  for (const Axis& axis : axes_) {
    if (!axis.shown) continue;
    texts << axis.title;
    for (const auto& tick : axis.ticks) texts << tick.second;
  }
  for (const TimeTick& tick : timeTicks_) texts << tick.label;
  texts << LegendEntries();
  for (const Limit& limit : limits_) texts << limit.text;
  return texts;
}

const DrawnChannel* ChartPainter::Drawing(const QString& label) const {
  for (const Channel& channel : channels_) {
    if (channel.label == label) return &channel.drawn;
  }
  return nullptr;
}

const std::vector<DayBand>* ChartPainter::Bands(const QString& label) const {
  for (const Channel& channel : channels_) {
    if (channel.label == label) return &channel.bands;
  }
  return nullptr;
}

QColor ChartPainter::ColorOf(const QString& label) const {
  for (const Channel& channel : channels_) {
    if (channel.label == label) return channel.color;
  }
  return {};
}

QString ChartPainter::ReadingNear(QPointF position) const {
  if (!plot_.contains(position) || !(time_.span() > 0)) return {};
  const double msPerPixel = time_.span() / plot_.width();
  const double at = time_.min + (position.x() - plot_.left()) * msPerPixel;
  const double reach = kHoverPixels * msPerPixel;
  QString best;
  double bestDistance = kHoverPixels;
  for (const Channel& channel : channels_) {
    const Axis& axis = axes_[IndexOf(channel.series->quantity)];
    if (!axis.shown || !(axis.range.span() > 0)) continue;
    // The readings near the pointer's column, and the one nearest to it.
    for (const Run& run : channel.series->runs) {
      const auto [first, end] = run.IndicesIn(at - reach, at + reach);
      for (size_t i = first; i < end; ++i) {
        const QPointF p = PositionOf(run.TimeAt(i), run.ValueAt(i), channel.series->quantity);
        const double distance = std::hypot(p.x() - position.x(), p.y() - position.y());
        if (distance < bestDistance) {
          bestDistance = distance;
          best = QStringLiteral("%1  %2  %3")
                     .arg(channel.label, TimeText(run.TimeAt(i)),
                          ValueText(channel.series->quantity, run.ValueAt(i), channel.series->unit));
        }
      }
    }
  }
  if (!best.isEmpty()) return best;
  for (const Limit& limit : limits_) {
    if (at < limit.time.min - reach || at > limit.time.max + reach) continue;
    const double y = PositionOf(at, limit.value, limit.quantity).y();
    if (std::abs(y - position.y()) < kHoverPixels) {
      return QStringLiteral("%1  %2").arg(limit.label, ValueText(limit.quantity, limit.value, limit.unit));
    }
  }
  return {};
}

void ChartPainter::Update() {
  LayOut();
  // Ticks at round local times, as many as the width holds labels.
  timeTicks_.clear();
  if (fitTime_ && Usable(time_)) {
    // A label's width and room between two, at least kPixelsPerTimeLabel.
    const QFontMetricsF metrics(Font(kAxisFontPoints));
    const double perLabel =
        std::max(kPixelsPerTimeLabel, metrics.horizontalAdvance(QStringLiteral("0000/00/00")) * kTimeLabelRoom);
    const int most = std::max(kMinimumTimeTicks, static_cast<int>(plot_.width() / perLabel));
    timeTicks_ = TimeTicks(time_, most);
  }
  UpdateDrawings();
}

void ChartPainter::UpdateTicks(double plotHeight, double labelHeight) {
  // As many ticks as the height holds labels, up to kValueTicks.
  const int most = std::clamp(static_cast<int>(plotHeight / (labelHeight * kValueLabelRoom)), 1, kValueTicks);
  for (Axis& axis : axes_) {
    axis.ticks.clear();
    if (!axis.shown || !Usable(axis.range)) continue;
    const double step = NiceStep(axis.range.span(), most);
    if (!(step > 0) || axis.range.span() / step > kMostValueTicks) continue;
    const int decimals = step >= 1 ? 0 : 1;
    for (double k = std::ceil(axis.range.min / step - 1e-9); k * step <= axis.range.max + step * 1e-9; k += 1) {
      const double value = k * step;
      axis.ticks.emplace_back(value, QString::number(std::abs(value) < step * 1e-9 ? 0.0 : value, 'f', decimals));
    }
  }
}

void ChartPainter::LayOut() {
  const QFontMetricsF axisMetrics(Font(kAxisFontPoints));
  const QFontMetricsF titleMetrics(Font(kTitleFontPoints, true));
  const QFontMetricsF axisTitleMetrics(Font(kAxisFontPoints, true));
  double top = kMargin;
  if (!title_.isEmpty()) top += titleMetrics.height() + kSpacing;
  // The legend's rows under the plot, as many as its entries need.
  double bottom = size_.height() - kMargin;
  if (!channels_.empty()) {
    const double marker = axisMetrics.height() * 0.8;
    double x = 0;
    int rows = 1;
    const double room = size_.width() - 2 * kMargin;
    for (const Channel& channel : channels_) {
      const double width = marker + kSpacing + axisMetrics.horizontalAdvance(channel.label);
      if (x > 0 && x + width > room) {
        ++rows;
        x = 0;
      }
      x += width + kLegendGap;
    }
    const double legendHeight = rows * axisMetrics.height() * kLegendRowShare;
    legendTop_ = bottom - legendHeight;
    bottom = legendTop_ - kSpacing;
  } else {
    legendTop_ = bottom;
  }
  if (fitTime_) bottom -= kTickLength + kLabelPadding + axisMetrics.height();
  UpdateTicks(bottom - top, axisMetrics.height());
  // The value axes: labels, tick marks and the title turned on its side.
  const auto columnWidth = [&](const Axis& axis) {
    double labels = 0;
    for (const auto& tick : axis.ticks) labels = std::max(labels, axisMetrics.horizontalAdvance(tick.second));
    return axisTitleMetrics.height() + kSpacing + labels + kTickLength + kLabelPadding;
  };
  // Half a time label beyond the plot's ends, so the first and last fit.
  const double halfLabel = axisMetrics.horizontalAdvance(QStringLiteral("00/00 00:00")) / 2;
  double left = kMargin;
  Axis& co2 = axes_[IndexOf(Quantity::kCo2)];
  if (co2.shown) {
    co2.width = columnWidth(co2);
    co2.left = left;
    left += co2.width;
  } else {
    left += halfLabel;
  }
  double right = size_.width() - kMargin;
  double rightColumns = 0;
  for (const Quantity q : {Quantity::kTemperature, Quantity::kHumidity}) {
    Axis& axis = axes_[IndexOf(q)];
    if (!axis.shown) continue;
    axis.width = columnWidth(axis);
    rightColumns += axis.width;
  }
  if (rightColumns == 0) rightColumns = halfLabel;
  right -= rightColumns;
  // The first right axis next to the plot, the next beyond it.
  double column = right;
  for (const Quantity q : {Quantity::kTemperature, Quantity::kHumidity}) {
    Axis& axis = axes_[IndexOf(q)];
    if (!axis.shown) continue;
    axis.left = column;
    column += axis.width;
  }
  plot_ = QRectF(QPointF(left, top), QPointF(std::max(left + 1, right), std::max(top + 1, bottom)));
}

void ChartPainter::UpdateDrawings() {
  const int columns = std::max(1, static_cast<int>(plot_.width()));
  const bool band = DailyBandShown();
  for (Channel& channel : channels_) {
    channel.bands.clear();
    channel.drawn = {};
    if (!fitTime_ || !Usable(time_)) continue;
    if (band) {
      // A day beyond either end, so the band runs to the plot's edges.
      channel.bands = DailyBands(*channel.series, Range{time_.min - kDayMs, time_.max + kDayMs});
    } else {
      channel.drawn = DrawChannel(*channel.series, time_, columns);
    }
  }
}

void ChartPainter::Paint(QPainter& painter) const {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setRenderHint(QPainter::TextAntialiasing, true);
  painter.fillRect(QRectF(QPointF(0, 0), size_), colors_.background);

  // The grid: at the time ticks and the first value axis's ticks.
  QPen grid(colors_.grid, 1);
  grid.setCosmetic(true);
  painter.setPen(grid);
  if (fitTime_) {
    for (const TimeTick& tick : timeTicks_) {
      const double x = PositionOf(tick.ms, 0, Quantity::kCo2).x();
      if (x >= plot_.left() && x <= plot_.right()) painter.drawLine(QPointF(x, plot_.top()), QPointF(x, plot_.bottom()));
    }
    for (const Quantity q : kQuantities) {
      const Axis& axis = axes_[IndexOf(q)];
      if (!axis.shown) continue;
      for (const auto& tick : axis.ticks) {
        const double y = PositionOf(0, tick.first, q).y();
        painter.drawLine(QPointF(plot_.left(), y), QPointF(plot_.right(), y));
      }
      break;
    }
  }
  PaintSeries(painter);
  PaintAxes(painter);
  PaintLegend(painter);

  if (!title_.isEmpty()) {
    painter.setFont(Font(kTitleFontPoints, true));
    painter.setPen(colors_.text);
    const QFontMetricsF metrics(painter.font());
    // Cut short with an ellipsis where the chart is narrower than the title.
    const double room = size_.width() - 2 * kMargin;
    painter.drawText(QRectF(kMargin, kMargin, room, metrics.height()), Qt::AlignCenter,
                     metrics.elidedText(title_, Qt::ElideRight, room));
  }
  painter.restore();
}

void ChartPainter::PaintSeries(QPainter& painter) const {
  if (!fitTime_ || !Usable(time_)) return;
  painter.save();
  painter.setClipRect(plot_);
  const bool band = DailyBandShown();
  QPolygonF polygon;
  for (const Channel& channel : channels_) {
    const Quantity q = channel.series->quantity;
    if (!axes_[IndexOf(q)].shown) continue;
    if (band) {
      if (channel.bands.empty()) continue;
      // Each day's figures at its middle: the band from lowest to highest,
      // the mean as the line.
      polygon.clear();
      for (const DayBand& day : channel.bands) polygon << PositionOf((day.startMs + day.endMs) / 2, day.max, q);
      for (auto it = channel.bands.rbegin(); it != channel.bands.rend(); ++it) {
        polygon << PositionOf((it->startMs + it->endMs) / 2, it->min, q);
      }
      QColor fill = OnBackground(channel.color);
      fill.setAlpha(kBandAlpha);
      painter.setPen(Qt::NoPen);
      painter.setBrush(fill);
      painter.drawPolygon(polygon);
      painter.setBrush(Qt::NoBrush);
      polygon.clear();
      for (const DayBand& day : channel.bands) polygon << PositionOf((day.startMs + day.endMs) / 2, day.mean, q);
      QPen pen(OnBackground(channel.color), kLineWidth);
      painter.setPen(pen);
      if (polygon.size() > 1) {
        painter.drawPolyline(polygon);
      } else {
        painter.setBrush(OnBackground(channel.color));
        painter.drawEllipse(polygon.front(), kDotRadius, kDotRadius);
        painter.setBrush(Qt::NoBrush);
      }
      continue;
    }
    const DrawnChannel& drawn = channel.drawn;
    QPen pen(OnBackground(channel.color), drawn.decimated ? kDenseLineWidth : kLineWidth);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    for (const QList<QPointF>& line : drawn.lines) {
      polygon.resize(line.size());
      for (qsizetype i = 0; i < line.size(); ++i) polygon[i] = PositionOf(line[i].x(), line[i].y(), q);
      painter.drawPolyline(polygon);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(OnBackground(channel.color));
    for (const QPointF& dot : drawn.dots) painter.drawEllipse(PositionOf(dot.x(), dot.y(), q), kDotRadius, kDotRadius);
    painter.setBrush(Qt::NoBrush);
  }
  // The warning limits, dashed, across their file's time.
  for (const Limit& limit : limits_) {
    if (!axes_[IndexOf(limit.quantity)].shown) continue;
    QPen pen(OnBackground(limit.color), kLimitWidth);
    pen.setStyle(Qt::DashLine);
    painter.setPen(pen);
    const QPointF from = PositionOf(limit.time.min, limit.value, limit.quantity);
    const QPointF to = PositionOf(limit.time.max, limit.value, limit.quantity);
    painter.drawLine(QPointF(std::max(from.x(), plot_.left() - 1), from.y()),
                     QPointF(std::min(to.x(), plot_.right() + 1), to.y()));
  }
  painter.restore();

  // "上限 1500 ppm" at the plot's right end, on a light box.
  const QFont small = Font(kLimitFontPoints);
  const QFontMetricsF metrics(small);
  painter.setFont(small);
  for (const Limit& limit : limits_) {
    if (!axes_[IndexOf(limit.quantity)].shown) continue;
    const double y = PositionOf(time_.min, limit.value, limit.quantity).y();
    const QSizeF box(metrics.horizontalAdvance(limit.text) + 2 * kLabelPadding, metrics.height());
    if (y < plot_.top() + box.height() || y > plot_.bottom()) continue;
    const QRectF rect(QPointF(plot_.right() - box.width() - 2, y - box.height()), box);
    QColor fill = colors_.background;
    fill.setAlpha(kLimitBoxAlpha);
    painter.fillRect(rect, fill);
    painter.setPen(OnBackground(limit.color));
    painter.drawText(rect, Qt::AlignCenter, limit.text);
  }
}

void ChartPainter::PaintAxes(QPainter& painter) const {
  if (!fitTime_) return;
  const QFont font = Font(kAxisFontPoints);
  const QFont titleFont = Font(kAxisFontPoints, true);
  const QFontMetricsF metrics(font);
  const QFontMetricsF titleMetrics(titleFont);
  painter.setFont(font);

  // The time axis along the plot's bottom.
  QPen line(colors_.axis, 1);
  line.setCosmetic(true);
  painter.setPen(line);
  painter.drawLine(plot_.bottomLeft(), plot_.bottomRight());
  for (const TimeTick& tick : timeTicks_) {
    const double x = PositionOf(tick.ms, 0, Quantity::kCo2).x();
    if (x < plot_.left() - 0.5 || x > plot_.right() + 0.5) continue;
    painter.setPen(line);
    painter.drawLine(QPointF(x, plot_.bottom()), QPointF(x, plot_.bottom() + kTickLength));
    const double width = metrics.horizontalAdvance(tick.label);
    painter.setPen(colors_.text);
    painter.drawText(QRectF(x - width / 2 - 1, plot_.bottom() + kTickLength + kLabelPadding, width + 2, metrics.height()),
                     Qt::AlignCenter, tick.label);
  }

  // The value axes, each in its quantity's colour.
  for (const Quantity q : kQuantities) {
    const Axis& axis = axes_[IndexOf(q)];
    if (!axis.shown) continue;
    const QColor color = OnBackground(kBaseColors[IndexOf(q)]);
    const bool onLeft = AxisOnLeft(q);
    const double x = onLeft ? plot_.left() : axis.left;
    QPen pen(color, 1);
    pen.setCosmetic(true);
    painter.setPen(pen);
    painter.drawLine(QPointF(x, plot_.top()), QPointF(x, plot_.bottom()));
    painter.setFont(font);
    for (const auto& [value, label] : axis.ticks) {
      const double y = PositionOf(0, value, q).y();
      painter.drawLine(QPointF(x, y), QPointF(onLeft ? x - kTickLength : x + kTickLength, y));
      const double width = metrics.horizontalAdvance(label) + 1;
      const QRectF rect = onLeft ? QRectF(x - kTickLength - kLabelPadding - width, y - metrics.height() / 2, width,
                                          metrics.height())
                                 : QRectF(x + kTickLength + kLabelPadding, y - metrics.height() / 2, width,
                                          metrics.height());
      painter.drawText(rect, (onLeft ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, label);
    }
    // The title along the axis: read from below on the left, from above on the right.
    painter.setFont(titleFont);
    painter.save();
    const double titleX = onLeft ? axis.left + titleMetrics.height() / 2 : axis.left + axis.width - titleMetrics.height() / 2;
    painter.translate(titleX, plot_.center().y());
    painter.rotate(onLeft ? -90 : 90);
    painter.drawText(QRectF(-plot_.height() / 2, -titleMetrics.height() / 2, plot_.height(), titleMetrics.height()),
                     Qt::AlignCenter, titleMetrics.elidedText(axis.title, Qt::ElideRight, plot_.height()));
    painter.restore();
  }
}

void ChartPainter::PaintLegend(QPainter& painter) const {
  if (channels_.empty()) return;
  const QFont font = Font(kAxisFontPoints);
  const QFontMetricsF metrics(font);
  painter.setFont(font);
  const double marker = metrics.height() * 0.8;
  const double rowHeight = metrics.height() * kLegendRowShare;
  const double room = size_.width() - 2 * kMargin;
  // Entries in rows, each row centred.
  std::vector<std::vector<std::pair<const Channel*, double>>> rows(1);
  std::vector<double> widths(1, 0);
  for (const Channel& channel : channels_) {
    const double width = marker + kSpacing + metrics.horizontalAdvance(channel.label);
    if (widths.back() > 0 && widths.back() + width > room) {
      rows.emplace_back();
      widths.push_back(0);
    }
    if (widths.back() > 0) widths.back() += kLegendGap;
    rows.back().emplace_back(&channel, width);
    widths.back() += width;
  }
  double y = legendTop_;
  for (size_t r = 0; r < rows.size(); ++r) {
    double x = kMargin + (room - widths[r]) / 2;
    for (const auto& [channel, width] : rows[r]) {
      const QRectF box(x, y + (rowHeight - marker) / 2, marker, marker);
      painter.fillRect(box, OnBackground(channel->color));
      painter.setPen(colors_.text);
      painter.drawText(QRectF(x + marker + kSpacing, y, width - marker - kSpacing + 1, rowHeight),
                       Qt::AlignLeft | Qt::AlignVCenter, channel->label);
      x += width + kLegendGap;
    }
    y += rowHeight;
  }
}

ChartPicture::ChartPicture(const GraphModel& model, QSize size, bool dailyBand) : size_(size) {
  chart_.SetSize(size);
  chart_.SetDailyBand(dailyBand);
  chart_.Show(model);
}

void ChartPicture::Draw(QImage& band, int top) const {
  QPainter painter(&band);
  // The band's rows of the picture at one to one, a whole-pixel shift: text,
  // grid and axes come out as in the whole picture.
  painter.setClipRect(QRect(QPoint(0, 0), band.size()));
  painter.translate(0, -top);
  chart_.Paint(painter);
}

QImage RenderChart(const GraphModel& model, QSize size, bool dailyBand) {
  const ChartPicture picture(model, size, dailyBand);
  // Opaque: the picture has no transparent part, so it needs no alpha
  // channel and the painter blends straight into its own format.
  QImage image(size, QImage::Format_RGB32);
  picture.Draw(image, 0);
  return image;
}

}  // namespace aq50::graph
