/*
 * Turns wheel, key and mouse events into zooms, pans and drags of one chart_, which holds the view
 * and does the drawing. The methods that can move the view read the visible time first, let chart_
 * change it, then hand the old range to Changed, which schedules a repaint and signals if the time
 * moved. Show and SetDailyBand go without that comparison. Mouse drags keep their state between
 * press, move and release: panning_ with panFrom_, banding_ with bandFrom_.
 */
#include "chart_widget.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRubberBand>
#include <QWheelEvent>
#include <cmath>

namespace aq50::graph {
namespace {

constexpr double kKeyZoom = 0.5;
constexpr double kKeyPan = 0.1;
constexpr double kWheelZoomPerStep = 0.8;
constexpr double kWheelPanPerStep = 0.1;
constexpr int kWheelStep = 120;  // angle delta of one notch
// A left-button drag shorter than this is a click, and zooms nowhere.
constexpr int kSmallestBand = 4;
const QSize kSizeHint(900, 520);

// Between two colours: share 0 is `from`, 1 is `to`.
QColor Blend(const QColor& from, const QColor& to, double share) {
  return QColor::fromRgbF(static_cast<float>(from.redF() + (to.redF() - from.redF()) * share),
                          static_cast<float>(from.greenF() + (to.greenF() - from.greenF()) * share),
                          static_cast<float>(from.blueF() + (to.blueF() - from.blueF()) * share));
}

}  // namespace

ChartWidget::ChartWidget(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::StrongFocus);
  // Without tracking, Qt sends moves only while a button is held, and the hover branch of
  // mouseMoveEvent would not run.
  setMouseTracking(true);
  // Qt no longer clears the background before paintEvent, so the chart has to cover the whole
  // widget itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  TakeStyle();
}

QSize ChartWidget::sizeHint() const { return kSizeHint; }

void ChartWidget::TakeStyle() {
  const QPalette& colors = palette();
  ChartColors chart;
  chart.background = colors.color(QPalette::Base);
  chart.text = colors.color(QPalette::Text);
  // Mixed from the palette, so the grid stays faint on light and dark themes: black text on white
  // gives 1 - 0.14 = 0.86 of full brightness.
  chart.grid = Blend(chart.background, chart.text, 0.14);
  chart.axis = Blend(chart.background, chart.text, 0.5);
  chart_.SetColors(chart);
  chart_.SetBaseFont(font());
  chart_.SetSize(size(), logicalDpiY());
}

void ChartWidget::Changed(Range timeBefore) {
  update();
  // A zoom or pan of the values alone leaves the time equal, so it repaints without a signal.
  if (!(chart_.VisibleTime() == timeBefore)) emit visibleTimeChanged();
}

void ChartWidget::Show(const GraphModel& model) {
  chart_.Show(model);
  update();
  // Sent even if the new files span the same time as the old ones.
  emit visibleTimeChanged();
}

void ChartWidget::FitAll() {
  const Range before = chart_.VisibleTime();
  chart_.FitAll();
  Changed(before);
}

void ChartWidget::ZoomTime(double factor) { ZoomAt(chart_.PlotArea().center(), factor, true, false); }

void ChartWidget::ZoomAt(QPointF position, double factor, bool time, bool values) {
  const Range before = chart_.VisibleTime();
  chart_.ZoomAt(position, factor, time, values);
  Changed(before);
}

void ChartWidget::PanBy(double timeShare, double valueShare) {
  const Range before = chart_.VisibleTime();
  chart_.PanBy(timeShare, valueShare);
  Changed(before);
}

void ChartWidget::SetTimeRange(Range visibleMs) {
  const Range before = chart_.VisibleTime();
  chart_.SetTimeRange(visibleMs);
  Changed(before);
}

void ChartWidget::SetDailyBand(bool on) {
  chart_.SetDailyBand(on);
  update();
}

void ChartWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  chart_.Paint(painter);
}

void ChartWidget::resizeEvent(QResizeEvent* event) {
  // Qt follows a resize with a paint event, so update() is not needed here.
  chart_.SetSize(size(), logicalDpiY());
  QWidget::resizeEvent(event);
}

void ChartWidget::changeEvent(QEvent* event) {
  if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange) {
    TakeStyle();
    update();
  }
  QWidget::changeEvent(event);
}

void ChartWidget::wheelEvent(QWheelEvent* event) {
  // Fractions count: a delta of 30 is a quarter step, which zooms by 0.8^0.25, about 0.95.
  const double steps = event->angleDelta().y() / static_cast<double>(kWheelStep);
  if (steps == 0) {
    event->ignore();
    return;
  }
  if (event->modifiers() & Qt::ShiftModifier) {
    // Shift is tested before Ctrl, so it wins when both are held. The minus makes a positive delta
    // go to earlier times, a tenth of the span per notch.
    PanBy(-steps * kWheelPanPerStep, 0);
  } else {
    const bool values = (event->modifiers() & Qt::ControlModifier) != 0;
    // Powers make opposite turns cancel: one step is 0.8, one back 1 / 0.8 = 1.25.
    ZoomAt(event->position(), std::pow(kWheelZoomPerStep, steps), !values, values);
  }
  event->accept();
}

void ChartWidget::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:
      ZoomTime(kKeyZoom);
      break;
    case Qt::Key_Minus:
      // The reciprocal, 2, undoes one press of plus.
      ZoomTime(1 / kKeyZoom);
      break;
    case Qt::Key_Left:
      PanBy(-kKeyPan, 0);
      break;
    case Qt::Key_Right:
      PanBy(kKeyPan, 0);
      break;
    case Qt::Key_Up:
      PanBy(0, kKeyPan);
      break;
    case Qt::Key_Down:
      PanBy(0, -kKeyPan);
      break;
    case Qt::Key_Home:
      FitAll();
      break;
    default:
      QWidget::keyPressEvent(event);
      return;
  }
  event->accept();
}

void ChartWidget::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::MiddleButton || event->button() == Qt::RightButton) {
    panning_ = true;
    panFrom_ = event->position();
    setCursor(Qt::ClosedHandCursor);
    event->accept();
    return;
  }
  if (event->button() == Qt::LeftButton && chart_.PlotArea().contains(event->position())) {
    banding_ = true;
    bandFrom_ = event->position().toPoint();
    if (rubberBand_ == nullptr) rubberBand_ = new QRubberBand(QRubberBand::Rectangle, this);
    // The band is reused between drags, so its last rectangle is cleared before it shows again.
    rubberBand_->setGeometry(QRect(bandFrom_, QSize()));
    rubberBand_->show();
    event->accept();
    return;
  }
  QWidget::mousePressEvent(event);
}

void ChartWidget::mouseMoveEvent(QMouseEvent* event) {
  if (panning_) {
    const QPointF delta = event->position() - panFrom_;
    // The start moves along with each event, because DragBy takes the step since the last one: x
    // at 100, 110, 125 drags by 10, then 15.
    panFrom_ = event->position();
    const Range before = chart_.VisibleTime();
    chart_.DragBy(delta);
    Changed(before);
    event->accept();
    return;
  }
  if (banding_) {
    // Normalized, so that a drag up or to the left gives a proper rectangle too.
    rubberBand_->setGeometry(QRect(bandFrom_, event->position().toPoint()).normalized());
    event->accept();
    return;
  }
  if (event->buttons() == Qt::NoButton) {
    const QString reading = chart_.ReadingNear(event->position());
    if (!reading.isEmpty()) emit pointHovered(reading);
  }
  QWidget::mouseMoveEvent(event);
}

void ChartWidget::mouseReleaseEvent(QMouseEvent* event) {
  // The right button drags; it never zooms out.
  if (event->button() == Qt::MiddleButton || event->button() == Qt::RightButton) {
    panning_ = false;
    unsetCursor();
    event->accept();
    return;
  }
  if (event->button() == Qt::LeftButton && banding_) {
    banding_ = false;
    rubberBand_->hide();
    const QRect band = QRect(bandFrom_, event->position().toPoint()).normalized();
    // Both sides must reach the minimum: 200 by 3 pixels zooms nowhere. QRect counts both corner
    // pixels, so a drag from x 10 to 13 is 4 wide.
    if (band.width() >= kSmallestBand && band.height() >= kSmallestBand) {
      const Range before = chart_.VisibleTime();
      chart_.ZoomInto(band);
      Changed(before);
    }
    event->accept();
    return;
  }
  QWidget::mouseReleaseEvent(event);
}

}  // namespace aq50::graph
