// The device name and the three channel names of the selected loggers: the
// check of the four names (in the order the user is told about them) and the
// send that writes them to every selected logger in list order.
#pragma once

#include <QString>
#include <array>
#include <optional>

#include "device_list.h"
#include "settings_send.h"

namespace aq50::device_settings {

// The box a names message is about.
enum class NameBox { kNone, kDevice, kCh1, kCh2, kCh3 };

struct NameTexts {
  QString device;
  std::array<QString, 3> channels;
};

struct NameProblem {
  NameBox box = NameBox::kNone;
  Notice message;
};

// The first problem of the four names, or nothing: every empty name (device,
// Ch.1, Ch.2, Ch.3), then every name too long for its field (32 and 16
// bytes of Shift_JIS), then a character the logger cannot store in any
// name, then a double-byte or forbidden character in the device name.
std::optional<NameProblem> CheckNames(const NameTexts& names);

// The boxes' start values: the cached names of the one selected logger; all
// empty with several (they are all going to get the same names).
NameTexts StartNames(const DeviceList& list, int selectedCount);

class NamesSession : public SendingState {
 public:
  // expected: how many loggers were selected when the dialog opened.
  NamesSession(device::DeviceAccess& access, DeviceList& list, int expected);

  // Checks the names and, when they pass, writes them to every selected
  // logger: the channel names, then the device name. Each part of a logger's
  // cached entry changes right after its own command succeeded. Shows the
  // check's message, the busy message or the send's report, and returns the
  // box a check message was about (kNone otherwise).
  NameBox Send(const NameTexts& names);
  // The same without any message: for callers that report in their own words.
  SendResult SendQuietly(const NameTexts& names);

  // True once a logger took a new name.
  bool changed() const { return changed_; }
  int expected() const { return expected_; }

 private:
  SendResult Write(const NameTexts& names);

  device::DeviceAccess& access_;
  DeviceList& list_;
  int expected_;
  bool changed_ = false;
};

}  // namespace aq50::device_settings
