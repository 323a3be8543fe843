#include "heat_map_view.h"

#include <QPainter>
#include <QWidget>

namespace aq50::graph {
namespace {

constexpr int kMinimumPanelWidth = 420;
constexpr int kMinimumPanelHeight = 260;

}  // namespace

class HeatMapPanel::Canvas : public QWidget {
 public:
  explicit Canvas(HeatMapPanel* panel) : QWidget(panel), panel_(panel) {
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
  }

  // The size it asks for; on a small screen (or at a large scale factor) it
  // gives way down to half of it rather than push the window off the screen.
  QSize sizeHint() const override {
    return {kMinimumPanelWidth, kMinimumPanelHeight};
  }
  QSize minimumSizeHint() const override { return sizeHint() / 2; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const double margin = fontMetrics().height() * 0.5;
    PaintHeatMaps(painter, QRectF(rect()).adjusted(margin, margin, -margin, -margin), panel_->maps_,
                  panel_->message_, font());
  }

 private:
  HeatMapPanel* panel_;
};

HeatMapPanel::HeatMapPanel(QWidget* parent) : QDockWidget(tr("ヒートマップ (CO2)"), parent) {
  setObjectName(QStringLiteral("heatMapPanel"));
  canvas_ = new Canvas(this);
  setWidget(canvas_);
}

void HeatMapPanel::ApplyState(std::vector<TitledHeatMap> maps, const QString& message) {
  maps_ = std::move(maps);
  message_ = message;
  canvas_->update();
}

}  // namespace aq50::graph
