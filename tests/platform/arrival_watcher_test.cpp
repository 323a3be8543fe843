/*
 * Checks that a watcher reports links appearing in and vanishing from a port folder, with a
 * temporary folder standing for the real one. Its signals only raise counters, which the test
 * reads while WaitFor runs the event loop.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "arrival_watcher.h"
#include "platform_test_support.h"

namespace aq50::platform {
namespace {

TEST(ArrivalWatcher, PortAppearingInThePortFolderIsAnArrivalAndVanishingARemoval) {
  QTemporaryDir portDir;
  ASSERT_TRUE(portDir.isValid());
  const QString before = portDir.filePath(QStringLiteral("COM1"));
  ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), before));
  // Set before the watcher is constructed, so the folder is already in place when Start() runs.
  qputenv("AQ50_PORT_DIR", QFile::encodeName(portDir.path()));

  ArrivalWatcher watcher;
  ASSERT_TRUE(watcher.Start());
  ASSERT_TRUE(watcher.WatchesPortDir());
  int arrivals = 0;
  int removals = 0;
  QObject::connect(&watcher, &ArrivalWatcher::arrived, [&] { ++arrivals; });
  QObject::connect(&watcher, &ArrivalWatcher::removed, [&] { ++removals; });

  ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), portDir.filePath(QStringLiteral("COM7"))));
  // Tested as "at least one", so several notices for one link still pass.
  EXPECT_TRUE(test::WaitFor([&] { return arrivals > 0; }));
  EXPECT_EQ(removals, 0);

  // A port that was there before watching began is seen leaving.
  ASSERT_TRUE(QFile::remove(before));
  EXPECT_TRUE(test::WaitFor([&] { return removals > 0; }));
  qunsetenv("AQ50_PORT_DIR");
}

}  // namespace
}  // namespace aq50::platform
