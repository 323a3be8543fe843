#include "adjustment_commands.h"

#include "adjustment_dialog.h"
#include "command_table.h"
#include "ids.h"
#include "main_window.h"
#include "program_state.h"

namespace aq50::ui {
void OpenAdjustmentDialog(MainWindow& frame) {
  AppCore& core = frame.core();
  // Nothing while a download or a device poll runs (the poll's waits let a
  // menu click through; the dialog would meet the poll's lock).
  if (core.IsBusy()) return;
  const Selection selection = core.QuerySelection(true);
  if (!commands::CheckSelection(commands::SelectionRule::AdjustExactlyOne, selection.count, frame.ui())) return;
  uint32_t serial = 0;
  for (const DeviceEntry& e : core.deviceList()) {
    if (e.selected != 0) {
      serial = e.serial;
      break;
    }
  }
  PollingPause pause(core);
  adjust::AdjustmentSession session(core.access(), core.deviceList(), serial, TemperatureUnit() != 0);
  // The dialog shows at once, greyed until both history blocks are read.
  AdjustmentDialog dialog(session, frame.ui(), &frame);
  session.Open([&dialog] { dialog.ShowHistory(); });
  dialog.exec();
  if (session.adjusted()) core.ShowDeviceProperties(selection.firstIndex);
}

void WireAdjustment(MainWindow& frame) {
  MainWindow* f = &frame;
  frame.router().Register(res::kCmdAdjustment, [f] { OpenAdjustmentDialog(*f); });
}

}  // namespace aq50::ui
