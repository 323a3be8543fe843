#include "device_settings_commands.h"

#include "air_pressure_dialog.h"
#include "auto_calibration_dialog.h"
#include "command_table.h"
#include "ids.h"
#include "lcd_dialog.h"
#include "main_window.h"
#include "names_dialog.h"

namespace aq50::ui {
namespace {

// The selected loggers when the command may go on; nothing after the rule's
// message, and nothing at all while a download or a device poll runs: a menu
// click can come in during the poll's waits, and the dialog's first exchange
// would then meet the poll's lock.
std::optional<Selection> Select(MainWindow& frame, commands::SelectionRule rule) {
  AppCore& core = frame.core();
  if (core.IsBusy()) return std::nullopt;
  const Selection selection = core.QuerySelection(true);
  if (!commands::CheckSelection(rule, selection.count, frame.ui())) return std::nullopt;
  return selection;
}

// The one selected logger's ID.
uint32_t FirstSelected(const DeviceList& list) {
  for (const DeviceEntry& e : list) {
    if (e.selected != 0) return e.serial;
  }
  // 0 stands for no selected entry; the callers run the exactly-one rule first.
  return 0;
}

// After a dialog changed cached values: the list, and with one logger its pane.
void Redraw(AppCore& core, const Selection& selection) {
  core.FillDeviceList();
  if (selection.count == 1) core.ShowDeviceProperties(selection.firstIndex);
}

}  // namespace

void OpenNamesDialog(MainWindow& frame) {
  const auto selection = Select(frame, commands::SelectionRule::SetAtLeastOneConfirm);
  if (!selection) return;
  AppCore& core = frame.core();
  PollingPause pause(core);
  // The dialog does not close while a send runs, so the session outlives
  // every command it hands to the device queue.
  device_settings::NamesSession session(core.access(), core.deviceList(), selection->count);
  NamesDialog dialog(session, device_settings::StartNames(core.deviceList(), selection->count), frame.ui(), &frame);
  dialog.exec();
  if (session.changed()) Redraw(core, *selection);
}

void OpenLcdDialog(MainWindow& frame) {
  const auto selection = Select(frame, commands::SelectionRule::SetAtLeastOne);
  if (!selection) return;
  AppCore& core = frame.core();
  PollingPause pause(core);
  // As with the names: the session outlives the sends of its dialog.
  device_settings::LcdSession session(core.access(), core.deviceList(), selection->firstIndex, selection->count);
  LcdDialog dialog(session, frame.ui(), &frame);
  dialog.exec();
  if (session.changed()) Redraw(core, *selection);
}

void OpenAutoCalibrationDialog(MainWindow& frame) {
  const auto selection = Select(frame, commands::SelectionRule::SetExactlyOne);
  if (!selection) return;
  AppCore& core = frame.core();
  PollingPause pause(core);
  device_settings::AutoCalibrationSession session(core.access(), FirstSelected(core.deviceList()));
  // The dialog shows at once, greyed until the switch has been read.
  AutoCalibrationDialog dialog(session, frame.ui(), &frame);
  session.Open([&dialog](bool) { dialog.ShowSwitch(); });
  dialog.exec();
}

void OpenAirPressureDialog(MainWindow& frame) {
  const auto selection = Select(frame, commands::SelectionRule::SetExactlyOne);
  if (!selection) return;
  AppCore& core = frame.core();
  PollingPause pause(core);
  device_settings::AirPressureSession session(core.access(), FirstSelected(core.deviceList()));
  // The dialog shows at once, greyed until the pressure has been read.
  AirPressureDialog dialog(session, frame.ui(), &frame);
  session.Open([&dialog](std::optional<int32_t> start) { dialog.ShowPressure(start); });
  dialog.exec();
}

void WireDeviceSettings(MainWindow& frame) {
  // The handlers keep this pointer and use it on each command, so the window must still exist
  // whenever one runs.
  MainWindow* f = &frame;
  frame.router().Register(res::kCmdDeviceNames, [f] { OpenNamesDialog(*f); });
  frame.router().Register(res::kCmdLcdSettings, [f] { OpenLcdDialog(*f); });
  frame.router().Register(res::kCmdAutoCalibration, [f] { OpenAutoCalibrationDialog(*f); });
  frame.router().Register(res::kCmdAirPressure, [f] { OpenAirPressureDialog(*f); });
}

}  // namespace aq50::ui
