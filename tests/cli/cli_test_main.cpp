// The tests run in a fixed time zone (UTC+9 all year) so that local times can
// be written down, and with their own home, so that nothing reads or touches
// the user's settings or files.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <cstdlib>
#include <ctime>
#include <string>

#include "sim_logger.h"

int main(int argc, char** argv) {
  aq50::test::TempDir home;
  const std::string config = home.path() + "/config";
  setenv("HOME", home.path().c_str(), 1);
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  setenv("TZ", "JST-9", 1);
  tzset();
  unsetenv("AQ50_BRIDGE_ID");
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
