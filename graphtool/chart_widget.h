// The window's chart: a plain widget that paints the chart (chart_painter.h)
// and forwards the mouse and the keys to it. The mouse wheel zooms the time
// axis about the pointer (with Ctrl the value axes, with Shift it pans the
// time), a rubber band drawn with the left button zooms into it, the middle
// or right button drags the view, + and - zoom, the arrow keys pan, Home
// shows everything.
#pragma once

#include <QPoint>
#include <QWidget>

#include "chart_painter.h"

class QRubberBand;

namespace aq50::graph {

class ChartWidget : public QWidget {
  Q_OBJECT

 public:
  explicit ChartWidget(QWidget* parent = nullptr);

  // What is drawn, for the window and its tests to read.
  const ChartPainter& chart() const { return chart_; }

  // The model's files, shown whole. The model must outlive the widget or
  // the next Show.
  void Show(const GraphModel& model);
  void FitAll();
  // Zooms the time axis about the plot's middle (factor < 1: in).
  void ZoomTime(double factor);
  void ZoomAt(QPointF position, double factor, bool time, bool values);
  void PanBy(double timeShare, double valueShare);
  void SetTimeRange(Range visibleMs);
  void SetDailyBand(bool on);

  Range VisibleTime() const { return chart_.VisibleTime(); }
  std::optional<Range> VisibleValues(Quantity quantity) const { return chart_.VisibleValues(quantity); }

  QSize sizeHint() const override;

 signals:
  // A reading was pointed at: "Lab-1: CO2  2026/12/15 14:03:00  812 ppm".
  void pointHovered(const QString& text);
  // The visible time range changed (zoom, pan, fit, new files).
  void visibleTimeChanged();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  // Colours and font from the widget's palette and font.
  void TakeStyle();
  // Repaints, and tells when the time range moved.
  void Changed(Range timeBefore);

  ChartPainter chart_;
  QRubberBand* rubberBand_ = nullptr;
  QPoint bandFrom_;
  bool banding_ = false;
  bool panning_ = false;
  QPointF panFrom_;
};

}  // namespace aq50::graph
