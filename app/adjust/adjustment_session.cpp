#include "adjustment_session.h"

#include <QDateTime>
#include <QStringList>
#include <cmath>
#include <initializer_list>

#include "KvAq50Com.h"
#include "app_prefs.h"
#include "aq50/le_bytes.h"
#include "aq50/settings_table.h"
#include "correction_formula.h"
#include "string_table.h"
#include "text_ids.h"
#include "utilities.h"

namespace aq50::adjust {
namespace {

constexpr int kCoefficientSettleMs = 300;
constexpr int kHistorySettleMs = 200;
// Beyond this a slope or intercept is no correction anyone could mean; its
// text says so instead of showing a number cut to fit.
constexpr double kLargestShown = 1e9;

size_t At(Tab tab) { return static_cast<size_t>(tab); }

// The formula text of a slope and an intercept that may be anything a
// computation gave: not a finite number, or far beyond what a logger holds.
QString Formula(double slope, double intercept, bool co2) {
  const auto sound = [](double v) { return std::isfinite(v) && std::fabs(v) <= kLargestShown; };
  if (!sound(slope) || !sound(intercept)) return QStringLiteral(" (y= ---)");
  return FormatCorrectionFormula(static_cast<int>(slope), static_cast<int>(intercept), co2, false);
}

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

int16_t LoggerSlope(const DeviceEntry& e, Tab tab, int slot) {
  if (tab == Tab::Co2) return slot == 0 ? e.ch1Slope : aq50::kNeutralSlope;
  return slot == 0 ? e.ch2Slope : e.ch3Slope;
}

int16_t LoggerIntercept(const DeviceEntry& e, Tab tab, int slot) {
  if (tab == Tab::Co2) return slot == 0 ? e.ch1Intercept : e.ch1InterceptSpare;
  return slot == 0 ? e.ch2Intercept : e.ch3Intercept;
}

// One channel's pair into the entry and its copy of the settings table.
void PutChannel(DeviceEntry& e, int channel, int16_t slope, int16_t intercept) {
  int16_t* slopes[] = {&e.ch1Slope, &e.ch2Slope, &e.ch3Slope};
  int16_t* intercepts[] = {&e.ch1Intercept, &e.ch2Intercept, &e.ch3Intercept};
  const size_t k = static_cast<size_t>(channel - 1);
  *slopes[k] = slope;
  *intercepts[k] = intercept;
  bytes::LeWriter out(e.table);
  out.I16(table::kChannel[k].slope, slope);
  out.I16(table::kChannel[k].intercept, intercept);
}

}  // namespace

AdjustmentSession::AdjustmentSession(device::DeviceAccess& access, DeviceList& list, uint32_t serial,
                                     bool fahrenheit, std::function<uint32_t()> now)
    : access_(access), list_(list), serial_(serial), fahrenheit_(fahrenheit), now_(std::move(now)) {
  if (!now_) now_ = [] { return static_cast<uint32_t>(QDateTime::currentSecsSinceEpoch()); };
}

DeviceEntry* AdjustmentSession::Entry() { return list_.Find(serial_); }

void AdjustmentSession::Open() {
  ReadHistory(Tab::Co2);
  ReadHistory(Tab::Climate);
}

std::vector<HistoryRow> AdjustmentSession::historyRows(Tab tab) const {
  if (!historyRead(tab)) return {};
  return HistoryRows(tab, blocks_[At(tab)]);
}

int32_t AdjustmentSession::ReadHistory(Tab tab) {
  std::array<uint8_t, kHistoryBlockSize> bytes{};
  const int32_t rc = tab == Tab::Co2 ? access_.GetHistoryCh1(serial_, bytes.data())
                                     : access_.GetHistoryCh2Ch3(serial_, bytes.data());
  historyRead_[At(tab)] = rc == KVAQ50_OK;
  blocks_[At(tab)] = rc == KVAQ50_OK ? HistoryBlock::Parse(bytes) : HistoryBlock{};
  return rc;
}

int32_t AdjustmentSession::ReadCoefficients(Tab tab) {
  int32_t time = 0;
  if (tab == Tab::Co2) {
    int16_t slope = 0, intercept = 0;
    const int32_t rc = access_.GetCalibrationCh1(serial_, &time, &slope, &intercept);
    DeviceEntry* e = Entry();
    if (rc == KVAQ50_OK && e != nullptr) PutChannel(*e, 1, slope, intercept);
    return rc;
  }
  int16_t s2 = 0, i2 = 0, s3 = 0, i3 = 0;
  const int32_t rc = access_.GetCalibrationCh2Ch3(serial_, &time, &s2, &i2, &s3, &i3);
  DeviceEntry* e = Entry();
  if (rc == KVAQ50_OK && e != nullptr) {
    PutChannel(*e, 2, s2, i2);
    PutChannel(*e, 3, s3, i3);
  }
  return rc;
}

std::optional<InputBox> AdjustmentSession::Send(Tab tab, const AdjustmentInputs& inputs) {
  inputs_ = inputs;
  UserInterface& ui = access_.ui();
  const auto counted = [&](int slot) {
    return !IsReservedSlot(tab, slot) && inputs_[static_cast<size_t>(InputIndex(tab, slot))].adjust;
  };
  if (!counted(0) && !counted(1)) return std::nullopt;

  // The composition rests on the logger's history and coefficients as they
  // are now. Without them there is nothing sound to compose with: a guess
  // would overwrite the logger's slope and history.
  int32_t rc = ReadHistory(tab);
  if (rc == KVAQ50_OK) rc = ReadCoefficients(tab);
  if (rc != KVAQ50_OK) {
    device::ErrorReport report;
    report.Add(serial_, rc);
    access_.ShowErrorReport(report);
    return std::nullopt;
  }
  const DeviceEntry* entry = Entry();
  if (entry == nullptr) return std::nullopt;

  std::array<Line, kSlotsPerTab> device{}, shown{};
  std::array<std::array<int16_t, 4>, kSlotsPerTab> raw{};
  for (int slot = 0; slot < kSlotsPerTab; ++slot) {
    if (!counted(slot)) continue;
    const int index = InputIndex(tab, slot);
    const SlotInput& in = inputs_[static_cast<size_t>(index)];
    const Mode mode = in.mode == static_cast<int>(Mode::TwoPoints) ? Mode::TwoPoints : Mode::OnePoint;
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
        return box;
      }
      const NumberText number = ParseNumberText(text);
      if (!number.ok) {
        ui.ShowMessage(Notice(kTextNotANumber), MessageIcon::Information, MessageButtons::Ok);
        return box;
      }
      values[static_cast<size_t>(i)] = number.value;
    }
    const SlotResult result = ComputeSlot(tab, slot, mode, values, fahrenheit_);
    if (!result.lines) {
      if (result.error == SlotError::FlatLine) {
        ui.ShowMessage(Notice(kTextAdjustFlatLine), MessageIcon::Information, MessageButtons::Ok);
        return std::nullopt;
      }
      ui.ShowMessage(Notice(kTextOutOfRange), MessageIcon::Information, MessageButtons::Ok);
      return InputBox{index, result.field};
    }
    device[static_cast<size_t>(slot)] = result.lines->device;
    shown[static_cast<size_t>(slot)] = result.lines->shown;
    raw[static_cast<size_t>(slot)] = result.lines->raw;
  }

  const HistoryBlock& block = blocks_[At(tab)];
  Totals totals;
  std::array<NoticeArg, kSlotsPerTab> texts;
  const bool co2 = tab == Tab::Co2;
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
    const Composed c = Compose(tab, device[s], shown[s], stored, LoggerIntercept(*entry, tab, slot));
    const LimitBreach breach = CheckLimits(tab, c);
    if (breach != LimitBreach::None) {
      const QString input = Formula(RoundHalfAway(device[s].a * 1000.0),
                                    RoundHalfAway(co2 ? device[s].b : device[s].b * 1000.0), co2);
      const QString total = Formula(c.totalSlope, c.totalIntercept, co2);
      Notice explanation(kTextAdjustExplanation, ChannelOf(tab, slot), input, total);
      const bool slope = breach == LimitBreach::Slope;
      const std::array<int, 2> limits = slope ? SlopeLimitsShown() : InterceptLimitsShown(tab);
      explanation.Then(Notice(slope ? kTextAdjustSlopeLimit : kTextAdjustInterceptLimit, limits[0], limits[1]));
      ui.ShowMessage(explanation, MessageIcon::Information, MessageButtons::Ok);
      return std::nullopt;
    }
    totals.cumulative[s] = c.cumulativeSlope;
    totals.slope[s] = static_cast<int16_t>(c.totalSlope);
    totals.intercept[s] = static_cast<int16_t>(c.totalIntercept);
    texts[s] = counted(slot) ? NoticeArg(Formula(c.shownSlope, c.shownIntercept, co2))
                             : NoticeArg::Text(kTextAdjustUnchanged);
  }

  const Notice question = co2 ? Notice(kTextAdjustConfirmCo2, texts[0])
                              : Notice(kTextAdjustConfirmClimate, texts[0], texts[1]);
  if (ui.ShowMessage(question, MessageIcon::Question, MessageButtons::YesNo) != MessageAnswer::Yes) {
    return std::nullopt;
  }
  for (int slot = 0; slot < kSlotsPerTab; ++slot) {
    if (!counted(slot)) raw[static_cast<size_t>(slot)] = {};
  }
  Write(tab, totals, raw, false);
  return std::nullopt;
}

void AdjustmentSession::Reset(Tab tab) {
  UserInterface& ui = access_.ui();
  // It cannot be undone: Enter answers No.
  if (ui.ShowMessage(Notice(kTextAdjustResetQuestion), MessageIcon::Question, MessageButtons::YesNoDefaultNo) !=
      MessageAnswer::Yes) {
    return;
  }
  // The initialisation record goes on top of the history the logger holds
  // now; without it the reset would wipe the history.
  const int32_t rc = ReadHistory(tab);
  if (rc != KVAQ50_OK) {
    device::ErrorReport report;
    report.Add(serial_, rc);
    access_.ShowErrorReport(report);
    return;
  }
  Write(tab, Totals{}, {}, true);
}

void AdjustmentSession::Write(Tab tab, const Totals& totals,
                              const std::array<std::array<int16_t, 4>, kSlotsPerTab>& raw, bool reset) {
  Scope sending(*this);
  if (!access_.AcquireForCommand()) return;  // the busy message is shown
  device::ErrorReport failures;
  int logCause = 0;
  {
    device_settings::HeldLock held(access_);
    const uint32_t now = now_();
    const auto time = static_cast<int32_t>(now);
    int32_t rc = tab == Tab::Co2
                     ? access_.SetCalibrationCh1(serial_, time, totals.slope[0], totals.intercept[0])
                     : access_.SetCalibrationCh2Ch3(serial_, time, totals.slope[0], totals.intercept[0],
                                                    totals.slope[1], totals.intercept[1]);
    access_.Pause(kCoefficientSettleMs);
    if (rc != KVAQ50_OK) {
      failures.Add(serial_, rc);
    } else {
      adjusted_ = true;
      DeviceEntry* entry = Entry();
      LogContext context;
      // Every line of this adjustment in the same date style.
      context.dateForm = AppPrefs::dateForm();
      if (entry != nullptr) {
        StoreCoefficients(*entry, tab, totals, now);
        context.deviceName = entry->DeviceNameText();
      }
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
          context.typed = {in.before1, in.after1, in.before2, in.after2};
          lines << LogLine(tab, record, context);
        }
        next = WithAdjustment(block, added, totals.cumulative);
      }
      const std::array<uint8_t, kHistoryBlockSize> bytes = next.Bytes();
      rc = tab == Tab::Co2 ? access_.SetHistoryCh1(serial_, bytes.data())
                           : access_.SetHistoryCh2Ch3(serial_, bytes.data());
      access_.Pause(kHistorySettleMs);
      if (rc != KVAQ50_OK) {
        failures.Add(serial_, rc);
      } else {
        ReadHistory(tab);
        logCause = AppendAdjustmentLog(DefaultDataFolder(), lines);
      }
    }
  }
  UserInterface& ui = access_.ui();
  if (!failures.empty()) {
    access_.ShowErrorReport(failures);
    return;
  }
  if (logCause != 0) {
    ui.ShowMessage(Notice(kTextAdjustLogFailed, logCause),
                   MessageIcon::Warning, MessageButtons::Ok);
  }
  ui.ShowMessage(Notice(kTextSendDone), MessageIcon::Information, MessageButtons::Ok);
}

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
  inputs_ = inputs;
  UserInterface& ui = access_.ui();
  const std::optional<QString> path = ui.ChooseSaveFile(QString(), QString(), QString());
  if (!path) return;
  const bool saved = SaveAdjustmentFile(*path, inputs_);
  ui.ShowMessage(Notice(saved ? kTextAdjustFileSaved : kTextSaveFailed), MessageIcon::Information,
                 MessageButtons::Ok);
}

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
  inputs_ = loaded.inputs;
  return inputs_;
}

}  // namespace aq50::adjust
