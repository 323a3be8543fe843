// One current value monitor's workflow: a copy of the logger's entry taken
// when the monitor opened, the read schedule, the last reading's texts, the
// highest and lowest values, the monitor's stored settings and the exchange
// file. The monitor window shows its state and forwards the user's input.
//
// A 1-second tick drives it. A tick reads the logger when the interval has
// passed since the last read, measured on a monotonic clock (setting the
// wall clock back does not stall it); wall time is only shown and written.
// The read takes the device lock without waiting: a due read that finds it
// busy tries again shortly after (kBusyRetryMs), until the lock is free or the
// next tick comes. The device poll's scan holds the lock every 2 seconds, and
// Qt lines the two timers up, so waiting for the next tick would stretch an
// odd interval by a second at every other read. The live-value command carries
// no ID, so the logger is read only while its ID is in the device list;
// otherwise the tick counts as a failed read (another logger on the same port
// must never be shown under this one's ID).
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <QtGlobal>
#include <functional>
#include <optional>

#include "device_access.h"
#include "device_entry.h"
#include "device_list.h"
#include "exchange_file.h"
#include "limit_alerts.h"
#include "live_values.h"
#include "monitor_prefs.h"
#include "user_interface.h"

namespace aq50::monitor {

// What the monitor's settings dialog edits: the nine stored values of the
// logger's monitor section ("graphON" is always written 0).
struct MonitorSettings {
  qint16 interval = MonitorPrefs::kInterval.fallback;
  qint16 viewDataNum = MonitorPrefs::kViewDataNum.fallback;
  MonitorPrefs::Colour dataColour = MonitorPrefs::kDataColour.fallback;
  MonitorPrefs::Colour backColour = MonitorPrefs::kBackColour.fallback;
  MonitorPrefs::Colour graphBackColour = MonitorPrefs::kGraphBackColour.fallback;
  MonitorPrefs::Colour graphChan1Colour = MonitorPrefs::kGraphChan1Colour.fallback;
  MonitorPrefs::Colour graphChan2Colour = MonitorPrefs::kGraphChan2Colour.fallback;
  MonitorPrefs::Colour graphChan3Colour = MonitorPrefs::kGraphChan3Colour.fallback;
  qint32 desktopAlerts = MonitorPrefs::kDesktopAlerts.fallback;

  // The logger's stored values; interval and count outside their ranges are
  // read as the nearest limit.
  static MonitorSettings Load(quint32 serial);
  // Writes all nine values, "graphON" as 0, and the alert switch.
  void Save(quint32 serial) const;
  bool operator==(const MonitorSettings&) const = default;
};

class MonitorSession : public QObject {
  Q_OBJECT

 public:
  static constexpr int kTickMs = 1000;
  static constexpr int kBusyRetryMs = 50;

  // The clocks and sources a test may replace.
  struct Environment {
    std::function<qint64()> monotonicMs;      // default: a steady clock
    std::function<qint64()> wallSeconds;      // default: seconds since 1970
    std::function<qint32()> temperatureUnit;  // default: the stored "AppOndoMode"
    QString dataFolder;                       // default: the data folder
    // Shows a desktop notification; none by default.
    std::function<void(const QString& summary, const QString& body)> notify;
  };

  // The entry is copied; later changes of the list do not reach the monitor.
  // The list is only asked whether the logger is still listed.
  MonitorSession(const DeviceEntry& entry, device::DeviceAccess& access, const DeviceList& list,
                 Environment environment = {}, QObject* parent = nullptr);
  ~MonitorSession() override;

  // Starts the 1-second tick; false (and timerFailed() true) when the timer
  // could not be made, and the monitor never reads.
  bool Start();
  // Stops the tick; a read in flight finishes.
  void Stop();
  bool IsRunning() const { return timer_.isActive(); }
  // One tick: starts a read of the logger when it is due and the device lock
  // is free at once; a busy lock arms the retry. The read runs on the device
  // worker; changed() and readFinished() follow when it returns.
  void Tick();
  // A read is under way.
  bool IsReading() const { return reading_; }

  // ---- state for the window ----
  const DeviceEntry& entry() const { return entry_; }
  // "現在値モニタ - [<device name>]".
  QString Title() const;
  const ChannelTexts& valueTexts() const { return values_; }
  const ChannelTexts& unitTexts() const { return units_; }
  // The time of the last successful reading; empty before it.
  const QString& readingTime() const { return readingTime_; }
  const QString& highestText() const { return highestText_; }
  const QString& lowestText() const { return lowestText_; }
  bool timerFailed() const { return timerFailed_; }
  const MonitorSettings& settings() const { return settings_; }
  const Extremes& extremes() const { return extremes_; }
  // The codes of the last read (NoReading() after a failed one).
  const ChannelCodes& lastCodes() const { return lastCodes_; }
  // Where the exchange file goes.
  QString exchangeFilePath() const { return writer_.PathFor(entry_.serial); }

  // ---- the user's actions ----
  // Asks the clear question; on Yes forgets highest and lowest. True when cleared.
  bool AskAndClearExtremes(UserInterface& ui);
  // Takes and stores the settings dialog's values; the new interval counts
  // from the last read.
  void ApplySettings(const MonitorSettings& settings);

 signals:
  // Something the window shows changed.
  void changed();
  // A read has returned (the window may now be deleted).
  void readFinished();

 private:
  bool IsDue() const;
  void Read();
  // What a read brought: the texts, highest and lowest, the file, the alerts.
  void Show(qint64 startedMs, bool ok, ChannelCodes codes);

  DeviceEntry entry_;
  device::DeviceAccess& access_;
  const DeviceList& list_;
  Environment env_;
  ExchangeFileWriter writer_;
  MonitorSettings settings_;
  QTimer timer_;
  QTimer busyRetry_;
  std::optional<qint64> lastReadMs_;
  bool reading_ = false;
  bool timerFailed_ = false;
  ChannelCodes lastCodes_;
  ChannelTexts values_;
  ChannelTexts units_;
  QString readingTime_;
  Extremes extremes_;
  LimitAlerts alerts_;
  QString highestText_;
  QString lowestText_;
};

}  // namespace aq50::monitor
