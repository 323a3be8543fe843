/*
 * Runs the read cycle of one monitor and holds what its window shows. The timer calls Tick(),
 * which checks that a read is due and the device is free; Read() hands the command to the device
 * worker, and Show() turns the result into texts, extremes, exchange file and alerts. A failed
 * read passes through Show() as well, with NoReading() codes. The flag reading_ is set in Read()
 * and must be cleared on each way out, or no later tick would read again.
 */
#include "monitor_session.h"

#include <QDateTime>
#include <chrono>
#include <memory>

#include "app_prefs.h"
#include "aq50/le_bytes.h"
#include "string_table.h"
#include "text_ids.h"
#include "date_time_text.h"

namespace aq50::monitor {

MonitorSettings MonitorSettings::Load(quint32 serial) {
  const MonitorPrefs prefs(serial);
  MonitorSettings s;
  s.interval = prefs.intervalInRange();
  s.viewDataNum = prefs.viewDataNumInRange();
  s.dataColour = prefs.dataColour();
  s.backColour = prefs.backColour();
  s.graphBackColour = prefs.graphBackColour();
  s.graphChan1Colour = prefs.graphChan1Colour();
  s.graphChan2Colour = prefs.graphChan2Colour();
  s.graphChan3Colour = prefs.graphChan3Colour();
  // Any nonzero stored switch becomes 1, so that comparing two settings does not find a difference
  // between two forms of on.
  s.desktopAlerts = prefs.desktopAlerts() != 0 ? 1 : 0;
  return s;
}

void MonitorSettings::Save(quint32 serial) const {
  // No range is checked here; interval and count are passed on as they stand, so the caller has to
  // supply accepted values.
  const MonitorPrefs prefs(serial);
  prefs.setInterval(interval);
  prefs.setViewDataNum(viewDataNum);
  // The trend graph is never shown, and the monitor holds its switch off.
  prefs.setGraphOn(0);
  prefs.setDataColour(dataColour);
  prefs.setBackColour(backColour);
  prefs.setGraphBackColour(graphBackColour);
  prefs.setGraphChan1Colour(graphChan1Colour);
  prefs.setGraphChan2Colour(graphChan2Colour);
  prefs.setGraphChan3Colour(graphChan3Colour);
  prefs.setDesktopAlerts(desktopAlerts);
}

// The environment is moved into env_, and writer_ takes its folder from there. This relies on env_
// being declared before writer_ in the class.
MonitorSession::MonitorSession(const DeviceEntry& entry, device::DeviceAccess& access, const DeviceList& list,
                               Environment environment, QObject* parent)
    : QObject(parent),
      entry_(entry),
      access_(access),
      list_(list),
      env_(std::move(environment)),
      writer_(env_.dataFolder),
      settings_(MonitorSettings::Load(entry.serial)),
      lastCodes_(NoReading()),
      alerts_(entry) {
  if (!env_.monotonicMs) {
    env_.monotonicMs = [] {
      return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count();
    };
  }
  if (!env_.wallSeconds) env_.wallSeconds = [] { return QDateTime::currentSecsSinceEpoch(); };
  if (!env_.temperatureUnit) env_.temperatureUnit = [] { return AppPrefs::appOndoMode(); };
  values_.fill(QString());
  units_ = UnitTexts(env_.temperatureUnit());
  timer_.setInterval(kTickMs);
  connect(&timer_, &QTimer::timeout, this, &MonitorSession::Tick);
  busyRetry_.setSingleShot(true);
  busyRetry_.setTimerType(Qt::PreciseTimer);
  busyRetry_.setInterval(kBusyRetryMs);
  connect(&busyRetry_, &QTimer::timeout, this, [this] {
    // A retry that fires after the tick has stopped must not start a new read.
    if (timer_.isActive()) Tick();
  });
}

MonitorSession::~MonitorSession() = default;

bool MonitorSession::Start() {
  timer_.start();
  timerFailed_ = !timer_.isActive();
  if (timerFailed_) emit changed();
  return !timerFailed_;
}

void MonitorSession::Stop() {
  timer_.stop();
  busyRetry_.stop();
}

QString MonitorSession::Title() const {
  return res::Text(kTextMonitorTitle) + QStringLiteral(" - [") + entry_.DeviceNameText() + QStringLiteral("]");
}

bool MonitorSession::IsDue() const {
  // Without an earlier read the first tick is due at once, whatever the interval.
  if (!lastReadMs_) return true;
  // Ticks come about a second apart, never exactly; half a tick of slack keeps
  // a 5-second interval at five ticks instead of six.
  const qint64 intervalMs = static_cast<qint64>(settings_.interval) * 1000;
  // For 5 seconds the threshold is 5000 - 500 = 4500 ms, so a fifth tick arriving at 4990 ms still
  // reads.
  return env_.monotonicMs() - *lastReadMs_ >= intervalMs - kTickMs / 2;
}

void MonitorSession::Tick() {
  if (reading_ || !IsDue()) return;
  // Other device work runs or waits: this turn is skipped, and the read is
  // tried again shortly.
  if (access_.IsBusy()) {
    // lastReadMs_ is left alone, so the read stays due and the retry passes the same tests again.
    busyRetry_.start();
    return;
  }
  busyRetry_.stop();
  Read();
}

void MonitorSession::Read() {
  reading_ = true;
  const qint64 startedMs = env_.monotonicMs();
  if (list_.Find(entry_.serial) == nullptr) {
    // This path finishes without the worker; Show() clears reading_ and counts the attempt, so the
    // next one waits a full interval.
    Show(startedMs, false, NoReading());
    return;
  }
  // The read runs on the device worker, and the window's thread goes on
  // meanwhile.
  auto codes = std::make_shared<ChannelCodes>(NoReading());
  // The result starts as a failure and the codes as no reading. Both lambdas share ownership, so
  // the buffers live until the later of them is gone, and the worker's part never touches the
  // session itself.
  auto result = std::make_shared<int32_t>(-1);
  device::DeviceAccess* access = &access_;
  const uint32_t serial = entry_.serial;
  const bool started = access_.RunIfIdle(
      [access, serial, codes, result] {
        ChannelCodes& c = *codes;
        *result = access->GetCurrent(serial, &c[0], &c[1], &c[2]);
      },
      this, [this, startedMs, codes, result] { Show(startedMs, *result >= 0, *codes); });
  // The device can become busy between the test in Tick() and this call. The completion does not
  // run then, so reading_ is cleared here.
  if (!started) {
    reading_ = false;
    busyRetry_.start();
  }
}

void MonitorSession::Show(qint64 startedMs, bool ok, ChannelCodes codes) {
  if (!ok) codes = NoReading();

  // One reading of the unit and of the date style serves the values, the
  // labels and the file.
  const qint32 unit = env_.temperatureUnit();
  const int dateForm = AppPrefs::dateForm();
  const qint64 now = env_.wallSeconds();
  const bool isAq50 = ExchangeFileWriter::IsAq50(entry_);
  lastCodes_ = codes;
  values_.fill(res::Text(kTextNoValueMonitor));
  units_ = UnitTexts(unit);
  if (ok) {
    if (isAq50) {
      // The shown value is judged by the kind stored in the logger's table, whereas extremes and
      // alerts use the fixed kinds.
      const bytes::LeReader tableReader(entry_.table);
      for (size_t k = 0; k < kChannels; ++k) {
        values_[k] = MonitorValueText(k, codes[k], tableReader.U8(table::kChannel[k].kind), unit);
      }
    }
    // A failed read leaves the time of the last good one standing, though the values turn to
    // dashes.
    readingTime_ = FormatDateTime(now, dateForm);
  }
  extremes_.Update(codes);
  highestText_ = extremes_.HighestText(isAq50, unit);
  lowestText_ = extremes_.LowestText(isAq50, unit);
  writer_.Write(entry_, codes, unit, now, dateForm);
  // Crossings are followed while alerts are off too, so switching them on
  // does not report a crossing that happened long ago.
  const std::vector<LimitAlert> alerts = isAq50 ? alerts_.Update(codes, unit) : std::vector<LimitAlert>{};
  if (settings_.desktopAlerts != 0 && env_.notify) {
    for (const LimitAlert& alert : alerts) env_.notify(Title(), alert.text);
  }
  // Counting from the start keeps the rhythm: a read that takes 2 seconds at an interval of 5 is
  // due again 3 seconds after it ends. The state is complete before the signals go out, and
  // readFinished() comes last because its receiver may delete the window.
  lastReadMs_ = startedMs;
  reading_ = false;
  emit changed();
  emit readFinished();
}

bool MonitorSession::AskAndClearExtremes(UserInterface& ui) {
  if (ui.ShowMessage(Notice(kTextMonitorClearQuestion), MessageIcon::Question, MessageButtons::YesNo) !=
      MessageAnswer::Yes) {
    return false;
  }
  extremes_.Clear();
  // The texts stay empty until the next Show() fills them; the alert states are not reset.
  highestText_.clear();
  lowestText_.clear();
  emit changed();
  return true;
}

void MonitorSession::ApplySettings(const MonitorSettings& settings) {
  settings_ = settings;
  // lastReadMs_ is kept: going from 60 to 5 seconds 20 seconds after a read makes the next tick
  // due.
  settings_.Save(entry_.serial);
  emit changed();
}

}  // namespace aq50::monitor
