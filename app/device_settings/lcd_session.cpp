/*
 * Sends the temperature unit, display type and button lock to the selected loggers and mirrors the
 * accepted values in their cached tables. SendQuietly works out each logger's values up front,
 * runs the link calls as one command and then updates the cache from the answers; Send adds the
 * report. The device work touches only the shared answers, not the device list.
 */
#include "lcd_session.h"

#include <memory>
#include <vector>

#include "KvAq50Com.h"
#include "aq50/settings_table.h"

namespace aq50::device_settings {

LcdState CachedLcd(const DeviceEntry& entry) {
  LcdState s;
  s.unit = uint8_t(entry.table[table::kLcdUnit] == table::kLcdFahrenheit ? table::kLcdFahrenheit : table::kLcdCelsius);
  const uint8_t display = entry.table[table::kLcdDisplay];
  // Relies on the known display types being numbered up to kLcdHumidityOnly without a gap.
  s.display = display <= table::kLcdHumidityOnly ? display : uint8_t(table::kLcdAlternate);
  s.locked = entry.table[table::kButtonLock] != 0;
  return s;
}

LcdSession::LcdSession(device::DeviceAccess& access, DeviceList& list, int first, int selected)
    : access_(access), list_(list), selected_(selected) {
  if (selected == 1 && first >= 0 && size_t(first) < list.size()) start_ = CachedLcd(list[size_t(first)]);
}

void LcdSession::SendQuietly(const LcdChoice& choice, Done done) {
  SetSending(true);
  // Each selected logger with what it is to get, and what it answered.
  struct Answer {
    uint32_t id = 0;
    LcdState sent;
    int32_t unit = KVAQ50_OK;
    int32_t display = KVAQ50_OK;
    int32_t lock = KVAQ50_OK;
  };
  auto answers = std::make_shared<std::vector<Answer>>();
  for (const DeviceEntry& entry : list_) {
    if (entry.selected == 0) continue;
    const LcdState own = CachedLcd(entry);
    // With only locked chosen, a logger cached as °F is sent °F again, along with its own display
    // type.
    answers->push_back({entry.serial, LcdState{choice.unit.value_or(own.unit), choice.display.value_or(own.display),
                                               choice.locked.value_or(own.locked)}});
  }
  device::DeviceAccess* access = &access_;
  access_.RunCommand(
      [access, answers] {
        for (Answer& a : *answers) {
          a.unit = access->SetUnit(a.id, a.sent.unit);
          a.display = access->SetDsp(a.id, a.sent.display);
          a.lock = access->SwitchLock(a.id, a.sent.locked);
        }
      },
      &guard_,
      [this, answers, done = std::move(done)](bool ran) {
        SendResult result;
        result.busy = !ran;
        if (ran) {
          for (const Answer& a : *answers) {
            // Looked up by serial again, because the finish may come later and the entry may be
            // missing by then; an accepted value still sets changed_.
            DeviceEntry* entry = list_.Find(a.id);
            if (a.unit == KVAQ50_OK) {
              if (entry != nullptr) entry->table[table::kLcdUnit] = a.sent.unit;
              changed_ = true;
            }
            if (a.display == KVAQ50_OK) {
              if (entry != nullptr) entry->table[table::kLcdDisplay] = a.sent.display;
              changed_ = true;
            }
            if (a.lock == KVAQ50_OK) {
              // The cache keeps 1 for locked; CachedLcd takes any non-zero byte, so this 1 and a
              // reported 15 read the same.
              if (entry != nullptr) entry->table[table::kButtonLock] = a.sent.locked ? 1 : 0;
              changed_ = true;
            }
            // One entry per logger: if the unit is accepted but display and lock fail, the
            // display's code is reported and the logger is not counted.
            const int32_t firstFailure =
                a.unit != KVAQ50_OK ? a.unit : a.display != KVAQ50_OK ? a.display : a.lock;
            if (firstFailure == KVAQ50_OK) {
              ++result.counted;
            } else {
              result.failures.Add(a.id, firstFailure);
            }
          }
        }
        SetSending(false);
        if (done) done(result);
      });
}

void LcdSession::Send(const LcdChoice& choice, Done done) {
  SendQuietly(choice, [this, done = std::move(done)](const SendResult& result) {
    ShowSendResult(access_, result, selected_);
    if (done) done(result);
  });
}

}  // namespace aq50::device_settings
