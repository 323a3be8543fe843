// Tells the program that a logger may have been plugged in or pulled out, so
// it can look for loggers at once instead of at its next poll. Two sources:
// the kernel's device events for serial (tty) devices whose USB bridge has the
// configured vendor and product ids, and the virtual port folder named by
// AQ50_PORT_DIR (read once, at construction), where a new COM<n> entry is a
// logger plugged in and a vanished one a logger pulled out.
#pragma once

#include <QObject>
#include <QSet>
#include <QString>

class QFileSystemWatcher;
class QSocketNotifier;

namespace aq50::platform {

class ArrivalWatcher : public QObject {
  Q_OBJECT

 public:
  explicit ArrivalWatcher(QObject* parent = nullptr);
  ~ArrivalWatcher() override;
  ArrivalWatcher(const ArrivalWatcher&) = delete;
  ArrivalWatcher& operator=(const ArrivalWatcher&) = delete;

  // Starts watching. True when at least one source could be watched (a
  // machine without a device manager still has the virtual port folder).
  bool Start();
  bool WatchesDevices() const { return notifier_ != nullptr; }
  bool WatchesPortDir() const { return dirWatcher_ != nullptr; }

 signals:
  void arrived();
  void removed();

 private:
  bool StartDeviceMonitor();
  bool StartPortDirWatch();
  void OnDeviceEvent();
  void OnPortDirChanged();
  QSet<QString> ListPortEntries() const;

  struct Udev;
  Udev* udev_ = nullptr;
  QSocketNotifier* notifier_ = nullptr;
  QString portDir_;
  QFileSystemWatcher* dirWatcher_ = nullptr;
  QSet<QString> portEntries_;
};

}  // namespace aq50::platform
