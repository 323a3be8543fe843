#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "aq50/serial_transport.h"
#include "arrival_watcher.h"
#include "platform_test_support.h"

namespace aq50::platform {
namespace {

TEST(ArrivalWatcher, PortAppearingInThePortFolderIsAnArrivalAndVanishingARemoval) {
  QTemporaryDir portDir;
  ASSERT_TRUE(portDir.isValid());
  const QString before = portDir.filePath(QStringLiteral("COM1"));
  ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), before));
  qputenv("AQ50_PORT_DIR", QFile::encodeName(portDir.path()));

  ArrivalWatcher watcher;
  ASSERT_TRUE(watcher.Start());
  ASSERT_TRUE(watcher.WatchesPortDir());
  int arrivals = 0;
  int removals = 0;
  QObject::connect(&watcher, &ArrivalWatcher::arrived, [&] { ++arrivals; });
  QObject::connect(&watcher, &ArrivalWatcher::removed, [&] { ++removals; });

  ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), portDir.filePath(QStringLiteral("COM7"))));
  EXPECT_TRUE(test::WaitFor([&] { return arrivals > 0; }));
  EXPECT_EQ(removals, 0);

  // A port that was there before watching began is seen leaving.
  ASSERT_TRUE(QFile::remove(before));
  EXPECT_TRUE(test::WaitFor([&] { return removals > 0; }));
  qunsetenv("AQ50_PORT_DIR");
}

}  // namespace
}  // namespace aq50::platform

namespace aq50::platform {
namespace {

// While the device events are watched, the port registry walks the system's
// ttys once and keeps the list between events; without the watch it walks on
// every call, as a program without an event loop needs.
TEST(ArrivalWatcher, WatchedDeviceEventsKeepTheBridgeList) {
  uint8_t ports[transport::kMaxPorts];
  auto walksFor = [&](int calls) {
    const uint64_t before = transport::BridgeLookupCount();
    for (int i = 0; i < calls; ++i) EXPECT_EQ(transport::CheckPort("ffff-fffe", ports), 0);
    return transport::BridgeLookupCount() - before;
  };
  {
    ArrivalWatcher watcher;
    watcher.Start();
    if (!watcher.WatchesDevices()) GTEST_SKIP() << "no device events here";
    EXPECT_EQ(walksFor(5), 1u);
  }
  EXPECT_EQ(walksFor(3), 3u);
}

}  // namespace
}  // namespace aq50::platform
