/*
 * Carries a start, stop or receive from the form to the selected loggers and back into the cached
 * device list. An operation checks its input on the calling thread and copies what the link calls
 * need. It then hands a job to the access layer, which calls a completion with whether the job
 * ran. Job and completion share only a result vector or scratch entry, so the device list and the
 * form stay with the calling thread. Completions update the cache or build the new form, show the
 * messages, lift the busy state and call `done` last.
 */
#include "recording_session.h"

#include <QDateTime>
#include <algorithm>
#include <cstring>
#include <memory>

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

// Clearing first removes the tail of a longer earlier name, and copying at most N - 1 bytes keeps
// the last one zero. With N = 8, a name of ten bytes leaves seven and the terminator.
template <size_t N>
void CopyName(std::array<char, N>& out, const QByteArray& bytes) {
  out.fill(0);
  std::memcpy(out.data(), bytes.constData(), std::min(static_cast<size_t>(bytes.size()), N - 1));
}

qint64 SystemNow() { return QDateTime::currentSecsSinceEpoch(); }

// A selected logger as the start's link calls see it: copies taken on the
// calling thread, so the job touches nothing of the device list.
struct StartTarget {
  uint32_t id = 0;
  std::array<ChannelLimit, table::kChannels> ownLimits{};  // the limits its cached table holds
};

// What one logger took of the start, for its cache and the report.
struct SentStart {
  LoggerResult result;
  qint64 startTime = 0;  // the start time it was sent
  std::array<ChannelLimit, table::kChannels> limits{};
};

// The start, the names and the infrared switch of one logger; the code it
// is reported with goes into result.code. The time is read just before its
// start command.
SentStart SendStart(device::DeviceAccess& access, const StartTarget& target, const StartPlan& plan,
                    const std::function<qint64()>& clock) {
  SentStart sent;
  sent.result.id = target.id;
  const qint64 t = clock();
  // Each logger gets a delay of its own, so that all begin at the same moment. For a reserved
  // start at 1000, a logger served at 990 gets a delay of 10, one served at 993 gets 7, and one
  // served at 1000 or later gets 0 with its own time as the start time. The start mode sent stays
  // the plan's in all three cases.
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
  sent.startTime = startTime;
  // The start command carries all nine limit values whether or not the form's limits are active.
  // Without active limits the logger's own cached ones go back to it, else the start would
  // overwrite them with the form's.
  sent.limits = plan.limits.active ? plan.limits.channels : target.ownLimits;
  const std::array<ChannelLimit, table::kChannels>& limits = sent.limits;
  // The command takes the 64-bit start time as two 32-bit halves, the low one first.
  const auto startBits = static_cast<uint64_t>(startTime);
  const int32_t started = access.SetRecTblRecStart(
      target.id, plan.interval, static_cast<uint32_t>(startBits), static_cast<uint32_t>(startBits >> 32),
      plan.startMode, plan.recordMode, delay, 0, 0, limits[0].judgement, limits[0].upper, limits[0].lower,
      limits[1].judgement, limits[1].upper, limits[1].lower, limits[2].judgement, limits[2].upper, limits[2].lower,
      plan.powerSaving);
  // After a refused start neither names nor infrared are tried, and `started` stays false, which
  // keeps the completion from touching this logger's cache.
  if (started != 0) {
    sent.result.code = started;
    return sent;
  }
  sent.result.started = true;

  int32_t names = 0;
  // Index 0 is the device name and 1 to 3 are the channels. The device name goes out only once the
  // channel names were accepted, and `namesSet` needs both calls to succeed, since the cache then
  // takes over all four names.
  if (plan.setNames) {
    names = access.SetChName(target.id, plan.names[1].constData(), plan.names[2].constData(),
                             plan.names[3].constData());
    if (names == 0) names = access.SetMacName(target.id, plan.names[0].constData());
    if (names == 0) sent.result.namesSet = true;
  }

  int32_t infrared = 0;
  int32_t f1 = 0, f2 = 0, f3 = 0, f4 = 0;
  // The current settings are read first because the write also takes `f3`, which has to go back
  // unchanged beside the infrared value.
  if (access.GetRadioCommSettings(target.id, &f1, &f2, &f3, &f4) == 0) {
    infrared = access.SetRadioCommSettings(target.id, f3, kInfraredAllowed);
  }
  // A names error takes precedence over an infrared one, as only one code can be reported. The
  // code may be nonzero here while `started` is true: the logger records, but a later step failed.
  sent.result.code = names != 0 ? names : infrared;
  return sent;
}

// The logger holds the new setting: so does its cache.
void ApplyStart(DeviceEntry& entry, const StartPlan& plan, const SentStart& sent) {
  // Uses the time this logger was actually sent, not the plan's, because the two differ when the
  // clock moved on between loggers.
  const auto startBits = static_cast<uint64_t>(sent.startTime);
  LeWriter table(entry.table);
  table.U8(table::kStartMode, plan.startMode);
  table.U32(table::kStartTime, static_cast<uint32_t>(startBits));
  table.U32(table::kStartTime + 4, static_cast<uint32_t>(startBits >> 32));
  table.U16(table::kInterval, plan.interval);
  table.U8(table::kRecordMode, plan.recordMode);
  table.U8(table::kPowerSaving, plan.powerSaving);
  PutLimitsIntoTable(sent.limits, entry.table);
  if (sent.result.namesSet) {
    entry.SetDeviceName(plan.names[0]);
    CopyName(entry.ch1Name, plan.names[1]);
    CopyName(entry.ch2Name, plan.names[2]);
    CopyName(entry.ch3Name, plan.names[3]);
  }
}

// The IDs of the selected loggers, in list order.
std::vector<uint32_t> SelectedIds(const DeviceList& list) {
  std::vector<uint32_t> ids;
  for (const DeviceEntry& entry : list) {
    if (entry.selected != 0) ids.push_back(entry.serial);
  }
  return ids;
}

}  // namespace

RecordingSession::RecordingSession(DeviceList& list, device::DeviceAccess& access)
    : list_(list), access_(access) {}

qint64 RecordingSession::Now() const { return hooks_.clock ? hooks_.clock() : SystemNow(); }

// Without a hook the flags in the list are counted and `autoSelect` has no effect. Of five entries
// with the second and fourth selected, the result is count 2 and first index 1. With none selected
// the index is 6, past the end of the list, so check the count before using it.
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

// Device errors come first and suppress both other messages. With 3 expected and 2 reached without
// error, the user sees the success text, then the vanished text, and the outcome is kFailed. With
// 0 expected and 0 reached nothing is shown and the outcome is kFailed too.
Outcome RecordingSession::TellOutcome(const OperationReport& report, const device::ErrorReport& failures,
                                      int expected, int doneTextId) {
  if (!failures.empty()) {
    access_.ShowErrorReport(failures);
    return Outcome::kFailed;
  }
  // A logger that left the list between the selection and the sending got
  // nothing: success is told only for those reached, and never for none.
  const auto reached = static_cast<int>(report.loggers.size());
  if (reached > 0) Show(access_.ui(), doneTextId, MessageIcon::Information);
  if (reached < expected) {
    Show(access_.ui(), kTextLoggerVanished, MessageIcon::Information);
    return Outcome::kFailed;
  }
  return reached > 0 ? Outcome::kDone : Outcome::kFailed;
}

// When blocked, the command is not run at all, so no `done` inside it is called either. A command
// that does run must call the function it is handed on every path, early returns included, or
// polling stays suspended.
void RecordingSession::Guarded(const GuardedCommand& command) {
  if (hooks_.blocked && hooks_.blocked()) return;
  if (hooks_.suspendPolling) hooks_.suspendPolling();
  // The hook is read when the command is over, as it is then.
  command([this] {
    if (hooks_.resumePolling) hooks_.resumePolling();
  });
}

std::optional<int> CheckStartForm(const RecordingForm& form, qint64 now) {
  // A date and time that cannot be converted gives -1 and so fails this same test. A reserved time
  // equal to now is refused as well.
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
    // Neither length nor characters are checked here. Start runs CheckNames beforehand, and a
    // caller using Compose directly has to do the same.
    for (size_t k = 0; k < form.names.size(); ++k) plan.names[k] = text::ToShiftJis(form.names[k]);
  }
  // Power saving goes out only with one-time recording; for endless recording a ticked box is sent
  // as 0.
  plan.powerSaving = form.oneTime && form.powerSaving ? 1 : 0;
  plan.limits = form.limits;
  return plan;
}

void RecordingSession::Start(const RecordingForm& form, ReportDone done) {
  // Holds `done` by reference and serves only the early returns, because `done` is moved into the
  // completion further down.
  const auto tell = [&done](const OperationReport& report) {
    if (done) done(report);
  };
  UserInterface& ui = access_.ui();
  const Selection selection = QuerySelection(true);
  if (selection.count == 0) {
    Show(ui, kTextSelectToCommunicate);
    return tell({});
  }
  if (const std::optional<NameProblem> problem = CheckNames(form)) {
    ui.ShowMessage(problem->message, MessageIcon::Information, MessageButtons::Ok);
    if (hooks_.focusName) hooks_.focusName(problem->field);
    return tell({});
  }
  // A stored 0 means the question is still asked. A missing hook counts as a cancel here, so a
  // caller without a dialog gets past this point only when the setting is nonzero.
  if (AppPrefs::confirmRecStart() == 0) {
    const std::optional<bool> answer = hooks_.confirmStart ? hooks_.confirmStart() : std::nullopt;
    if (!answer) return tell({});
    // Only a ticked "do not show again" changes the setting.
    if (*answer) AppPrefs::setConfirmRecStart(1);
  }
  SetBusy(true);
  // The time is read after the confirmation, so a reserved time that passed while the dialog was
  // open is refused.
  const std::optional<StartPlan> plan = Compose(form, Now());
  if (!plan) {
    SetBusy(false);
    return tell({});
  }
  // The loggers still listed and selected now are the ones the start reaches.
  std::vector<StartTarget> targets;
  // The list is read again because it may have changed while a dialog was open. `selection.count`
  // keeps the earlier number, and TellOutcome compares the two to notice a logger that dropped
  // out.
  for (const DeviceEntry& entry : list_) {
    if (entry.selected != 0) targets.push_back({entry.serial, LimitsOfTable(entry.table)});
  }
  auto sent = std::make_shared<std::vector<SentStart>>();
  device::DeviceAccess* access = &access_;
  // The clock is copied out of the hooks here so that the job, which may run on another thread,
  // does not reach into the session.
  std::function<qint64()> clock = hooks_.clock ? hooks_.clock : std::function<qint64()>(&SystemNow);
  access_.RunCommand(
      [access, targets, plan = *plan, clock, sent] {
        // One logger's failure does not stop the rest; each result is kept with its own code.
        for (const StartTarget& target : targets) sent->push_back(SendStart(*access, target, plan, clock));
      },
      &guard_,
      [this, plan = *plan, sent, selection, done = std::move(done)](bool ran) {
        OperationReport report;
        // A job that did not run leaves the report as constructed: kRefused, with no loggers.
        if (!ran) {
          SetBusy(false);
          if (done) done(report);
          return;
        }
        device::ErrorReport failures;
        for (const SentStart& one : *sent) {
          report.loggers.push_back(one.result);
          if (one.result.code != 0) failures.Add(one.result.id, one.result.code);
          // The test is on `started`, not on the code: a logger that took the start but failed at
          // its names still has new settings to cache. The entry is looked up by ID because list
          // positions may have shifted since the job was queued.
          if (!one.result.started) continue;
          if (DeviceEntry* entry = list_.Find(one.result.id)) ApplyStart(*entry, plan, one);
        }
        report.outcome =
            TellOutcome(report, failures, selection.count,
                        plan.startMode == table::kStartReserved ? kTextRecordingReserved : kTextRecordingStarted);
        Redraw(selection.firstIndex);
        SetBusy(false);
        if (done) done(report);
      });
}

void RecordingSession::Stop(ReportDone done) {
  UserInterface& ui = access_.ui();
  const Selection selection = QuerySelection(true);
  if (selection.count == 0) {
    Show(ui, kTextSelectToCommunicate);
    if (done) done({});
    return;
  }
  if (ui.ShowMessage(Notice(kTextStopQuestion), MessageIcon::Question, MessageButtons::YesNo) !=
      MessageAnswer::Yes) {
    if (done) done({});
    return;
  }
  // The count from before the question is passed on, so a logger lost while the question was open
  // is reported as vanished.
  StopSelected(selection.count, std::move(done));
}

void RecordingSession::StopSelected(int expected, ReportDone done) {
  const std::vector<uint32_t> ids = SelectedIds(list_);
  if (expected < 0) expected = static_cast<int>(ids.size());
  SetBusy(true);
  auto codes = std::make_shared<std::vector<int32_t>>();
  device::DeviceAccess* access = &access_;
  access_.RunCommand(
      [access, ids, codes] {
        // Pushes one code for each ID in the same order; the completion relies on that to pair
        // them by index.
        for (const uint32_t id : ids) codes->push_back(access->RecStop(id));
      },
      &guard_,
      [this, ids, codes, expected, done = std::move(done)](bool ran) {
        OperationReport report;
        if (ran) {
          device::ErrorReport failures;
          for (size_t k = 0; k < codes->size(); ++k) {
            report.loggers.push_back({ids[k], (*codes)[k]});
            if ((*codes)[k] != 0) failures.Add(ids[k], (*codes)[k]);
          }
          report.outcome = TellOutcome(report, failures, expected, kTextRecordingStopped);
        }
        SetBusy(false);
        if (done) done(report);
      });
}

void RecordingSession::Receive(const RecordingForm& form, ReceiveDone done) {
  UserInterface& ui = access_.ui();
  const Selection selection = QuerySelection(true);
  if (selection.count != 1) {
    Show(ui, kTextSelectOneToReceive);
    if (done) done(std::nullopt);
    return;
  }
  SetBusy(true);
  const std::vector<uint32_t> ids = SelectedIds(list_);
  // What the logger sent back, read into a scratch entry.
  struct Received {
    // Reading into a scratch entry leaves the listed logger's cache untouched, even if the second
    // read fails after the first succeeded.
    DeviceEntry scratch = DeviceEntry::Zero();
    // Stays -1 when the job finds no ID to read, so a logger deselected or gone since the
    // selection check ends in the communication error.
    int32_t rc = -1;
  };
  auto received = std::make_shared<Received>();
  device::DeviceAccess* access = &access_;
  access_.RunCommand(
      [access, ids, received] {
        if (ids.empty()) return;
        DeviceEntry& scratch = received->scratch;
        int32_t rc =
            access->GetChName(ids.front(), scratch.ch1Name.data(), scratch.ch2Name.data(), scratch.ch3Name.data());
        if (rc == 0) rc = access->GetRecTbl(ids.front(), scratch.table.data());
        received->rc = rc;
      },
      &guard_,
      [this, form, received, selection, done = std::move(done)](bool ran) {
        if (!ran) {
          SetBusy(false);
          if (done) done(std::nullopt);
          return;
        }
        std::optional<RecordingForm> result;
        DeviceEntry& scratch = received->scratch;
        if (received->rc != 0) {
          Show(access_.ui(), kTextCommunicationFailed);
        } else {
          // The logger name is kept in two halves, the first behind the second.
          QByteArray name(reinterpret_cast<const char*>(scratch.table.data() + table::kNameFirstHalf),
                          table::kNameHalfSize);
          name.append(reinterpret_cast<const char*>(scratch.table.data() + table::kNameSecondHalf),
                      table::kNameHalfSize);
          scratch.SetDeviceName(name);
          // `form` is the copy taken when Receive was called, so the result builds on the form as
          // it was then.
          result = LoadSettings(form, scratch);
          Notice notice(kTextSettingsReceived);
          if (LeReader(scratch.table).U8(table::kStartMode) == table::kStartButton) {
            notice.Then(Notice(kTextButtonStartNote));
          }
          access_.ui().ShowMessage(notice, MessageIcon::Information, MessageButtons::Ok);
        }
        SetBusy(false);
        Redraw(selection.firstIndex);
        if (done) done(result);
      });
}

RecordingForm RecordingSession::LoadSettings(const RecordingForm& form, const DeviceEntry& entry) {
  RecordingForm out = form;
  const LeReader table(entry.table);
  const uint8_t startMode = table.U8(table::kStartMode);
  // The form knows only reserved and immediate, so any other mode, the button start among them,
  // shows as immediate.
  out.reserved = startMode == table::kStartReserved;
  // The high half is widened before the shift, as shifting a 32-bit value by 32 is undefined. A
  // low half of 5 and a high half of 1 give 4294967301.
  const auto start = static_cast<qint64>(static_cast<uint64_t>(table.U32(table::kStartTime)) |
                                         static_cast<uint64_t>(table.U32(table::kStartTime + 4)) << 32);
  const QDateTime local = QDateTime::fromSecsSinceEpoch(start);
  // If the stored time makes no valid date, the form keeps the reserved date and time it had.
  if (local.isValid()) {
    out.reservedDate = local.date();
    out.reservedTime = local.time();
  }
  // 60 seconds gives index 7. A value outside the table, such as 45, gives kNoInterval, and
  // CheckStartForm then refuses a start until an interval is chosen.
  out.intervalIndex = IndexFromIntervalSeconds(table.U16(table::kInterval));
  out.oneTime = table::IsOneTime(table.U8(table::kRecordMode));
  out.names = {entry.DeviceNameText(), entry.ChannelNameText(1), entry.ChannelNameText(2), entry.ChannelNameText(3)};
  out.powerSaving = table.U8(table::kPowerSaving) != 0;
  out.limits.channels = LimitsOfTable(entry.table);
  return out;
}

}  // namespace aq50::recording
