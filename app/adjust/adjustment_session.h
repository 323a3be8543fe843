// The adjustment of one logger: what the adjustment dialog does, without the
// dialog. It reads both history blocks when it opens, and sends the new
// correction of a tab: inputs checked in the order the user is told about
// them, history and coefficients read afresh (a failed read stops the send,
// so the logger's slope and history are never overwritten with guesses), the
// correction computed and put on top of the logger's own, held against the
// limits, confirmed, then written under the device lock with its history
// record and its line in "Adjustment.LOG". It also resets a tab to the
// neutral correction and saves and loads the adjustment information file.
//
// The reads and the write are each one piece of device work
// (DeviceAccess::RunCommand): with the device worker they run there and the
// session goes on when the outcome comes back through the event loop; the
// device list's entry, the history lists and the log change only then, on
// the session's own thread. Without the worker every call below has
// finished, its callback included, when it returns.
#pragma once

#include <QObject>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "adjustment_file.h"
#include "adjustment_history.h"
#include "adjustment_math.h"
#include "device_access.h"
#include "device_list.h"
#include "settings_send.h"

namespace aq50::adjust {

// Slot indexes in the order of AdjustmentInputs (and of the file): channel 1,
// the reserved CO2 slot, channel 2, channel 3.
constexpr int InputIndex(Tab tab, int slot) { return static_cast<int>(tab) * kSlotsPerTab + slot; }
// How many characters an input box takes: 6 on the CO2 tab, 5 on the other.
constexpr int InputChars(Tab tab) { return tab == Tab::Co2 ? 6 : 5; }

// The box a message was about: the focus goes there.
struct InputBox {
  int input = 0;  // InputIndex
  Field field = Field::Before1;
  bool operator==(const InputBox&) const = default;
};

class AdjustmentSession : public device_settings::SendingState {
 public:
  // serial: the logger adjusted; its entry in the list is read and updated.
  // fahrenheit: the program's temperature unit (channel 2 typed in °F).
  // now: the clock the adjustment time comes from (seconds since 1970).
  AdjustmentSession(device::DeviceAccess& access, DeviceList& list, uint32_t serial, bool fahrenheit,
                    std::function<uint32_t()> now = {});

  // Reads both history blocks for the lists; a failed read shows its row.
  // `done` follows once both are in.
  void Open(std::function<void()> done = {});

  bool fahrenheit() const { return fahrenheit_; }
  const AdjustmentInputs& inputs() const { return inputs_; }
  void SetInputs(const AdjustmentInputs& inputs) { inputs_ = inputs; }

  // The history list of a tab: its rows, or nothing when the last read of
  // the block failed (the list then shows kTextAdjustHistoryFailed).
  bool historyRead(Tab tab) const { return historyRead_[static_cast<size_t>(tab)]; }
  std::vector<HistoryRow> historyRows(Tab tab) const;
  const HistoryBlock& history(Tab tab) const { return blocks_[static_cast<size_t>(tab)]; }

  // Sends the tab's flagged slots (the reserved CO2 slot never counts). Shows
  // every message itself; `done` gets the box a message was about, once the
  // send is over (at once when no slot is flagged).
  using SendDone = std::function<void(std::optional<InputBox>)>;
  void Send(Tab tab, const AdjustmentInputs& inputs, SendDone done = {});
  // Puts the tab's channels back to slope 1000, intercept 0 after the
  // question, whatever the flags say; `done` follows once it is over.
  void Reset(Tab tab, std::function<void()> done = {});

  // The adjustment information file: the save dialog, then the file written
  // whole or not at all; the open dialog, then the inputs replaced when the
  // file is sound (returned for the controls), nothing changed otherwise.
  void SaveFile(const AdjustmentInputs& inputs);
  std::optional<AdjustmentInputs> LoadFile();

  // True once a coefficient write succeeded: the property pane is redrawn.
  bool adjusted() const { return adjusted_; }

 private:
  struct Totals {
    std::array<double, kSlotsPerTab> cumulative{kNeutralSlope, kNeutralSlope};
    std::array<int16_t, kSlotsPerTab> slope{1000, 1000};
    std::array<int16_t, kSlotsPerTab> intercept{0, 0};
  };

  DeviceEntry* Entry();
  // Takes in a block read on the device: on failure the list shows the
  // failure row.
  void TakeHistory(Tab tab, int32_t code, const std::array<uint8_t, kHistoryBlockSize>& bytes);
  // Takes a successful coefficient read of the tab (slope and intercept of
  // slot 0, then of slot 1) into the entry.
  void TakeCoefficients(Tab tab, const std::array<int16_t, 4>& read);
  // After the reads of a send: the computation, the limits, the question.
  void ComposeAndConfirm(Tab tab, const SendDone& done);
  // The coefficient write, the history write and its read-back as one piece
  // of device work; then the entry, the list and the log.
  void Write(Tab tab, const Totals& totals, const std::array<std::array<int16_t, 4>, kSlotsPerTab>& raw,
             bool reset, std::function<void()> done);
  void StoreCoefficients(DeviceEntry& entry, Tab tab, const Totals& totals, uint32_t time);

  device::DeviceAccess& access_;
  DeviceList& list_;
  uint32_t serial_;
  bool fahrenheit_;
  std::function<uint32_t()> now_;
  AdjustmentInputs inputs_{};
  std::array<HistoryBlock, 2> blocks_{};
  std::array<bool, 2> historyRead_{false, false};
  bool adjusted_ = false;
  // The receiver of this session's device work: an outcome that comes back
  // after the session has gone is dropped.
  QObject guard_;
};

}  // namespace aq50::adjust
