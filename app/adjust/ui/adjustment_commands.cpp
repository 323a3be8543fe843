#include "adjustment_commands.h"

#include "adjustment_dialog.h"
#include "command_table.h"
#include "ids.h"
#include "main_window.h"
#include "program_state.h"

namespace aq50::ui {
void OpenAdjustmentDialog(MainWindow& frame) {
  MainView* view = frame.view();
  // Nothing while a download or a device poll runs (the poll's waits let a
  // menu click through; the dialog would meet the poll's lock).
  if (view->downloadSession().IsRunning() || view->IsScanning()) return;
  const Selection selection = view->QuerySelection(true);
  if (!commands::CheckSelection(commands::SelectionRule::AdjustExactlyOne, selection.count, frame.ui())) return;
  uint32_t serial = 0;
  for (const DeviceEntry& e : view->deviceList()) {
    if (e.selected != 0) {
      serial = e.serial;
      break;
    }
  }
  PollingPause pause(*view);
  adjust::AdjustmentSession session(view->access(), view->deviceList(), serial, TemperatureUnit() != 0);
  session.Open();
  AdjustmentDialog dialog(session, frame.ui(), &frame);
  dialog.exec();
  if (session.adjusted()) view->ShowDeviceProperties(selection.firstIndex);
}

void WireAdjustment(MainWindow& frame) {
  MainWindow* f = &frame;
  frame.router().Register(res::kCmdAdjustment, [f] { OpenAdjustmentDialog(*f); });
}

}  // namespace aq50::ui
