// The device name and the three channel names of the selected loggers: the
// check of the four names (in the order the user is told about them) and the
// send that writes them to every selected logger in list order.
#pragma once

#include <QObject>
#include <QString>
#include <array>
#include <functional>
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

// The send is prepared on the calling thread (the check, the selected
// loggers), its link calls go to the device queue as one command, and its
// finish (the cache, the sending flag, the report) runs on the calling thread
// again. With the window's core the link calls run on the device worker and
// the finish comes later, from the event loop; without the worker it has run
// when the call returns. An outcome that arrives after the session is gone is
// dropped.
class NamesSession : public SendingState {
 public:
  // How a caller hears that a send is over: at once for names that fail the
  // check (nothing sent, nothing counted).
  using Done = std::function<void(const SendResult&)>;

  // expected: how many loggers were selected when the dialog opened.
  NamesSession(device::DeviceAccess& access, DeviceList& list, int expected);

  // Checks the names and, when they pass, writes them to every selected
  // logger: the channel names, then the device name. Each part of a logger's
  // cached entry changes once its own command succeeded. Shows the check's
  // message and returns the box it was about; otherwise returns kNone and
  // the send goes on: the busy message or the send's report follow once it
  // is over, then `done`.
  NameBox Send(const NameTexts& names, Done done = {});
  // The same without the check's message and the report: for callers that
  // report in their own words.
  void SendQuietly(const NameTexts& names, Done done);

  // True once a logger took a new name.
  bool changed() const { return changed_; }
  int expected() const { return expected_; }

 private:
  void Write(const NameTexts& names, Done done);

  device::DeviceAccess& access_;
  DeviceList& list_;
  int expected_;
  bool changed_ = false;
  // The receiver of the queue's outcomes: gone with the session.
  QObject guard_;
};

}  // namespace aq50::device_settings
