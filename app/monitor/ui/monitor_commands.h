// Joins the current value monitor to the main window: "現在値モニタ(M)..."
// (menu, toolbar, context menu) opens one monitor per selected logger, and
// the monitors close with the main window.
#pragma once

#include <QList>
#include <QPoint>

namespace aq50::ui {

class MainWindow;
class MonitorWindow;

void WireMonitor(MainWindow& frame);

// Opens the monitors of the selected loggers as the command does; the opened
// windows, in list order. Nothing while a download runs; the selection
// rule's message when no logger is selected.
QList<MonitorWindow*> OpenMonitors(MainWindow& frame);

// Where the n-th monitor (from 1) of one command opens: 40 pixels right and
// down per window from the main window's corner.
QPoint MonitorPosition(QPoint frameCorner, int n);

}  // namespace aq50::ui
