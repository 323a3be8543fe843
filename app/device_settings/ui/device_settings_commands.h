// Joins the device-settings dialogs to the main window: "機器名の設定(N)...",
// "液晶表示設定(L)...", "オートキャリブレーション設定(C)..." and "気圧補正(P)..."
// (menu, toolbar, context menu) open their dialogs after the selection
// rule, with the device poll suspended while a dialog is open, and redraw
// the list and property pane when a dialog changed a logger's cached values.
#pragma once

namespace aq50::ui {

class MainWindow;

void WireDeviceSettings(MainWindow& frame);

// The command handlers, for tests: each returns after its dialog closed.
void OpenNamesDialog(MainWindow& frame);
void OpenLcdDialog(MainWindow& frame);
void OpenAutoCalibrationDialog(MainWindow& frame);
void OpenAirPressureDialog(MainWindow& frame);

}  // namespace aq50::ui
