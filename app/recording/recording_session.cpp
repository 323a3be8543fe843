#include "recording_session.h"

#include <QDateTime>
#include <algorithm>
#include <cstring>

#include "aq50/le_bytes.h"

#include "app_prefs.h"
#include "string_table.h"
#include "text_codec.h"
#include "text_ids.h"

namespace aq50::recording {

using bytes::LeReader;
using bytes::LeWriter;
namespace {

// The infrared switch: the logger's read flags go back with infrared allowed.
constexpr int32_t kInfraredAllowed = table::kInfraredAllowed;

void Show(UserInterface& ui, int textId, MessageIcon icon = MessageIcon::None) {
  ui.ShowMessage(Notice(textId), icon, MessageButtons::Ok);
}

template <size_t N>
void CopyName(std::array<char, N>& out, const QByteArray& bytes) {
  out.fill(0);
  std::memcpy(out.data(), bytes.constData(), std::min(static_cast<size_t>(bytes.size()), N - 1));
}

}  // namespace

RecordingSession::RecordingSession(DeviceList& list, device::DeviceAccess& access)
    : list_(list), access_(access) {}

qint64 RecordingSession::Now() const {
  return hooks_.clock ? hooks_.clock() : QDateTime::currentSecsSinceEpoch();
}

Selection RecordingSession::QuerySelection(bool autoSelect) {
  if (hooks_.querySelection) return hooks_.querySelection(autoSelect);
  Selection s{0, static_cast<int>(list_.size()) + 1};
  for (size_t k = 0; k < list_.size(); ++k) {
    if (list_[k].selected == 0) continue;
    if (s.count == 0) s.firstIndex = static_cast<int>(k);
    ++s.count;
  }
  return s;
}

void RecordingSession::SetBusy(bool busy) {
  if (hooks_.setBusy) hooks_.setBusy(busy);
}

void RecordingSession::Redraw(int index) {
  if (index >= 0 && hooks_.redrawProperty) hooks_.redrawProperty(index);
}

void RecordingSession::Guarded(const std::function<void()>& command) {
  if (hooks_.blocked && hooks_.blocked()) return;
  if (hooks_.suspendPolling) hooks_.suspendPolling();
  command();
  if (hooks_.resumePolling) hooks_.resumePolling();
}

std::optional<int> CheckStartForm(const RecordingForm& form, qint64 now) {
  if (form.reserved && LocalToSeconds(form.reservedDate, form.reservedTime) <= now) return kTextStartInPast;
  if (IntervalSecondsFromIndex(form.intervalIndex) == kBadInterval) return kTextBadInterval;
  if (form.setNames) {
    for (const QString& name : form.names) {
      if (name.isEmpty()) return kTextNamesEmpty;
    }
  }
  return std::nullopt;
}

std::optional<StartPlan> RecordingSession::Compose(const RecordingForm& form, qint64 now) {
  if (const std::optional<int> problem = CheckStartForm(form, now)) {
    Show(access_.ui(), *problem);
    return std::nullopt;
  }
  StartPlan plan;
  plan.startMode = form.reserved ? table::kStartReserved : table::kStartImmediate;
  plan.startTime = form.reserved ? LocalToSeconds(form.reservedDate, form.reservedTime) : now;
  plan.interval = IntervalSecondsFromIndex(form.intervalIndex);
  plan.recordMode = form.oneTime ? table::kRecordOneTime : table::kRecordEndless;
  plan.setNames = form.setNames;
  if (form.setNames) {
    for (size_t k = 0; k < form.names.size(); ++k) plan.names[k] = text::ToShiftJis(form.names[k]);
  }
  plan.powerSaving = form.oneTime && form.powerSaving ? 1 : 0;
  plan.limits = form.limits;
  return plan;
}

OperationReport RecordingSession::Start(const RecordingForm& form) {
  UserInterface& ui = access_.ui();
  OperationReport report;
  const Selection selection = QuerySelection(true);
  if (selection.count == 0) {
    Show(ui, kTextSelectToCommunicate);
    return report;
  }
  if (const std::optional<NameProblem> problem = CheckNames(form)) {
    ui.ShowMessage(problem->message, MessageIcon::Information, MessageButtons::Ok);
    if (hooks_.focusName) hooks_.focusName(problem->field);
    return report;
  }
  if (AppPrefs::confirmRecStart() == 0) {
    const std::optional<bool> answer = hooks_.confirmStart ? hooks_.confirmStart() : std::nullopt;
    if (!answer) return report;
    AppPrefs::setConfirmRecStart(*answer ? 1 : 0);
  }
  SetBusy(true);
  const qint64 now = Now();
  const std::optional<StartPlan> plan = Compose(form, now);
  if (!plan || !access_.AcquireForCommand()) {
    SetBusy(false);
    return report;
  }
  device::ErrorReport failures;
  for (DeviceEntry& entry : list_) {
    if (entry.selected == 0) continue;
    const int32_t code = SendStart(entry, *plan);
    report.loggers.push_back({entry.serial, code});
    if (code != 0) failures.Add(entry.serial, code);
  }
  access_.lock().Release();
  if (failures.empty()) {
    report.outcome = Outcome::kDone;
    Show(ui, plan->startMode == table::kStartReserved ? kTextRecordingReserved : kTextRecordingStarted,
         MessageIcon::Information);
  } else {
    report.outcome = Outcome::kFailed;
    access_.ShowErrorReport(failures);
  }
  Redraw(selection.firstIndex);
  SetBusy(false);
  return report;
}

int32_t RecordingSession::SendStart(DeviceEntry& entry, const StartPlan& plan) {
  const qint64 t = Now();
  qint64 startTime = plan.startTime;
  uint32_t delay = 0;
  if (plan.startMode == table::kStartImmediate) {
    startTime = t;
  } else if (plan.startTime > t) {
    delay = static_cast<uint32_t>(plan.startTime - t);
  } else {
    // The reserved time passed while earlier loggers were served: this one
    // starts now, and its table says when it really did.
    startTime = t;
  }
  const std::array<ChannelLimit, table::kChannels> limits =
      plan.limits.active ? plan.limits.channels : LimitsOfTable(entry.table);
  const auto startBits = static_cast<uint64_t>(startTime);
  const int32_t started = access_.SetRecTblRecStart(
      entry.serial, plan.interval, static_cast<uint32_t>(startBits), static_cast<uint32_t>(startBits >> 32),
      plan.startMode, plan.recordMode, delay, 0, 0, limits[0].judgement, limits[0].upper, limits[0].lower,
      limits[1].judgement, limits[1].upper, limits[1].lower, limits[2].judgement, limits[2].upper, limits[2].lower,
      plan.powerSaving);
  if (started != 0) return started;

  // The logger holds the new setting: so does its cache.
  LeWriter table(entry.table);
  table.U8(table::kStartMode, plan.startMode);
  table.U32(table::kStartTime, static_cast<uint32_t>(startBits));
  table.U32(table::kStartTime + 4, static_cast<uint32_t>(startBits >> 32));
  table.U16(table::kInterval, plan.interval);
  table.U8(table::kRecordMode, plan.recordMode);
  table.U8(table::kPowerSaving, plan.powerSaving);
  PutLimitsIntoTable(limits, entry.table);

  int32_t names = 0;
  if (plan.setNames) {
    names = access_.SetChName(entry.serial, plan.names[1].constData(), plan.names[2].constData(),
                              plan.names[3].constData());
    if (names == 0) names = access_.SetMacName(entry.serial, plan.names[0].constData());
    if (names == 0) {
      entry.SetDeviceName(plan.names[0]);
      CopyName(entry.ch1Name, plan.names[1]);
      CopyName(entry.ch2Name, plan.names[2]);
      CopyName(entry.ch3Name, plan.names[3]);
    }
  }

  int32_t infrared = 0;
  int32_t f1 = 0, f2 = 0, f3 = 0, f4 = 0;
  if (access_.GetRadioCommSettings(entry.serial, &f1, &f2, &f3, &f4) == 0) {
    infrared = access_.SetRadioCommSettings(entry.serial, f3, kInfraredAllowed);
  }
  return names != 0 ? names : infrared;
}

OperationReport RecordingSession::Stop() {
  UserInterface& ui = access_.ui();
  const Selection selection = QuerySelection(true);
  if (selection.count == 0) {
    Show(ui, kTextSelectToCommunicate);
    return {};
  }
  if (ui.ShowMessage(Notice(kTextStopQuestion), MessageIcon::Question, MessageButtons::YesNo) !=
      MessageAnswer::Yes) {
    return {};
  }
  return StopSelected();
}

OperationReport RecordingSession::StopSelected() {
  OperationReport report;
  SetBusy(true);
  if (!access_.AcquireForCommand()) {
    SetBusy(false);
    return report;
  }
  device::ErrorReport failures;
  for (const DeviceEntry& entry : list_) {
    if (entry.selected == 0) continue;
    const int32_t code = access_.RecStop(entry.serial);
    report.loggers.push_back({entry.serial, code});
    if (code != 0) failures.Add(entry.serial, code);
  }
  access_.lock().Release();
  if (failures.empty()) {
    report.outcome = Outcome::kDone;
    Show(access_.ui(), kTextRecordingStopped, MessageIcon::Information);
  } else {
    report.outcome = Outcome::kFailed;
    access_.ShowErrorReport(failures);
  }
  SetBusy(false);
  return report;
}

std::optional<RecordingForm> RecordingSession::Receive(const RecordingForm& form) {
  UserInterface& ui = access_.ui();
  const Selection selection = QuerySelection(true);
  if (selection.count != 1) {
    Show(ui, kTextSelectOneToReceive);
    return std::nullopt;
  }
  SetBusy(true);
  if (!access_.AcquireForCommand()) {
    SetBusy(false);
    return std::nullopt;
  }
  const DeviceEntry* selected = nullptr;
  for (const DeviceEntry& entry : list_) {
    if (entry.selected != 0) {
      selected = &entry;
      break;
    }
  }
  DeviceEntry scratch = DeviceEntry::Zero();
  int32_t rc = -1;
  if (selected != nullptr) {
    rc = access_.GetChName(selected->serial, scratch.ch1Name.data(), scratch.ch2Name.data(), scratch.ch3Name.data());
    if (rc == 0) rc = access_.GetRecTbl(selected->serial, scratch.table.data());
  }
  access_.lock().Release();
  std::optional<RecordingForm> result;
  if (rc != 0) {
    Show(ui, kTextCommunicationFailed);
  } else {
    // The logger name is kept in two halves, the first behind the second.
    QByteArray name(reinterpret_cast<const char*>(scratch.table.data() + table::kNameFirstHalf),
                    table::kNameHalfSize);
    name.append(reinterpret_cast<const char*>(scratch.table.data() + table::kNameSecondHalf), table::kNameHalfSize);
    scratch.SetDeviceName(name);
    result = LoadSettings(form, scratch);
    Notice received(kTextSettingsReceived);
    if (LeReader(scratch.table).U8(table::kStartMode) == table::kStartButton) {
      received.Then(Notice(kTextButtonStartNote));
    }
    ui.ShowMessage(received, MessageIcon::Information, MessageButtons::Ok);
  }
  SetBusy(false);
  Redraw(selection.firstIndex);
  return result;
}

RecordingForm RecordingSession::LoadSettings(const RecordingForm& form, const DeviceEntry& entry) {
  RecordingForm out = form;
  const LeReader table(entry.table);
  const uint8_t startMode = table.U8(table::kStartMode);
  out.reserved = startMode == table::kStartReserved;
  const auto start = static_cast<qint64>(static_cast<uint64_t>(table.U32(table::kStartTime)) |
                                         static_cast<uint64_t>(table.U32(table::kStartTime + 4)) << 32);
  const QDateTime local = QDateTime::fromSecsSinceEpoch(start);
  if (local.isValid()) {
    out.reservedDate = local.date();
    out.reservedTime = local.time();
  }
  out.intervalIndex = IndexFromIntervalSeconds(table.U16(table::kInterval));
  out.oneTime = table::IsOneTime(table.U8(table::kRecordMode));
  out.names = {entry.DeviceNameText(), entry.ChannelNameText(1), entry.ChannelNameText(2), entry.ChannelNameText(3)};
  out.powerSaving = table.U8(table::kPowerSaving) != 0;
  out.limits.channels = LimitsOfTable(entry.table);
  return out;
}

}  // namespace aq50::recording
