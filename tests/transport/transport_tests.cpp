// The serial transport against ptys that the tests make themselves.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "aq50/serial_transport.h"
#include "port_internal.h"
#include "port_numbering.h"
#include "test_pty.h"

namespace fs = std::filesystem;
using namespace aq50::transport;
using aq50::transport::test::Pty;

namespace {

// A virtual port folder for one test, named in AQ50_PORT_DIR while it lives.
struct PortFolder {
  fs::path path;
  PortFolder() {
    char tmpl[] = "/tmp/aq50-transport-XXXXXX";
    path = mkdtemp(tmpl);
    setenv("AQ50_PORT_DIR", path.c_str(), 1);
  }
  ~PortFolder() {
    unsetenv("AQ50_PORT_DIR");
    fs::remove_all(path);
  }
  void Link(int n, const std::string& target) const { fs::create_symlink(target, path / ("COM" + std::to_string(n))); }
  void Status(int n, const std::string& text) const { std::ofstream(path / ("COM" + std::to_string(n) + ".status")) << text; }
};

struct OpenPort {
  Handle h = nullptr;
  int32_t rc;
  explicit OpenPort(int32_t n) { rc = OpenComm(n, 16384, 16384, 19200, &h); }
  ~OpenPort() {
    if (h) CloseComm(h);
  }
};

}  // namespace

TEST(TextParsing, BridgeIdsStatusBytesAndPortNames) {
  BridgeIds ids{};
  EXPECT_TRUE(ParseBridgeIds("10c4-ea60", &ids));
  EXPECT_EQ(ids.vendor, 0x10C4);
  EXPECT_EQ(ids.product, 0xEA60);
  EXPECT_TRUE(ParseBridgeIds("0403:6001", &ids));
  EXPECT_EQ(ids.product, 0x6001);
  for (const char* bad : {"", "10c4", "10c4-", "-ea60", "10c4-ea6g", "10c45-ea60"}) EXPECT_FALSE(ParseBridgeIds(bad, &ids)) << bad;

  const struct {
    const char* text;
    int expected;  // -1: refused
  } statusCases[] = {{"8", 8}, {" 0x08\n", 8}, {"0X0c", 12}, {"0", 0}, {"255", 255}, {"256", -1}, {"", -1}, {"bad", -1}, {"0x", -1}, {"8 9", -1}};
  for (const auto& c : statusCases) {
    const auto v = ParseStatusText(c.text);
    if (c.expected < 0) {
      EXPECT_FALSE(v.has_value()) << c.text;
    } else {
      EXPECT_EQ(v.value_or(0xFFFF), c.expected) << c.text;
    }
  }

  const struct {
    const char* name;
    int32_t n;
  } names[] = {{"COM1", 1}, {"COM256", 256}, {"COM257", 0}, {"COM0", 0}, {"COM01", 0}, {"COM3.status", 0}, {"com3", 0}, {"COM", 0}};
  for (const auto& c : names) EXPECT_EQ(ParseComName(c.name), c.n) << c.name;
}

TEST(PortNumbering, BridgesKeepTheirNumberAndAvoidVirtualPorts) {
  PortNumbering numbering;
  EXPECT_EQ(numbering.NumberFor("bridge-a", {1, 2}), 3);
  EXPECT_EQ(numbering.NumberFor("bridge-b", {1}), 2);  // 2 is free of virtual ports now, 3 is held by a
  EXPECT_EQ(numbering.NumberFor("bridge-a", {}), 3);   // plugged in again: same number
  EXPECT_EQ(numbering.KeyOf(2), "bridge-b");
  EXPECT_EQ(numbering.KeyOf(9), "");
}

TEST(PortRegistry, VirtualFolderListsOnlyLiveComLinks) {
  PortFolder folder;
  Pty a, b;
  folder.Link(3, a.slave);
  folder.Link(200, b.slave);
  folder.Link(4, "/nonexistent/tty");        // unplugged: link left dangling
  folder.Link(5, "/etc/hostname");           // not a tty device
  fs::create_symlink(a.slave, folder.path / "COM0");
  fs::create_symlink(a.slave, folder.path / "COM3.ctl");
  folder.Status(3, "8");

  uint8_t ports[kMaxPorts];
  // Ids that match no real bridge, so only virtual ports count.
  ASSERT_EQ(CheckPort("ffff-fffe", ports), 0);
  for (int k = 0; k < kMaxPorts; ++k) EXPECT_EQ(ports[k], (k == 2 || k == 199) ? 1 : 0) << "port " << k + 1;
  EXPECT_EQ(PortDevicePath(3), (folder.path / "COM3").string());
  EXPECT_EQ(PortDevicePath(4), "");
  EXPECT_EQ(CheckPort("nonsense", ports), kErrNoPorts);
}

// The real bridges' list is walked once and kept while udev's tty events are
// listened to; a change notice, the list's age (an event the socket missed)
// or other ids make the next call walk again. Virtual ports are read each time.
TEST(PortRegistry, KeptBridgeListIsWalkedAgainOnlyAfterANoticeOrItsAge) {
  if (!BridgeEventsWatched()) GTEST_SKIP() << "no udev events here: every call walks";
  PortFolder folder;
  Pty a, b;
  folder.Link(2, a.slave);
  uint8_t ports[kMaxPorts];
  auto lookupsFor = [&](int calls, const char* ids = "ffff-fffe") {
    const uint64_t before = BridgeLookupCount();
    for (int i = 0; i < calls; ++i) EXPECT_EQ(CheckPort(ids, ports), 0);
    return BridgeLookupCount() - before;
  };

  KeepBridgeList(false);
  EXPECT_EQ(lookupsFor(3), 3u) << "without a watch every call walks";

  KeepBridgeList(true, 60000);
  EXPECT_EQ(lookupsFor(4), 1u);
  folder.Link(9, b.slave);  // a virtual port needs no notice
  EXPECT_EQ(lookupsFor(1), 0u);
  EXPECT_EQ(ports[8], 1);
  EXPECT_EQ(ports[1], 1);
  EXPECT_EQ(PortDevicePath(9), (folder.path / "COM9").string());

  BridgeListChanged();
  EXPECT_EQ(lookupsFor(3), 1u) << "a tty event makes the next call walk";
  EXPECT_EQ(lookupsFor(2, "ffff-fffd"), 1u) << "other ids are another list";

  // An event the watch missed is seen once the list is too old.
  KeepBridgeList(true, 1000);
  EXPECT_EQ(lookupsFor(2), 1u);
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  EXPECT_EQ(lookupsFor(2), 1u);

  KeepBridgeList(false);
  EXPECT_EQ(lookupsFor(2), 2u);
  KeepBridgeList(true);
}

TEST(SerialPort, OpenResultsForMissingForeignAndHeldPorts) {
  PortFolder folder;
  Pty pty;
  folder.Link(1, pty.slave);
  folder.Link(2, "/nonexistent/tty");
  {
    OpenPort first(1);
    ASSERT_EQ(first.rc, kOk);
    OpenPort second(1);  // the lock is per open, so a second holder in one process is refused too
    EXPECT_EQ(second.rc, kErrBusy);
  }
  {
    // Another program holds the port.
    const int other = ::open(pty.slave.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(other, 0);
    ASSERT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(OpenPort(1).rc, kErrBusy);
    ::close(other);
    EXPECT_EQ(OpenPort(1).rc, kOk);
  }
  EXPECT_EQ(OpenPort(2).rc, kErrCannotOpen);
  EXPECT_EQ(OpenPort(9).rc, kErrCannotOpen);
  EXPECT_EQ(LastOpenSystemError(), ENOENT);
  {
    OpenPort ok(1);
    EXPECT_EQ(ok.rc, kOk);
    EXPECT_EQ(LastOpenSystemError(), 0);
  }
  if (geteuid() != 0) {  // root is never denied, so this only shows for ordinary users
    const fs::path locked = folder.path / "locked";
    std::ofstream(locked) << "";
    fs::permissions(locked, fs::perms::none);
    folder.Link(6, locked.string());
    EXPECT_EQ(OpenPort(6).rc, kErrCannotOpen);
    EXPECT_EQ(LastOpenSystemError(), EACCES);
  }
}

TEST(SerialPort, WriteFlushAndReadWaits) {
  PortFolder folder;
  Pty pty;
  folder.Link(1, pty.slave);
  OpenPort port(1);
  ASSERT_EQ(port.rc, kOk);

  const uint8_t frame[] = {0x01, 0x33, 0x00, 0x00, 0x00, 0x34, 0x00};
  ASSERT_EQ(WriteComm(port.h, frame, sizeof frame), static_cast<int32_t>(sizeof frame));
  uint8_t seen[16] = {};
  ASSERT_EQ(::read(pty.master, seen, sizeof seen), static_cast<ssize_t>(sizeof frame));
  EXPECT_EQ(0, std::memcmp(seen, frame, sizeof frame));

  // Stale input is dropped by the input purge.
  pty.Send("stale");
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(FlushComm(port.h, 1), 1);
  EXPECT_EQ(FlushComm(port.h, 0), 1);
  uint8_t buf[32] = {};
  EXPECT_EQ(ReadCommWait(port.h, 50, buf, 5, 20), 0);

  // All expected bytes in: returns at once even with a very long first wait.
  const auto start = std::chrono::steady_clock::now();
  pty.Send("abcdef");
  EXPECT_EQ(ReadCommWait(port.h, 120000, buf, 6, 120000), 6);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60)) << "waited for its time-out";
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), 6), "abcdef");

  // Fewer bytes than expected: the gap wait ends the read with what came.
  pty.Send("xyz");
  EXPECT_EQ(ReadCommWait(port.h, 5000, buf, 10, 30), 3);

  // Bytes that trickle in with pauses shorter than the gap wait are all collected.
  std::thread writer([&] {
    for (char c : std::string("12345")) {
      pty.Send(std::string(1, c));
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  });
  EXPECT_EQ(ReadCommWait(port.h, 5000, buf, 5, 2000), 5);
  writer.join();
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), 5), "12345");
}

TEST(SerialPort, IdleFunctionRunsWhileWaitingAndHangUpEndsTheWait) {
  PortFolder folder;
  Pty pty;
  folder.Link(1, pty.slave);
  OpenPort port(1);
  ASSERT_EQ(port.rc, kOk);
  std::atomic<int> calls{0};
  uint8_t buf[8];
  EXPECT_EQ(ReadCommWait(
                port.h, 60, buf, 8, 20, [](void* c) { ++*static_cast<std::atomic<int>*>(c); }, &calls),
            0);
  EXPECT_GT(calls.load(), 1);

  // The device goes away mid-wait: the read gives up instead of waiting its full time.
  std::thread unplug([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    pty.CloseMaster();
  });
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(ReadCommWait(port.h, 120000, buf, 8, 120000), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
  unplug.join();
}

TEST(BridgeStatus, VirtualStatusFile) {
  PortFolder folder;
  Pty pty;
  folder.Link(1, pty.slave);
  const struct {
    const char* file;  // nullptr: no status file
    int32_t rc;
    uint8_t status;
  } cases[] = {{nullptr, kOk, 8}, {"0x08", kOk, 8}, {"0", kOk, 0}, {"12\n", kOk, 12}, {"bad", kErrStatusRead, 0}, {"", kErrStatusRead, 0}};
  for (const auto& c : cases) {
    fs::remove(folder.path / "COM1.status");
    if (c.file) folder.Status(1, c.file);
    OpenPort port(1);
    ASSERT_EQ(port.rc, kOk);
    uint8_t status = 0xAA;
    EXPECT_EQ(ReadBridgeStatus(port.h, &status), c.rc) << (c.file ? c.file : "(none)");
    if (c.rc == kOk) {
      EXPECT_EQ(status, c.status) << (c.file ? c.file : "(none)");
    }
  }
}

TEST(BridgeStatus, RealBridgeWithoutGpioChipCountsAsReady) {
  const fs::path dir = fs::temp_directory_path() / ("aq50-intf-" + std::to_string(getpid()));
  fs::create_directories(dir);
  uint8_t status = 0;
  EXPECT_EQ(ReadGpioLatchStatus(dir.string(), &status), kOk);
  EXPECT_EQ(status, 8);
  EXPECT_EQ(ReadGpioLatchStatus("", &status), kOk);
  fs::remove_all(dir);
}

TEST(BridgeIds, EnvironmentOverridesTheDefault) {
  unsetenv("AQ50_BRIDGE_ID");
  EXPECT_EQ(ConfiguredBridgeIds().vendor, kDefaultBridgeVendor);
  setenv("AQ50_BRIDGE_ID", "0403:6015", 1);
  EXPECT_EQ(ConfiguredBridgeIds().product, 0x6015);
  setenv("AQ50_BRIDGE_ID", "garbage", 1);
  EXPECT_EQ(ConfiguredBridgeIds().product, kDefaultBridgeProduct);
  unsetenv("AQ50_BRIDGE_ID");
}
