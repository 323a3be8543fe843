// The recording start tab's operations on the selected loggers, without a
// screen: start (the checks, the confirmation, the start command, the names
// and the infrared switch for every selected logger in list order), stop with
// its question, and receive of one logger's setting back into the form.
// Messages and the error report go through the access layer's user interface;
// the window supplies the selection, the confirmation dialog, the busy state,
// the focus of a name box and the property redraw as hooks. aq50ctl drives the
// same operations with hooks of its own.
//
// Each operation is prepared on the calling thread (selection, checks,
// question, the plan), hands its link calls to the device queue as one
// command, and finishes on the calling thread (the cache of the device list,
// the messages, the busy state), then tells its caller through `done`. With
// the window's core the link calls run on the device worker and `done` comes
// later, from the event loop; without the worker (aq50ctl, a session driven
// directly) everything has happened before the call returns. The session must
// outlive its commands: an outcome that arrives after it is gone is dropped.
#pragma once

#include <QObject>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "device_access.h"
#include "device_list.h"
#include "recording_form.h"

namespace aq50::recording {

struct RecordingHooks {
  // The selection query with auto-select; without one, the entries' own
  // `selected` flags count.
  std::function<Selection(bool autoSelect)> querySelection;
  // The start confirmation: nullopt when cancelled, else whether "do not show
  // again" was ticked. Without one the start is not confirmed.
  std::function<std::optional<bool>()> confirmStart;
  // Around the device traffic of an operation.
  std::function<void(bool busy)> setBusy;
  // A name check failed: the box of that name takes the focus.
  std::function<void(NameField field)> focusName;
  // The property pane shows the logger at this list index again.
  std::function<void(int index)> redrawProperty;
  // The current time (seconds since 1970); the system clock without one.
  // The start reads it for every logger just before its start command, on
  // the thread that makes the link calls (the device worker in the window).
  std::function<qint64()> clock;
  // Around each guarded command (the polling switch).
  std::function<void()> suspendPolling;
  std::function<void()> resumePolling;
  // True while a download or a device scan runs: guarded commands do nothing.
  std::function<bool()> blocked;
};

// How an operation ended.
enum class Outcome {
  kRefused,  // a check, the selection, the question or the lock stopped it: nothing was sent
  kDone,     // every logger succeeded
  kFailed,   // at least one logger failed (shown in the error report) or left the list before it was reached
};

struct LoggerResult {
  uint32_t id;
  int32_t code;  // 0 = success
  // Which steps of a start took effect, for a report after a partial failure:
  // the start command (the logger records, the records it held are gone) and
  // the names.
  bool started = false;
  bool namesSet = false;
};

struct OperationReport {
  Outcome outcome = Outcome::kRefused;
  std::vector<LoggerResult> loggers;  // every logger handled, in list order
};

// The setting every selected logger receives, composed once per start.
struct StartPlan {
  uint16_t interval = 0;
  qint64 startTime = 0;
  uint8_t startMode = table::kStartImmediate;
  uint8_t recordMode = table::kRecordEndless;
  uint8_t powerSaving = 0;
  bool setNames = false;
  std::array<QByteArray, kNameFields> names;  // Shift_JIS
  LimitSettings limits;
};

// The start's checks of the form that need no logger, in the order the start
// makes them: the reserved time after now, an interval chosen, no empty name
// when names are set. The text id of the first failure, or nullopt.
std::optional<int> CheckStartForm(const RecordingForm& form, qint64 now);

class RecordingSession {
 public:
  RecordingSession(DeviceList& list, device::DeviceAccess& access);
  RecordingSession(const RecordingSession&) = delete;
  RecordingSession& operator=(const RecordingSession&) = delete;

  void SetHooks(RecordingHooks hooks) { hooks_ = std::move(hooks); }
  RecordingHooks& hooks() { return hooks_; }

  // How an operation's caller hears that it is over; called exactly once, at
  // once when the operation stops before any link call.
  using ReportDone = std::function<void(const OperationReport&)>;
  using ReceiveDone = std::function<void(const std::optional<RecordingForm>&)>;

  // A command of the start, stop and receive buttons, handed the call that
  // says it is over.
  using GuardedCommand = std::function<void(std::function<void()> over)>;
  // Runs a command of the start, stop and receive buttons: nothing while a
  // download or a scan runs, else with polling suspended until it is over.
  void Guarded(const GuardedCommand& command);

  // "記録開始" on the selected loggers.
  void Start(const RecordingForm& form, ReportDone done = {});
  // The start's checks of the form against now: the plan, or nullopt after
  // the message (nothing sent).
  std::optional<StartPlan> Compose(const RecordingForm& form, qint64 now);
  // "記録停止": asks first; Yes stops every selected logger.
  void Stop(ReportDone done = {});
  // The stop without the question (the caller asked, or was told), for the
  // expected number of selected loggers (-1: those selected now); fewer
  // reached is told with the message of a logger that left the list.
  void StopSelected(int expected, ReportDone done = {});
  // "設定値受信" from exactly one selected logger: on success the form with the
  // logger's setting (names flag and limits-active flag left as they were).
  void Receive(const RecordingForm& form, ReceiveDone done = {});

  // The setting of a received entry laid over the form.
  static RecordingForm LoadSettings(const RecordingForm& form, const DeviceEntry& entry);

 private:
  qint64 Now() const;
  Selection QuerySelection(bool autoSelect);
  void SetBusy(bool busy);
  void Redraw(int index);
  // The closing message of a start or a stop and its outcome: the error
  // report, or success for the loggers reached and a word about those that
  // left the list meanwhile.
  Outcome TellOutcome(const OperationReport& report, const device::ErrorReport& failures, int expected,
                      int doneTextId);

  DeviceList& list_;
  device::DeviceAccess& access_;
  RecordingHooks hooks_;
  // The receiver of the queue's outcomes: gone with the session.
  QObject guard_;
};

}  // namespace aq50::recording
