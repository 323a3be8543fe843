/*
 * Plays the part of the adjustment dialog without a window: detection fills the device list, the
 * one expected logger is selected, and a session opens and sends a single CO2 point. One access
 * object and one list serve the whole run, so the coefficients reported at the end are read from
 * the same list the session worked on.
 */
#include "adjustment_scenario.h"

#include "KvAq50Com.h"
#include "adjustment_session.h"
#include "device_access.h"
#include "device_detection.h"
#include "device_list.h"
#include "no_view.h"
#include "user_interface.h"

namespace aq50::test {

AdjustmentOutcome RunCo2OnePointAdjustment(const std::string& capture) {
  // A capture that cannot be started ends the run before detection, with found still false.
  if (!capture.empty() && KvAq50Com_SetCapture(capture.c_str()) != KVAQ50_OK) return {};
  ScriptedUserInterface ui;  // answers the confirmation with Yes
  device::DeviceAccess access(ui);
  DeviceList list;
  access.SetNameLookup([&list](uint32_t id) { return list.DeviceNameOf(id); });
  NoView view;
  DeviceDetection detection(list, access, view, view);
  detection.StartUp();

  AdjustmentOutcome outcome;
  DeviceEntry* entry = list.Find(kAdjustedLogger);
  outcome.found = entry != nullptr;
  if (entry != nullptr) {
    entry->selected = 1;
    adjust::AdjustmentSession session(access, list, kAdjustedLogger, false);
    session.Open();
    adjust::AdjustmentInputs inputs{};
    inputs[adjust::InputIndex(adjust::Tab::Co2, 0)] = adjust::SlotInput{true, 0, "400", "420", {}, {}};
    session.Send(adjust::Tab::Co2, inputs);
    outcome.adjusted = session.adjusted();
    // Looked up afresh, so no pointer from before Send is relied on.
    if (const DeviceEntry* after = list.Find(kAdjustedLogger)) {
      outcome.slope = after->ch1Slope;
      outcome.intercept = after->ch1Intercept;
    }
  }
  for (const auto& m : ui.messages) outcome.messages.push_back(m.text.toStdString());
  if (!capture.empty()) KvAq50Com_SetCapture(nullptr);
  return outcome;
}

}  // namespace aq50::test
