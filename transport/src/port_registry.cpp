// The port registry: which port numbers lead to a logger's bridge, and where.
//
// Two sources: real USB bridges (found through udev by their vendor and
// product id), and the virtual port folder named by AQ50_PORT_DIR, whose
// COM<n> entries are links to ttys (usually a virtual logger's pty). When a
// virtual port and a real bridge claim one number, the virtual port wins; real
// bridges are given numbers that no virtual port holds when they are first seen.
#include <dirent.h>
#include <fcntl.h>
#include <libudev.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "port_internal.h"
#include "port_numbering.h"

namespace aq50::transport {

int32_t ParseComName(const std::string& name) {
  if (name.size() < 4 || name.size() > 6 || name.compare(0, 3, "COM") != 0) return 0;
  int32_t value = 0;
  for (size_t i = 3; i < name.size(); ++i) {
    if (name[i] < '0' || name[i] > '9') return 0;
    value = value * 10 + (name[i] - '0');
  }
  if (name[3] == '0' || value < 1 || value > kMaxPorts) return 0;
  return value;
}

namespace {

// The COM<n> entries of a virtual port folder that lead to a device, by port
// number, each with its path in the folder.
std::map<int32_t, std::string> VirtualPorts(const std::string& folder) {
  std::map<int32_t, std::string> ports;
  if (folder.empty()) return ports;
  DIR* dir = opendir(folder.c_str());
  if (!dir) return ports;
  while (dirent* entry = readdir(dir)) {
    const int32_t n = ParseComName(entry->d_name);
    if (n == 0) continue;
    const std::string path = folder + "/" + entry->d_name;
    struct stat st {};
    // stat follows the link: a link whose pty is gone is no port.
    if (stat(path.c_str(), &st) == 0 && S_ISCHR(st.st_mode)) ports.emplace(n, path);
  }
  closedir(dir);
  return ports;
}

}  // namespace

std::set<int32_t> VirtualPortNumbers(const std::string& folder) {
  std::set<int32_t> numbers;
  for (const auto& [n, path] : VirtualPorts(folder)) numbers.insert(n);
  return numbers;
}

int32_t PortNumbering::NumberFor(const std::string& key, const std::set<int32_t>& taken) {
  if (auto it = numbers_.find(key); it != numbers_.end()) return it->second;
  std::set<int32_t> used(taken);
  for (const auto& [k, n] : numbers_) used.insert(n);
  for (int32_t n = 1; n <= kMaxPorts; ++n) {
    if (!used.count(n)) {
      numbers_[key] = n;
      return n;
    }
  }
  return 0;
}

std::string PortNumbering::KeyOf(int32_t number) const {
  for (const auto& [k, n] : numbers_)
    if (n == number) return k;
  return {};
}

namespace {

std::string VirtualFolder() {
  const char* dir = std::getenv("AQ50_PORT_DIR");
  return dir ? std::string(dir) : std::string();
}

struct RealBridge {
  std::string key;
  std::string devnode;
  std::string interfacePath;
};

struct UdevDeleter {
  void operator()(udev* u) const { udev_unref(u); }
  void operator()(udev_enumerate* e) const { udev_enumerate_unref(e); }
  void operator()(udev_device* d) const { udev_device_unref(d); }
};

std::string Attr(udev_device* dev, const char* name) {
  const char* v = udev_device_get_sysattr_value(dev, name);
  return v ? std::string(v) : std::string();
}

// Every tty whose USB device carries the given ids.
std::vector<RealBridge> FindRealBridges(const BridgeIds& ids) {
  std::vector<RealBridge> found;
  std::unique_ptr<udev, UdevDeleter> ctx(udev_new());
  if (!ctx) return found;
  std::unique_ptr<udev_enumerate, UdevDeleter> en(udev_enumerate_new(ctx.get()));
  if (!en) return found;
  udev_enumerate_add_match_subsystem(en.get(), "tty");
  udev_enumerate_scan_devices(en.get());
  for (udev_list_entry* e = udev_enumerate_get_list_entry(en.get()); e; e = udev_list_entry_get_next(e)) {
    std::unique_ptr<udev_device, UdevDeleter> tty(udev_device_new_from_syspath(ctx.get(), udev_list_entry_get_name(e)));
    if (!tty) continue;
    const char* node = udev_device_get_devnode(tty.get());
    if (!node) continue;
    // Parents are owned by the child; no unref for them.
    udev_device* usb = udev_device_get_parent_with_subsystem_devtype(tty.get(), "usb", "usb_device");
    if (!usb) continue;
    const unsigned long vendor = std::strtoul(Attr(usb, "idVendor").c_str(), nullptr, 16);
    const unsigned long product = std::strtoul(Attr(usb, "idProduct").c_str(), nullptr, 16);
    if (vendor != ids.vendor || product != ids.product) continue;
    udev_device* intf = udev_device_get_parent_with_subsystem_devtype(tty.get(), "usb", "usb_interface");
    RealBridge b;
    // A bridge's serial number follows it from socket to socket; without one
    // the USB topology (the socket it sits in) identifies it.
    const std::string serial = Attr(usb, "serial");
    const char* ifNum = intf ? udev_device_get_sysattr_value(intf, "bInterfaceNumber") : nullptr;
    b.key = serial.empty() ? std::string(udev_device_get_devpath(tty.get()))
                           : Attr(usb, "idVendor") + ":" + Attr(usb, "idProduct") + ":" + serial + ":" + (ifNum ? ifNum : "");
    b.devnode = node;
    b.interfacePath = intf ? udev_device_get_syspath(intf) : "";
    found.push_back(b);
  }
  return found;
}

// True when the device node is there but this process may not open it for
// reading and writing. access() asks the kernel without opening the device, so
// a bridge in use by someone else is not disturbed.
bool AccessDenied(const std::string& path) {
  if (access(path.c_str(), R_OK | W_OK) == 0) return false;
  return errno == EACCES || errno == EPERM;
}

// The device a COM<n> link leads to, so that the user is told the name of the
// file whose rights to change ("" when it cannot be resolved).
std::string LinkTarget(const std::string& path) {
  std::unique_ptr<char, decltype(&std::free)> real(realpath(path.c_str(), nullptr), &std::free);
  return real ? std::string(real.get()) : std::string();
}

std::mutex gRegistryMutex;
PortNumbering& Numbering() {
  static PortNumbering numbering;
  return numbering;
}

// The kept list of real bridges and the udev event socket that says when it
// is out of date. `generation` moves on with every change seen, so a walk
// that a change overtook is not kept.
struct BridgeList {
  std::mutex mutex;
  bool keep = true;
  bool valid = false;
  bool watchTried = false;
  udev* context = nullptr;
  udev_monitor* monitor = nullptr;
  std::chrono::milliseconds maxAge{kBridgeListMaxAgeMs};
  uint64_t generation = 0;
  std::chrono::steady_clock::time_point taken;
  BridgeIds ids{};
  std::vector<RealBridge> bridges;

  ~BridgeList() {
    if (monitor != nullptr) udev_monitor_unref(monitor);
    if (context != nullptr) udev_unref(context);
  }

  void Invalidate() {
    valid = false;
    ++generation;
  }

  // Opens the event socket once; false when there is none to be had.
  bool Watch() {
    if (watchTried) return monitor != nullptr;
    watchTried = true;
    context = udev_new();
    if (context != nullptr) monitor = udev_monitor_new_from_netlink(context, "udev");
    if (monitor == nullptr || udev_monitor_filter_add_match_subsystem_devtype(monitor, "tty", nullptr) < 0 ||
        udev_monitor_enable_receiving(monitor) < 0) {
      if (monitor != nullptr) udev_monitor_unref(monitor);
      monitor = nullptr;
      return false;
    }
    const int fd = udev_monitor_get_fd(monitor);
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    return true;
  }

  // Reads every event waiting; any of them, or a socket that overflowed,
  // makes the list out of date.
  void Drain() {
    if (monitor == nullptr) return;
    bool changed = false;
    for (;;) {
      errno = 0;
      udev_device* dev = udev_monitor_receive_device(monitor);
      if (dev == nullptr) {
        if (errno != 0 && errno != EAGAIN && errno != EWOULDBLOCK) changed = true;
        break;
      }
      udev_device_unref(dev);
      changed = true;
    }
    if (changed) Invalidate();
  }
};
BridgeList& KeptList() {
  static BridgeList list;
  return list;
}
std::atomic<uint64_t> gLookups{0};

std::vector<RealBridge> RealBridges(const BridgeIds& ids) {
  BridgeList& kept = KeptList();
  uint64_t generation = 0;
  bool keep = false;
  {
    std::lock_guard<std::mutex> lock(kept.mutex);
    keep = kept.keep && kept.Watch();
    if (keep) {
      kept.Drain();
      if (kept.valid && kept.ids.vendor == ids.vendor && kept.ids.product == ids.product &&
          std::chrono::steady_clock::now() - kept.taken < kept.maxAge) {
        return kept.bridges;
      }
    }
    generation = kept.generation;
  }
  std::vector<RealBridge> found = FindRealBridges(ids);
  ++gLookups;
  const auto taken = std::chrono::steady_clock::now();
  if (!keep) return found;
  std::lock_guard<std::mutex> lock(kept.mutex);
  kept.Drain();
  if (kept.keep && kept.generation == generation) {
    kept.valid = true;
    kept.taken = taken;
    kept.ids = ids;
    kept.bridges = found;
  }
  return found;
}

}  // namespace

void KeepBridgeList(bool keep, int maxAgeMs) {
  BridgeList& kept = KeptList();
  std::lock_guard<std::mutex> lock(kept.mutex);
  kept.keep = keep;
  kept.maxAge = std::chrono::milliseconds(maxAgeMs);
  kept.Invalidate();
}

void BridgeListChanged() {
  BridgeList& kept = KeptList();
  std::lock_guard<std::mutex> lock(kept.mutex);
  kept.Invalidate();
}

bool BridgeEventsWatched() {
  BridgeList& kept = KeptList();
  std::lock_guard<std::mutex> lock(kept.mutex);
  return kept.Watch();
}

uint64_t BridgeLookupCount() { return gLookups.load(); }

int32_t CheckPort(const char* vidPid, uint8_t ports[kMaxPorts]) {
  BridgeIds ids{};
  if (!vidPid || !ports || !ParseBridgeIds(vidPid, &ids)) return kErrNoPorts;
  std::memset(ports, 0, kMaxPorts);
  const std::set<int32_t> virtualPorts = VirtualPortNumbers(VirtualFolder());
  for (int32_t n : virtualPorts) ports[n - 1] = 1;
  const auto bridges = RealBridges(ids);
  std::lock_guard<std::mutex> lock(gRegistryMutex);
  for (const auto& b : bridges) {
    const int32_t n = Numbering().NumberFor(b.key, virtualPorts);
    if (n > 0) ports[n - 1] = 1;
  }
  return 0;
}

std::optional<PortLocation> LocatePort(int32_t port) {
  if (port < 1 || port > kMaxPorts) return std::nullopt;
  const std::string folder = VirtualFolder();
  if (!folder.empty() && VirtualPortNumbers(folder).count(port)) {
    PortLocation loc;
    loc.devicePath = folder + "/COM" + std::to_string(port);
    loc.statusFilePath = loc.devicePath + ".status";
    loc.isVirtual = true;
    return loc;
  }
  std::string key;
  {
    std::lock_guard<std::mutex> lock(gRegistryMutex);
    key = Numbering().KeyOf(port);
  }
  if (key.empty()) return std::nullopt;
  // The bridge may have come back under another tty name: look it up afresh.
  for (const auto& b : RealBridges(ConfiguredBridgeIds())) {
    if (b.key != key) continue;
    PortLocation loc;
    loc.devicePath = b.devnode;
    loc.usbInterfacePath = b.interfacePath;
    return loc;
  }
  return std::nullopt;
}

std::string PortDevicePath(int32_t port) {
  const auto loc = LocatePort(port);
  return loc ? loc->devicePath : std::string();
}

std::vector<std::string> BridgeDevicesWithoutAccess() {
  std::set<std::string> denied;
  for (const auto& [n, link] : VirtualPorts(VirtualFolder())) {
    if (!AccessDenied(link)) continue;
    const std::string target = LinkTarget(link);
    denied.insert(target.empty() ? link : target);
  }
  for (const auto& b : RealBridges(ConfiguredBridgeIds()))
    if (AccessDenied(b.devnode)) denied.insert(b.devnode);
  return {denied.begin(), denied.end()};
}

}  // namespace aq50::transport
