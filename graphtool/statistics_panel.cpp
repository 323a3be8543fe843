#include "statistics_panel.h"

#include <QHeaderView>
#include <QLabel>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace aq50::graph {
namespace {

// The panel takes the width its table needs up to this; beyond it scrolls.
constexpr int kWidestTable = 520;
constexpr double kScreenShare = 0.35;

}  // namespace

StatisticsPanel::StatisticsPanel(QWidget* parent)
    : QDockWidget(tr("統計 (表示範囲)"), parent), period_(new QLabel), table_(new QTableWidget) {
  setObjectName(QStringLiteral("statisticsPanel"));
  setAccessibleName(tr("統計 (表示範囲)"));
  setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetClosable);
  period_->setObjectName(QStringLiteral("statisticsPeriod"));
  period_->setAccessibleName(tr("統計の期間"));
  period_->setWordWrap(true);
  table_->setObjectName(QStringLiteral("statisticsTable"));
  table_->setAccessibleName(tr("表示範囲の統計"));
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setSelectionMode(QAbstractItemView::NoSelection);
  table_->setFocusPolicy(Qt::NoFocus);
  table_->setWordWrap(true);
  table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  table_->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);

  auto* body = new QWidget;
  auto* layout = new QVBoxLayout(body);
  layout->setContentsMargins(6, 6, 6, 6);
  layout->addWidget(period_);
  layout->addWidget(table_, 1);
  setWidget(body);
  ApplyState(QString(), StatisticsTable{});
}

void StatisticsPanel::ApplyState(const QString& period, const StatisticsTable& table) {
  period_->setText(period.isEmpty() ? tr("データファイルがありません") : period);
  table_->clear();
  table_->setColumnCount(static_cast<int>(table.columnTitles.size()));
  table_->setRowCount(table.columnTitles.isEmpty() ? 0 : static_cast<int>(table.rowTitles.size()));
  // "Lab-1: CO2" over "[ppm]", so the columns stay narrow.
  QStringList titles = table.columnTitles;
  for (QString& title : titles) title.replace(QStringLiteral(" ["), QStringLiteral("\n["));
  table_->setHorizontalHeaderLabels(titles);
  table_->setVerticalHeaderLabels(table.rowTitles);
  for (int row = 0; row < table_->rowCount(); ++row) {
    const QStringList& cells = table.cells[static_cast<size_t>(row)];
    for (int column = 0; column < table_->columnCount(); ++column) {
      auto* item = new QTableWidgetItem(cells.value(column));
      item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      table_->setItem(row, column, item);
    }
  }
  // Wide enough to show every column of one file without scrolling.
  table_->resizeColumnsToContents();
  int width = table_->verticalHeader()->sizeHint().width() + 2 * table_->frameWidth();
  for (int column = 0; column < table_->columnCount(); ++column) width += table_->columnWidth(column);
  // No more than a share of the screen, so the chart keeps its room at a
  // large scale factor; the table scrolls then.
  int widest = kWidestTable;
  if (const QScreen* shown = screen()) widest = std::min(widest, static_cast<int>(shown->availableGeometry().width() * kScreenShare));
  table_->setMinimumWidth(std::min(width, widest));
}

}  // namespace aq50::graph
