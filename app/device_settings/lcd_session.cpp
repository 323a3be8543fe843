/*
 * Sends temperature unit, display mode and button lock to every selected logger, filling in
 * whatever the user left open from each logger's cached table. The cache follows what each logger
 * accepted, and changed_ records that it was touched. One lock hold covers the whole round.
 */
#include "lcd_session.h"

#include "KvAq50Com.h"
#include "aq50/settings_table.h"

namespace aq50::device_settings {

LcdState CachedLcd(const DeviceEntry& entry) {
  LcdState s;
  // Any byte other than the Fahrenheit value counts as Celsius, and a display value above the
  // humidity-only one falls back to alternating, so a damaged table still gives a valid state.
  s.unit = uint8_t(entry.table[table::kLcdUnit] == table::kLcdFahrenheit ? table::kLcdFahrenheit : table::kLcdCelsius);
  const uint8_t display = entry.table[table::kLcdDisplay];
  s.display = display <= table::kLcdHumidityOnly ? display : uint8_t(table::kLcdAlternate);
  s.locked = entry.table[table::kButtonLock] != 0;
  return s;
}

LcdSession::LcdSession(device::DeviceAccess& access, DeviceList& list, int first, int selected)
    : access_(access), list_(list), selected_(selected) {
  // Only a single selected logger has one state to show; otherwise start_ keeps its defaults.
  if (selected == 1 && first >= 0 && size_t(first) < list.size()) start_ = CachedLcd(list[size_t(first)]);
}

SendResult LcdSession::SendQuietly(const LcdChoice& choice) {
  Scope sending(*this);
  SendResult result;
  if (!access_.AcquireForCommand()) {
    result.busy = true;
    return result;
  }
  HeldLock held(access_);
  for (DeviceEntry& entry : list_) {
    if (entry.selected == 0) continue;
    const LcdState own = CachedLcd(entry);
    const uint8_t unit = choice.unit.value_or(own.unit);
    const uint8_t display = choice.display.value_or(own.display);
    const bool locked = choice.locked.value_or(own.locked);
    int32_t firstFailure = KVAQ50_OK;
    // Keeps the first error only. If unit and lock fail but display succeeds, the unit's code is
    // reported and the display is still cached.
    const auto note = [&firstFailure](int32_t rc) {
      if (rc != KVAQ50_OK && firstFailure == KVAQ50_OK) firstFailure = rc;
      return rc == KVAQ50_OK;
    };
    if (note(access_.SetUnit(entry.serial, unit))) {
      entry.table[table::kLcdUnit] = unit;
      changed_ = true;
    }
    if (note(access_.SetDsp(entry.serial, display))) {
      entry.table[table::kLcdDisplay] = display;
      changed_ = true;
    }
    if (note(access_.SwitchLock(entry.serial, locked))) {
      entry.table[table::kButtonLock] = locked ? 1 : 0;
      changed_ = true;
    }
    if (firstFailure == KVAQ50_OK) {
      ++result.counted;
    } else {
      result.failures.Add(entry.serial, firstFailure);
    }
  }
  return result;
}

SendResult LcdSession::Send(const LcdChoice& choice) {
  const SendResult result = SendQuietly(choice);
  // Runs after SendQuietly has returned, so its lock holder is already gone when the result is
  // shown.
  ShowSendResult(access_, result, selected_);
  return result;
}

}  // namespace aq50::device_settings
