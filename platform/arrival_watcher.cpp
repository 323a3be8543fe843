/*
 * Turns udev events and changes in a watched folder into the signals arrived and removed. Start
 * sets up the two sources independently, and one of them is enough. A udev event wakes the socket
 * notifier, whose handler takes one device and compares its USB ids with the configured pair. The
 * folder watcher does not say what changed, so the last listing is kept and compared with a new
 * one. The signals carry no device, so a receiver has to look for itself.
 */
#include "arrival_watcher.h"

#include <libudev.h>

#include <QDir>
#include <QFileSystemWatcher>
#include <QRegularExpression>
#include <QSocketNotifier>
#include <cstdlib>

#include "aq50/serial_transport.h"

namespace aq50::platform {

namespace {
constexpr char kPortDirVariable[] = "AQ50_PORT_DIR";
constexpr char kTtySubsystem[] = "tty";
constexpr char kAddAction[] = "add";
constexpr char kRemoveAction[] = "remove";

bool ParseHexId(const char* text, uint16_t* out) {
  if (text == nullptr || *text == '\0') return false;
  char* end = nullptr;
  const unsigned long value = std::strtoul(text, &end, 16);
  // The whole text must be hexadecimal and fit 16 bits: "12G4" stops at the G and is refused,
  // "10000" is 65536 and too large.
  if (*end != '\0' || value > 0xFFFF) return false;
  *out = static_cast<uint16_t>(value);
  return true;
}

// The ids of the USB device behind a tty. A removal event carries them only
// as properties (the parent is already gone), so those are read first.
bool DeviceIds(udev_device* dev, uint16_t* vendor, uint16_t* product) {
  if (ParseHexId(udev_device_get_property_value(dev, "ID_VENDOR_ID"), vendor) &&
      ParseHexId(udev_device_get_property_value(dev, "ID_MODEL_ID"), product)) {
    return true;
  }
  // The parent belongs to `dev` and is released with it, so it gets no unref of its own.
  udev_device* usb = udev_device_get_parent_with_subsystem_devtype(dev, "usb", "usb_device");
  if (usb == nullptr) return false;
  return ParseHexId(udev_device_get_sysattr_value(usb, "idVendor"), vendor) &&
         ParseHexId(udev_device_get_sysattr_value(usb, "idProduct"), product);
}
}  // namespace

struct ArrivalWatcher::Udev {
  udev* context = nullptr;
  udev_monitor* monitor = nullptr;
  ~Udev() {
    if (monitor != nullptr) udev_monitor_unref(monitor);
    if (context != nullptr) udev_unref(context);
  }
};

ArrivalWatcher::ArrivalWatcher(QObject* parent)
    : QObject(parent), portDir_(qEnvironmentVariable(kPortDirVariable)) {}

ArrivalWatcher::~ArrivalWatcher() {
  // The notifier watches the monitor's descriptor, so it has to go before the monitor closes it.
  // Left to QObject's child cleanup, it would go too late.
  delete notifier_;
  notifier_ = nullptr;
  delete udev_;
}

bool ArrivalWatcher::Start() {
  // Both results are computed before they are combined, so a working device monitor does not skip
  // the folder. A source already running is kept, and calling Start again retries only the missing
  // one.
  const bool devices = notifier_ != nullptr || StartDeviceMonitor();
  const bool ports = dirWatcher_ != nullptr || StartPortDirWatch();
  return devices || ports;
}

bool ArrivalWatcher::StartDeviceMonitor() {
  auto* u = new Udev;
  u->context = udev_new();
  // "udev" delivers events after the device manager has processed them, when the id properties
  // read by DeviceIds are filled in.
  if (u->context != nullptr) u->monitor = udev_monitor_new_from_netlink(u->context, "udev");
  if (u->monitor == nullptr || udev_monitor_filter_add_match_subsystem_devtype(u->monitor, kTtySubsystem, nullptr) < 0 ||
      udev_monitor_enable_receiving(u->monitor) < 0) {
    delete u;
    return false;
  }
  udev_ = u;
  notifier_ = new QSocketNotifier(udev_monitor_get_fd(u->monitor), QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &ArrivalWatcher::OnDeviceEvent);
  return true;
}

void ArrivalWatcher::OnDeviceEvent() {
  udev_device* dev = udev_monitor_receive_device(udev_->monitor);
  if (dev == nullptr) return;
  const char* action = udev_device_get_action(dev);
  uint16_t vendor = 0;
  uint16_t product = 0;
  const auto wanted = transport::ConfiguredBridgeIds();
  const bool ours = action != nullptr && DeviceIds(dev, &vendor, &product) && vendor == wanted.vendor &&
                    product == wanted.product;
  // The action text belongs to `dev`, so it is copied before the unref.
  const QByteArray what = action != nullptr ? QByteArray(action) : QByteArray();
  udev_device_unref(dev);
  if (!ours) return;
  // Other actions, such as "change", give no signal.
  if (what == kAddAction) emit arrived();
  else if (what == kRemoveAction) emit removed();
}

bool ArrivalWatcher::StartPortDirWatch() {
  if (portDir_.isEmpty() || !QDir(portDir_).exists()) return false;
  auto* watcher = new QFileSystemWatcher(this);
  if (!watcher->addPath(portDir_)) {
    delete watcher;
    return false;
  }
  dirWatcher_ = watcher;
  // The starting point for comparison: ports already present do not count as arrivals.
  portEntries_ = ListPortEntries();
  connect(dirWatcher_, &QFileSystemWatcher::directoryChanged, this, &ArrivalWatcher::OnPortDirChanged);
  return true;
}

QSet<QString> ArrivalWatcher::ListPortEntries() const {
  // Takes COM3 but not COM3.tmp or ttyUSB0.
  static const QRegularExpression kPortName(QStringLiteral("^COM[0-9]+$"));
  QSet<QString> entries;
  // System takes in links to ttys, and links whose pty has just gone.
  const auto names = QDir(portDir_).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
  for (const QString& name : names) {
    if (kPortName.match(name).hasMatch()) entries.insert(name);
  }
  return entries;
}

void ArrivalWatcher::OnPortDirChanged() {
  const QSet<QString> now = ListPortEntries();
  // Both can be true at once: going from COM1, COM2 to COM2, COM3 emits arrived and then removed.
  // Several new entries still give one signal.
  const bool added = !(now - portEntries_).isEmpty();
  const bool gone = !(portEntries_ - now).isEmpty();
  portEntries_ = now;
  if (added) emit arrived();
  if (gone) emit removed();
}

}  // namespace aq50::platform
