/*
 * Picks the CO2 channels of a model, and draws their weekly heat maps with any painter it is
 * given. HeatMapsOf turns the model and a time range into titled maps, or into a message saying
 * why there are none; PaintHeatMaps takes exactly that pair, divides the area among the maps and
 * has PaintOne draw each. Cells and colour scale share one table of anchor colours, so they cannot
 * drift apart. Sizes are derived from the font's metrics on the painter's device, not from fixed
 * pixels.
 */
#include "heat_map_painter.h"

#include "graph_texts.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <array>
#include <cmath>

namespace aq50::graph {
namespace {

// The colour scale's anchors: ppm and colour.
struct Anchor {
  double ppm;
  QColor color;
};
// The ppm values have to rise from entry to entry: Co2Color takes the first anchor not below its
// value, and PaintOne lists the table backwards.
const std::array<Anchor, 5> kScale = {Anchor{450, QColor(0xd8, 0xf0, 0xd2)}, Anchor{800, QColor(0x8b, 0xc3, 0x4a)},
                                      Anchor{1000, QColor(0xfd, 0xd8, 0x35)}, Anchor{1500, QColor(0xfb, 0x8c, 0x00)},
                                      Anchor{2000, QColor(0xc6, 0x28, 0x28)}};
const QColor kEmptyCell(0xee, 0xee, 0xee);
const QColor kGridColor(0xff, 0xff, 0xff);
// The cells' numbers against the labels' size.
constexpr double kCellFontShare = 0.72;

QColor TextOn(const QColor& fill) { return fill.lightnessF() < 0.45 ? Qt::white : Qt::black; }

// One map into `area`: title line, hour labels, seven rows.
void PaintOne(QPainter& painter, const QRectF& area, const TitledHeatMap& titled, const QFont& font) {
  QFont bold = font;
  bold.setBold(true);
  // Measured for the painter's device, since the same font covers a different number of units on a
  // screen and on a high-resolution printer.
  const QFontMetricsF metrics(font, painter.device());
  const double line = metrics.height();
  painter.setFont(bold);
  painter.setPen(Qt::black);
  painter.drawText(QRectF(area.left(), area.top(), area.width(), line), Qt::AlignLeft | Qt::AlignVCenter,
                   GraphTexts::tr("%1  (平均 ppm, 曜日 × 時刻)").arg(titled.title));
  painter.setFont(font);

  // The widest weekday's name and room for one more character.
  double labelWidth = 0;
  for (int d = 0; d < kDaysOfWeek; ++d) labelWidth = std::max(labelWidth, metrics.horizontalAdvance(WeekdayTitle(d)));
  labelWidth += metrics.horizontalAdvance(QLatin1Char('M'));
  const double scaleWidth = metrics.horizontalAdvance(QStringLiteral("2000 ppm")) + line * 1.2;
  const double gridLeft = area.left() + labelWidth;
  // The title takes the first line, the hour labels run from 1.1 to 2.1 lines, and the grid starts
  // just below them.
  const double gridTop = area.top() + line * 2.2;
  // What the labels and the scale leave is split into hours: 660 units give cells 27.5 wide. The
  // lower limit keeps the sizes positive in a tiny area, where the drawing then runs past the
  // edge.
  const double cellWidth = std::max(1.0, (area.width() - labelWidth - scaleWidth) / kHoursOfDay);
  const double cellHeight = std::max(1.0, (area.bottom() - gridTop) / kDaysOfWeek);

  for (int h = 0; h < kHoursOfDay; h += 1) {
    // When two digits and some air do not fit a cell, only every third hour is labelled: 0, 3, 6
    // up to 21.
    if (cellWidth < metrics.horizontalAdvance(QStringLiteral("00")) * 1.2 && h % 3 != 0) continue;
    painter.drawText(QRectF(gridLeft + h * cellWidth, area.top() + line * 1.1, cellWidth, line), Qt::AlignCenter,
                     QString::number(h));
  }
  QFont cellFont = font;
  cellFont.setPointSizeF(font.pointSizeF() * kCellFontShare);
  const QFontMetricsF cellMetrics(cellFont, painter.device());
  // Decided once for the whole map with a four-digit sample, so either all cells with a mean show
  // their number or none does.
  const bool numbers = cellMetrics.horizontalAdvance(QStringLiteral("8888")) < cellWidth &&
                       cellMetrics.height() < cellHeight * 0.9;
  for (int d = 0; d < kDaysOfWeek; ++d) {
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QRectF(area.left(), gridTop + d * cellHeight, labelWidth, cellHeight), Qt::AlignCenter,
                     WeekdayTitle(d));
    painter.setFont(cellFont);
    for (int h = 0; h < kHoursOfDay; ++h) {
      const QRectF cell(gridLeft + h * cellWidth, gridTop + d * cellHeight, cellWidth, cellHeight);
      // An hour without a mean has no value here; it gets the neutral grey and no number, so it
      // cannot be taken for a low reading.
      const std::optional<double>& mean = titled.map.mean[static_cast<size_t>(d)][static_cast<size_t>(h)];
      const QColor fill = mean ? Co2Color(*mean) : kEmptyCell;
      painter.fillRect(cell, fill);
      if (mean && numbers) {
        painter.setPen(TextOn(fill));
        painter.drawText(cell, Qt::AlignCenter, QString::number(std::lround(*mean)));
      }
    }
  }
  // White rules between the cells.
  painter.setPen(QPen(kGridColor, 1));
  for (int h = 1; h < kHoursOfDay; ++h) {
    painter.drawLine(QPointF(gridLeft + h * cellWidth, gridTop), QPointF(gridLeft + h * cellWidth, gridTop + 7 * cellHeight));
  }
  for (int d = 1; d < kDaysOfWeek; ++d) {
    painter.drawLine(QPointF(gridLeft, gridTop + d * cellHeight), QPointF(gridLeft + 24 * cellWidth, gridTop + d * cellHeight));
  }
  // The scale: the anchors' colours with their ppm.
  painter.setFont(font);
  const double scaleLeft = gridLeft + kHoursOfDay * cellWidth + line * 0.6;
  // The grid's height is shared equally by the anchors; each swatch fills the middle 60 percent of
  // its step.
  const double step = 7 * cellHeight / static_cast<double>(kScale.size());
  for (size_t k = 0; k < kScale.size(); ++k) {
    // Read from the end, so the highest value stands at the top.
    const Anchor& anchor = kScale[kScale.size() - 1 - k];
    const QRectF swatch(scaleLeft, gridTop + static_cast<double>(k) * step + step * 0.2, line * 0.8, step * 0.6);
    painter.fillRect(swatch, anchor.color);
    painter.setPen(Qt::black);
    // Taking back the swatch's offset of 0.2 makes this box the full step, which centres the text
    // on the swatch.
    painter.drawText(QRectF(swatch.right() + line * 0.2, swatch.top() - step * 0.2, scaleWidth, step),
                     Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("%1").arg(anchor.ppm, 0, 'f', 0));
  }
}

}  // namespace

// Blends linearly between the two anchors around the value and holds the end colours outside the
// scale. For 900 ppm the anchors are 800 and 1000, so t = 0.5 and each colour component lies
// halfway between theirs.
QColor Co2Color(double ppm) {
  // Written as a negation so that NaN, which fails any comparison, also ends here with the first
  // colour.
  if (!(ppm > kScale.front().ppm)) return kScale.front().color;
  for (size_t k = 1; k < kScale.size(); ++k) {
    if (ppm <= kScale[k].ppm) {
      const double t = (ppm - kScale[k - 1].ppm) / (kScale[k].ppm - kScale[k - 1].ppm);
      const QColor& a = kScale[k - 1].color;
      const QColor& b = kScale[k].color;
      return QColor::fromRgbF(static_cast<float>(a.redF() + t * (b.redF() - a.redF())),
                              static_cast<float>(a.greenF() + t * (b.greenF() - a.greenF())),
                              static_cast<float>(a.blueF() + t * (b.blueF() - a.blueF())));
    }
  }
  return kScale.back().color;
}

void PaintHeatMaps(QPainter& painter, const QRectF& area, const std::vector<TitledHeatMap>& maps,
                   const QString& message, const QFont& font) {
  painter.save();
  // Cell edges fall on fractions of a pixel; smoothing would blend neighbouring cells along them.
  painter.setRenderHint(QPainter::Antialiasing, false);
  if (maps.empty()) {
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(area, Qt::AlignCenter | Qt::TextWordWrap, message);
    painter.restore();
    return;
  }
  const double gap = QFontMetricsF(font, painter.device()).height();
  // The gaps lie only between maps: a height of 500 with a gap of 20 gives two maps 240 each, the
  // second starting at 260.
  const double height = (area.height() - gap * static_cast<double>(maps.size() - 1)) / static_cast<double>(maps.size());
  for (size_t k = 0; k < maps.size(); ++k) {
    PaintOne(painter, QRectF(area.left(), area.top() + static_cast<double>(k) * (height + gap), area.width(), height),
             maps[k], font);
  }
  painter.restore();
}

// The message is written only when no maps are returned: empty for an empty model, otherwise the
// reason. A range of exactly the minimum still counts as too short.
std::vector<TitledHeatMap> HeatMapsOf(const GraphModel& model, Range visibleMs, QString* message) {
  std::vector<TitledHeatMap> maps;
  if (model.empty()) {
    if (message) *message = QString();
    return maps;
  }
  if (!(visibleMs.span() > kCalendarViewMinimumMs)) {
    if (message) *message = GraphTexts::tr("ヒートマップは 3 日より長い範囲で表示されます。");
    return maps;
  }
  for (const GraphFile& file : model.files()) {
    for (const ChannelSeries& channel : file.channels) {
      if (channel.quantity != Quantity::kCo2) continue;
      maps.push_back({file.SeriesLabel(channel), HeatMapOf(channel, visibleMs)});
    }
  }
  if (maps.empty() && message) *message = GraphTexts::tr("CO2 のチャンネルがありません。");
  return maps;
}

}  // namespace aq50::graph
