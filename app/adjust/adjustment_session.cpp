/*
 * Runs the adjustment of one logger, from the typed inputs to the coefficients, the history block
 * and the log line. Send reads the logger's current history and coefficients, composes the new
 * correction with them, checks the limits, asks the user and hands over to Write; Reset asks
 * first, reads the history alone and ends in the same Write. Device calls sit in the first
 * function given to RunCommand and leave their results in a shared struct, while the second
 * function updates the session and shows messages. The sending state is set before a command and
 * cleared on each way out, ahead of the caller's callback.
 */
#include "adjustment_session.h"

#include <QDateTime>
#include <QStringList>
#include <cmath>
#include <initializer_list>
#include <memory>

#include "KvAq50Com.h"
#include "app_prefs.h"
#include "aq50/le_bytes.h"
#include "aq50/settings_table.h"
#include "correction_formula.h"
#include "string_table.h"
#include "text_ids.h"
#include "folders.h"
#include "user_input.h"

namespace aq50::adjust {
namespace {

// Waits after the coefficient write and after the history write, before the next device call. They
// are taken after a failed write as well.
constexpr int kCoefficientSettleMs = 300;
constexpr int kHistorySettleMs = 200;
// Beyond this a slope or intercept is no correction anyone could mean; its
// text says so instead of showing a number cut to fit.
constexpr double kLargestShown = 1e9;

size_t At(Tab tab) { return static_cast<size_t>(tab); }

// The formula text of a slope and an intercept that may be anything a
// computation gave: not a finite number, or far beyond what a logger holds.
QString Formula(double slope, double intercept, bool co2) {
  // The test is needed because converting a double that is not finite or does not fit an int is
  // undefined. The limit of 1e9 lies below the largest 32-bit int, 2147483647, so what passes can
  // be cast.
  const auto sound = [](double v) { return std::isfinite(v) && std::fabs(v) <= kLargestShown; };
  if (!sound(slope) || !sound(intercept)) return QStringLiteral(" (y= ---)");
  return FormatCorrectionFormula(static_cast<int>(slope), static_cast<int>(intercept), co2, false);
}

// Returns a reference into input, so it lives no longer than that input. After2 leaves the switch
// to reach the final return, which gives the function a value on every path.
const QString& TextOf(const SlotInput& input, Field field) {
  switch (field) {
    case Field::Before1:
      return input.before1;
    case Field::After1:
      return input.after1;
    case Field::Before2:
      return input.before2;
    case Field::After2:
      break;
  }
  return input.after2;
}

// The reserved CO2 slot has no slope in the entry, so it counts as neutral. The name is qualified
// because plain kNeutralSlope here means the double of the adjust namespace.
int16_t LoggerSlope(const DeviceEntry& e, Tab tab, int slot) {
  if (tab == Tab::Co2) return slot == 0 ? e.ch1Slope : aq50::kNeutralSlope;
  return slot == 0 ? e.ch2Slope : e.ch3Slope;
}

// Unlike the slope, the reserved CO2 slot does have an intercept field in the entry.
int16_t LoggerIntercept(const DeviceEntry& e, Tab tab, int slot) {
  if (tab == Tab::Co2) return slot == 0 ? e.ch1Intercept : e.ch1InterceptSpare;
  return slot == 0 ? e.ch2Intercept : e.ch3Intercept;
}

// One channel's pair into the entry and its copy of the settings table.
void PutChannel(DeviceEntry& e, int channel, int16_t slope, int16_t intercept) {
  int16_t* slopes[] = {&e.ch1Slope, &e.ch2Slope, &e.ch3Slope};
  int16_t* intercepts[] = {&e.ch1Intercept, &e.ch2Intercept, &e.ch3Intercept};
  // The channel must be 1, 2 or 3 and is not checked here: channel 3 gives index 2, the last of
  // each array.
  const size_t k = static_cast<size_t>(channel - 1);
  *slopes[k] = slope;
  *intercepts[k] = intercept;
  // The entry keeps each value twice, as a field and as bytes in its settings table. Both are
  // written here so that they cannot drift apart.
  bytes::LeWriter out(e.table);
  out.I16(table::kChannel[k].slope, slope);
  out.I16(table::kChannel[k].intercept, intercept);
}

// The tab's history block, read on the device.
int32_t ReadBlock(device::DeviceAccess& access, uint32_t serial, Tab tab,
                  std::array<uint8_t, kHistoryBlockSize>& bytes) {
  return tab == Tab::Co2 ? access.GetHistoryCh1(serial, bytes.data()) : access.GetHistoryCh2Ch3(serial, bytes.data());
}

// The tab's coefficients, read on the device: slope and intercept of slot 0,
// then of slot 1 (the CO2 tab reads only its first pair).
int32_t ReadCoefficientPairs(device::DeviceAccess& access, uint32_t serial, Tab tab, std::array<int16_t, 4>& values) {
  // The calls deliver the adjustment time as well; it is not used. On the CO2 tab values[2] and
  // values[3] stay as the caller set them.
  int32_t time = 0;
  if (tab == Tab::Co2) return access.GetCalibrationCh1(serial, &time, &values[0], &values[1]);
  return access.GetCalibrationCh2Ch3(serial, &time, &values[0], &values[1], &values[2], &values[3]);
}

}  // namespace

AdjustmentSession::AdjustmentSession(device::DeviceAccess& access, DeviceList& list, uint32_t serial,
                                     bool fahrenheit, std::function<uint32_t()> now)
    : access_(access), list_(list), serial_(serial), fahrenheit_(fahrenheit), now_(std::move(now)) {
  // Tests the member, not the parameter, which has been moved from by now. Passing a clock of
  // one's own makes the times of records and log lines predictable.
  if (!now_) now_ = [] { return static_cast<uint32_t>(QDateTime::currentSecsSinceEpoch()); };
}

// Looked up afresh for each use, so no pointer is kept across a device command. The result can be
// null, and callers have to check it.
DeviceEntry* AdjustmentSession::Entry() { return list_.Find(serial_); }

// Reads both tabs' histories in one command and calls done when they are taken over, whether or
// not the reads worked. Failures show no message here; they only leave the tab's history marked as
// unread.
void AdjustmentSession::Open(std::function<void()> done) {
  SetSending(true);
  struct Reads {
    std::array<int32_t, 2> code{KVAQ50_OK, KVAQ50_OK};
    std::array<std::array<uint8_t, kHistoryBlockSize>, 2> bytes{};
  };
  // Held by both functions below, so the results live as long as either of them needs them,
  // independent of this call's stack.
  auto reads = std::make_shared<Reads>();
  device::DeviceAccess* access = &access_;
  const uint32_t serial = serial_;
  access_.RunCommand(
      [access, serial, reads] {
        for (const Tab tab : {Tab::Co2, Tab::Climate}) {
          // Each tab has its own code, and a failed first read does not stop the second, so one
          // history can be shown without the other.
          reads->code[At(tab)] = ReadBlock(*access, serial, tab, reads->bytes[At(tab)]);
        }
      },
      &guard_,
      [this, reads, done = std::move(done)](bool ran) {
        for (const Tab tab : {Tab::Co2, Tab::Climate}) {
          // When the command did not run, the codes still hold their initial OK. The busy code
          // replaces them, or two zeroed blocks would pass as histories that were read.
          TakeHistory(tab, ran ? reads->code[At(tab)] : KVAQ50_ERR_PORT_BUSY, reads->bytes[At(tab)]);
        }
        SetSending(false);
        if (done) done();
      });
}

std::vector<HistoryRow> AdjustmentSession::historyRows(Tab tab) const {
  // An unread history and an empty one both give no rows; historyRead tells them apart.
  if (!historyRead(tab)) return {};
  return HistoryRows(tab, blocks_[At(tab)]);
}

// A failed read also clears the block, so records from an earlier read are not shown or built upon
// as if they were current.
void AdjustmentSession::TakeHistory(Tab tab, int32_t code, const std::array<uint8_t, kHistoryBlockSize>& bytes) {
  historyRead_[At(tab)] = code == KVAQ50_OK;
  blocks_[At(tab)] = code == KVAQ50_OK ? HistoryBlock::Parse(bytes) : HistoryBlock{};
}

// Brings the list entry up to what the logger just reported. Without an entry the values are
// dropped, and ComposeAndConfirm then stops for the same reason.
void AdjustmentSession::TakeCoefficients(Tab tab, const std::array<int16_t, 4>& read) {
  DeviceEntry* e = Entry();
  if (e == nullptr) return;
  if (tab == Tab::Co2) {
    PutChannel(*e, 1, read[0], read[1]);
    return;
  }
  PutChannel(*e, 2, read[0], read[1]);
  PutChannel(*e, 3, read[2], read[3]);
}

void AdjustmentSession::Send(Tab tab, const AdjustmentInputs& inputs, SendDone done) {
  // Kept in the session because the composing and writing steps run later and read the inputs from
  // here, after the caller's argument may be gone.
  inputs_ = inputs;
  const auto counted = [&](int slot) {
    return !IsReservedSlot(tab, slot) && inputs_[static_cast<size_t>(InputIndex(tab, slot))].adjust;
  };
  // Nothing to adjust: done is called straight away, with no message and without entering the
  // sending state. A tick on the reserved CO2 slot does not count.
  if (!counted(0) && !counted(1)) {
    if (done) done(std::nullopt);
    return;
  }
  // The composition rests on the logger's history and coefficients as they
  // are now. Without them there is nothing sound to compose with: a guess
  // would overwrite the logger's slope and history.
  SetSending(true);
  struct Reads {
    int32_t history = KVAQ50_OK;
    std::array<uint8_t, kHistoryBlockSize> bytes{};
    int32_t coefficients = KVAQ50_OK;
    std::array<int16_t, 4> values{};
  };
  auto reads = std::make_shared<Reads>();
  device::DeviceAccess* access = &access_;
  const uint32_t serial = serial_;
  access_.RunCommand(
      [access, serial, tab, reads] {
        reads->history = ReadBlock(*access, serial, tab, reads->bytes);
        // Skipped after a failed history read, since the send cannot go on without it. Its code
        // then stays OK, which is why the history's code is looked at first below.
        if (reads->history == KVAQ50_OK) reads->coefficients = ReadCoefficientPairs(*access, serial, tab, reads->values);
      },
      &guard_,
      [this, tab, reads, done = std::move(done)](bool ran) {
        // The send stays under way (the dialog greyed) until its write is
        // over, the question included.
        if (!ran) {  // the busy message has been shown; nothing was sent
          SetSending(false);
          if (done) done(std::nullopt);
          return;
        }
        // Taken over before the codes are checked, so after a failed read the tab's old history is
        // gone from the session too.
        TakeHistory(tab, reads->history, reads->bytes);
        const int32_t rc = reads->history != KVAQ50_OK ? reads->history : reads->coefficients;
        if (rc != KVAQ50_OK) {
          SetSending(false);
          device::ErrorReport report;
          report.Add(serial_, rc);
          access_.ShowErrorReport(report);
          if (done) done(std::nullopt);
          return;
        }
        // Must come before composing, which takes the logger's slope and intercept from the list
        // entry and not from these values.
        TakeCoefficients(tab, reads->values);
        ComposeAndConfirm(tab, done);
      });
}

// Has three stages: parse and compute each ticked slot, compose and check all slots, then ask. A
// refusal in any of them ends before anything is written to the logger.
void AdjustmentSession::ComposeAndConfirm(Tab tab, const SendDone& done) {
  UserInterface& ui = access_.ui();
  const auto counted = [&](int slot) {
    return !IsReservedSlot(tab, slot) && inputs_[static_cast<size_t>(InputIndex(tab, slot))].adjust;
  };
  // The box tells the caller which input to put right; without one there is no single input to
  // blame.
  const auto stop = [this, &done](std::optional<InputBox> box) {
    SetSending(false);
    if (done) done(box);
  };
  const DeviceEntry* entry = Entry();
  if (entry == nullptr) return stop(std::nullopt);

  // A default Line is y = x, so a slot the loop below skips takes part in the composition as the
  // identity.
  std::array<Line, kSlotsPerTab> device{}, shown{};
  std::array<std::array<int16_t, 4>, kSlotsPerTab> raw{};
  for (int slot = 0; slot < kSlotsPerTab; ++slot) {
    if (!counted(slot)) continue;
    const int index = InputIndex(tab, slot);
    const SlotInput& in = inputs_[static_cast<size_t>(index)];
    // Any mode other than 1 counts as one point, the same reading that Write uses when it picks
    // the record's kind.
    const Mode mode = in.mode == static_cast<int>(Mode::TwoPoints) ? Mode::TwoPoints : Mode::OnePoint;
    // Relies on the order of Field: the first two are before-1 and after-1, the only pair one
    // point needs. Texts left in the second pair are then neither parsed nor able to stop the
    // send.
    const int used = mode == Mode::OnePoint ? 2 : 4;
    std::array<double, 4> values{};
    for (int i = 0; i < used; ++i) {
      const Field field = static_cast<Field>(i);
      const QString& text = TextOf(in, field);
      const InputBox box{index, field};
      // A loaded file may hold more than a box takes: refused whole, never cut.
      if (text.size() > InputChars(tab)) {
        ui.ShowMessage(Notice(kTextAdjustInputTooLong, InputChars(tab)),
                       MessageIcon::Information, MessageButtons::Ok);
        return stop(box);
      }
      const NumberText number = ParseNumberText(text);
      if (!number.ok) {
        ui.ShowMessage(Notice(kTextNotANumber), MessageIcon::Information, MessageButtons::Ok);
        return stop(box);
      }
      // Stored in Field order (before-1, after-1, before-2, after-2), as ComputeSlot expects.
      // Unused places stay 0.
      values[static_cast<size_t>(i)] = number.value;
    }
    const SlotResult result = ComputeSlot(tab, slot, mode, values, fahrenheit_);
    if (!result.lines) {
      // A flat line comes from the values together, not from one of them, so no box is named.
      if (result.error == SlotError::FlatLine) {
        ui.ShowMessage(Notice(kTextAdjustFlatLine), MessageIcon::Information, MessageButtons::Ok);
        return stop(std::nullopt);
      }
      ui.ShowMessage(Notice(kTextOutOfRange), MessageIcon::Information, MessageButtons::Ok);
      return stop(InputBox{index, result.field});
    }
    device[static_cast<size_t>(slot)] = result.lines->device;
    shown[static_cast<size_t>(slot)] = result.lines->shown;
    raw[static_cast<size_t>(slot)] = result.lines->raw;
  }

  // Refers to the block that Send has just read, not to the one from when the dialog opened.
  const HistoryBlock& block = blocks_[At(tab)];
  Totals totals;
  std::array<NoticeArg, kSlotsPerTab> texts;
  const bool co2 = tab == Tab::Co2;
  std::array<std::optional<Composed>, kSlotsPerTab> composed;
  for (int slot = 0; slot < kSlotsPerTab; ++slot) {
    const size_t s = static_cast<size_t>(slot);
    if (IsReservedSlot(tab, slot)) {
      // Never sent: its precise slope goes back into the block as it was.
      totals.cumulative[s] = StoredSlope(block, tab, slot, kNeutralSlope);
      continue;
    }
    // A slot that is not adjusted is composed with the identity and held
    // against the limits all the same.
    const double stored = StoredSlope(block, tab, slot, LoggerSlope(*entry, tab, slot));
    // The precise slope from the history is preferred over the logger's whole number, so that
    // rounding does not add up over repeated adjustments.
    composed[s] = adjust::Compose(tab, device[s], shown[s], stored, LoggerIntercept(*entry, tab, slot));
  }
  // Every slot's slope is checked before any slot's intercept: a slope out of
  // its limit in the second slot is explained before an intercept out of its
  // limit in the first.
  for (const LimitBreach checked : {LimitBreach::Slope, LimitBreach::Intercept}) {
    for (int slot = 0; slot < kSlotsPerTab; ++slot) {
      const size_t s = static_cast<size_t>(slot);
      // A breach of the other sort is passed over in this round. With an intercept breach in slot
      // 0 and a slope breach in slot 1, the first round skips slot 0 and reports slot 1.
      if (!composed[s] || CheckLimits(tab, *composed[s]) != checked) continue;
      const Composed& c = *composed[s];
      // Shows the line the logger would get, not the one in the typed unit. Slopes are scaled to
      // thousandths, so 1.05 becomes 1050; a climate intercept of -0.4 becomes -400, while a CO2
      // intercept is in whole ppm already.
      const QString input = Formula(RoundHalfAway(device[s].a * 1000.0),
                                    RoundHalfAway(co2 ? device[s].b : device[s].b * 1000.0), co2);
      const QString total = Formula(c.totalSlope, c.totalIntercept, co2);
      Notice explanation(kTextAdjustExplanation, ChannelOf(tab, slot), input, total);
      const bool slope = checked == LimitBreach::Slope;
      const std::array<int, 2> limits = slope ? SlopeLimitsShown() : InterceptLimitsShown(tab);
      explanation.Then(Notice(slope ? kTextAdjustSlopeLimit : kTextAdjustInterceptLimit, limits[0], limits[1]));
      ui.ShowMessage(explanation, MessageIcon::Information, MessageButtons::Ok);
      return stop(std::nullopt);
    }
  }
  // Reached only when no slot breaks a limit. Slopes are then at most 2000 and intercepts at most
  // 30000 either way, so the casts to 16 bits below lose no range.
  for (int slot = 0; slot < kSlotsPerTab; ++slot) {
    const size_t s = static_cast<size_t>(slot);
    if (!composed[s]) continue;
    const Composed& c = *composed[s];
    // The precise slope goes to the history and the total to the logger. Keeping them apart is
    // what lets the next adjustment start from the unrounded value.
    totals.cumulative[s] = c.cumulativeSlope;
    totals.slope[s] = static_cast<int16_t>(c.totalSlope);
    totals.intercept[s] = static_cast<int16_t>(c.totalIntercept);
    // A slot that is not ticked is still sent along with its pair, but the question calls it
    // unchanged instead of showing a formula.
    texts[s] = counted(slot) ? NoticeArg(Formula(c.shownSlope, c.shownIntercept, co2))
                             : NoticeArg::Text(kTextAdjustUnchanged);
  }

  const Notice question = co2 ? Notice(kTextAdjustConfirmCo2, texts[0])
                              : Notice(kTextAdjustConfirmClimate, texts[0], texts[1]);
  // On No the logger is left untouched, though the session keeps the history and coefficients it
  // has just read.
  if (ui.ShowMessage(question, MessageIcon::Question, MessageButtons::YesNo) != MessageAnswer::Yes) {
    return stop(std::nullopt);
  }
  for (int slot = 0; slot < kSlotsPerTab; ++slot) {
    if (!counted(slot)) raw[static_cast<size_t>(slot)] = {};
  }
  // From here on Write clears the sending state. There is no box to go back to after a write, so
  // the callback gets none.
  Write(tab, totals, raw, false, [done] {
    if (done) done(std::nullopt);
  });
}

// Asks before the device is touched, then reads the history and writes. The coefficients need no
// reading, as a reset composes nothing.
void AdjustmentSession::Reset(Tab tab, std::function<void()> done) {
  UserInterface& ui = access_.ui();
  // It cannot be undone: Enter answers No.
  if (ui.ShowMessage(Notice(kTextAdjustResetQuestion), MessageIcon::Question, MessageButtons::YesNoDefaultNo) !=
      MessageAnswer::Yes) {
    if (done) done();
    return;
  }
  // The initialisation record goes on top of the history the logger holds
  // now; without it the reset would wipe the history.
  SetSending(true);
  struct Read {
    int32_t code = KVAQ50_OK;
    std::array<uint8_t, kHistoryBlockSize> bytes{};
  };
  auto read = std::make_shared<Read>();
  device::DeviceAccess* access = &access_;
  const uint32_t serial = serial_;
  access_.RunCommand([access, serial, tab, read] { read->code = ReadBlock(*access, serial, tab, read->bytes); },
                     &guard_, [this, tab, read, done = std::move(done)](bool ran) {
                       if (!ran) {
                         SetSending(false);
                         if (done) done();
                         return;
                       }
                       TakeHistory(tab, read->code, read->bytes);
                       // Stops before any write, so a logger whose history cannot be read keeps
                       // its coefficients too.
                       if (read->code != KVAQ50_OK) {
                         SetSending(false);
                         device::ErrorReport report;
                         report.Add(serial_, read->code);
                         access_.ShowErrorReport(report);
                         if (done) done();
                         return;
                       }
                       // The default Totals supply the coefficients sent to the logger and stored
                       // in the entry. Their cumulative slopes and the raw values play no part,
                       // since WithReset sets the block's slopes itself.
                       Write(tab, Totals{}, {}, true, done);
                     });
}

void AdjustmentSession::Write(Tab tab, const Totals& totals,
                              const std::array<std::array<int16_t, 4>, kSlotsPerTab>& raw, bool reset,
                              std::function<void()> done) {
  // Everything the device work sends is made here: the time, the history
  // block with the new records, and the log lines that follow a success.
  const uint32_t now = now_();
  LogContext context;
  // Every line of this adjustment in the same date style.
  context.dateForm = AppPrefs::dateForm();
  // If the entry has left the list the write still goes ahead, and the log line has an empty
  // device name.
  if (const DeviceEntry* entry = Entry()) context.deviceName = entry->DeviceNameText();
  context.serial = serial_;
  const HistoryBlock& block = blocks_[At(tab)];
  HistoryBlock next;
  QStringList lines;
  if (reset) {
    next = WithReset(block, now, fahrenheit_);
    lines << ResetLogLine(tab, now, fahrenheit_, context);
  } else {
    std::vector<HistoryRecord> added;
    for (int slot = 0; slot < kSlotsPerTab; ++slot) {
      // Reads the session's inputs again, so these must still be the ones the totals and raw
      // values were computed from.
      const SlotInput& in = inputs_[static_cast<size_t>(InputIndex(tab, slot))];
      if (IsReservedSlot(tab, slot) || !in.adjust) continue;
      HistoryRecord record;
      record.channel = static_cast<uint8_t>(ChannelOf(tab, slot));
      record.kind = static_cast<uint8_t>(in.mode == static_cast<int>(Mode::TwoPoints) ? RecordKind::TwoPoints
                                                                                      : RecordKind::OnePoint);
      record.time = now;
      record.raw = raw[static_cast<size_t>(slot)];
      record.unit = fahrenheit_ ? 1 : 0;
      added.push_back(record);
      // Record order, before then after for each pair; the adjustment file stores both before
      // texts first. LogLine pairs neighbours, so a change of order here would mix them up.
      context.typed = {in.before1, in.after1, in.before2, in.after2};
      lines << LogLine(tab, record, context);
    }
    // Two ticked climate slots add two records, channel 2 ahead of channel 3, and in a full block
    // push out the two oldest.
    next = WithAdjustment(block, added, totals.cumulative);
  }

  struct Written {
    int32_t coefficients = KVAQ50_OK;
    int32_t history = KVAQ50_OK;
    int32_t readBack = KVAQ50_OK;
    std::array<uint8_t, kHistoryBlockSize> bytes{};
  };
  auto written = std::make_shared<Written>();
  device::DeviceAccess* access = &access_;
  const uint32_t serial = serial_;
  // Copied by value into the work function, because next is gone when this function returns.
  const std::array<uint8_t, kHistoryBlockSize> bytes = next.Bytes();
  const auto work = [access, serial, tab, totals, now, bytes, written] {
    const auto time = static_cast<int32_t>(now);
    written->coefficients =
        tab == Tab::Co2 ? access->SetCalibrationCh1(serial, time, totals.slope[0], totals.intercept[0])
                        : access->SetCalibrationCh2Ch3(serial, time, totals.slope[0], totals.intercept[0],
                                                       totals.slope[1], totals.intercept[1]);
    access->Pause(kCoefficientSettleMs);
    // The order matters: the history is written only once the coefficients are in the logger, so
    // it does not gain a record of a correction that was refused.
    if (written->coefficients != KVAQ50_OK) return;
    written->history = tab == Tab::Co2 ? access->SetHistoryCh1(serial, bytes.data())
                                       : access->SetHistoryCh2Ch3(serial, bytes.data());
    access->Pause(kHistorySettleMs);
    if (written->history != KVAQ50_OK) return;
    // Read back so that the list shows what the logger really holds, not what was meant to be
    // written.
    written->readBack = ReadBlock(*access, serial, tab, written->bytes);
  };
  SetSending(true);
  access_.RunCommand(work, &guard_, [this, tab, totals, now, lines, written, done = std::move(done)](bool ran) {
    if (!ran) {  // the busy message has been shown; nothing was sent
      SetSending(false);
      if (done) done();
      return;
    }
    device::ErrorReport failures;
    int logCause = 0;
    if (written->coefficients != KVAQ50_OK) {
      failures.Add(serial_, written->coefficients);
    } else {
      // Set as soon as the coefficients are written, even if the history fails afterwards, because
      // the logger's correction has changed by then.
      adjusted_ = true;
      if (DeviceEntry* entry = Entry()) StoreCoefficients(*entry, tab, totals, now);
      if (written->history != KVAQ50_OK) {
        failures.Add(serial_, written->history);
      } else {
        // A failed read-back is not reported as a failed send; it leaves the tab's history unread
        // and the rows empty.
        TakeHistory(tab, written->readBack, written->bytes);
        // Logged only after both writes succeeded, so after a history failure the logger is
        // adjusted but the log has no line for it.
        logCause = AppendAdjustmentLog(DefaultDataFolder(), lines);
      }
    }
    // Cleared before the messages below, so the sending state is already over while they are open.
    SetSending(false);
    UserInterface& ui = access_.ui();
    if (!failures.empty()) {
      access_.ShowErrorReport(failures);
    } else {
      // A log failure is a warning of its own, and the message that the send is done still
      // follows, because the logger has what it was sent.
      if (logCause != 0) {
        ui.ShowMessage(Notice(kTextAdjustLogFailed, logCause), MessageIcon::Warning, MessageButtons::Ok);
      }
      ui.ShowMessage(Notice(kTextSendDone), MessageIcon::Information, MessageButtons::Ok);
    }
    if (done) done();
  });
}

// Repeats in the list entry what the logger has accepted, without another read. The time goes into
// both the field and the settings table, as PutChannel does for the coefficients.
void AdjustmentSession::StoreCoefficients(DeviceEntry& entry, Tab tab, const Totals& totals, uint32_t time) {
  if (tab == Tab::Co2) {
    PutChannel(entry, 1, totals.slope[0], totals.intercept[0]);
  } else {
    PutChannel(entry, 2, totals.slope[0], totals.intercept[0]);
    PutChannel(entry, 3, totals.slope[1], totals.intercept[1]);
  }
  entry.adjustTime = time;
  bytes::LeWriter(entry.table).U32(table::kAdjustTime, time);
}

void AdjustmentSession::SaveFile(const AdjustmentInputs& inputs) {
  // Kept even if the user cancels the file choice or the save fails.
  inputs_ = inputs;
  UserInterface& ui = access_.ui();
  const std::optional<QString> path = ui.ChooseSaveFile(QString(), QString(), QString());
  if (!path) return;
  const bool saved = SaveAdjustmentFile(*path, inputs_);
  ui.ShowMessage(Notice(saved ? kTextAdjustFileSaved : kTextSaveFailed), MessageIcon::Information,
                 MessageButtons::Ok);
}

// Gives the inputs only when a file was read and recognised; cancelling is silent, and a problem
// with the file has been explained by the time this returns nothing.
std::optional<AdjustmentInputs> AdjustmentSession::LoadFile() {
  UserInterface& ui = access_.ui();
  const std::optional<QString> path = ui.ChooseOpenFile(QString(), QString());
  if (!path) return std::nullopt;
  const LoadedInputs loaded = LoadAdjustmentFile(*path);
  switch (loaded.problem) {
    case FileProblem::Unreadable:
      ui.ShowMessage(Notice(kTextAdjustFileReadFailed), MessageIcon::Information, MessageButtons::Ok);
      return std::nullopt;
    case FileProblem::NotAdjustmentFile:
      ui.ShowMessage(Notice(kTextAdjustNotAdjustmentFile), MessageIcon::Information, MessageButtons::Ok);
      return std::nullopt;
    case FileProblem::None:
      break;
  }
  ui.ShowMessage(Notice(kTextAdjustFileLoaded), MessageIcon::Information, MessageButtons::Ok);
  // Replaced only on success, so a failed load leaves the earlier inputs in place. The texts are
  // taken as they are; their length and number form are checked when they are sent.
  inputs_ = loaded.inputs;
  return inputs_;
}

}  // namespace aq50::adjust
