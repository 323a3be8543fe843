/*
 * Turns the outcome of a finished send into one error report or up to two information messages.
 */
#include "settings_send.h"

#include "string_table.h"
#include "text_ids.h"

namespace aq50::device_settings {

void ShowSendResult(device::DeviceAccess& access, const SendResult& result, int expected) {
  if (result.busy) return;
  if (!result.failures.empty()) {
    access.ShowErrorReport(result.failures);
    return;
  }
  UserInterface& ui = access.ui();
  if (result.counted > 0) ui.ShowMessage(Notice(kTextSendDone), MessageIcon::Information, MessageButtons::Ok);
  // With 2 counted of 3 expected this note follows the done message; with 0 counted it stands
  // alone.
  if (result.counted < expected) {
    ui.ShowMessage(Notice(kTextLoggerVanished), MessageIcon::Information, MessageButtons::Ok);
  }
}

}  // namespace aq50::device_settings
