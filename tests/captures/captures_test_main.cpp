// The tests run with their own home, so nothing reads or touches the user's
// settings or files.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <cstdlib>
#include <string>

#include "sim_logger.h"

int main(int argc, char** argv) {
  aq50::test::TempDir home;
  const std::string config = home.path() + "/config";
  setenv("HOME", home.path().c_str(), 1);
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  unsetenv("AQ50_BRIDGE_ID");
  unsetenv("AQ50_CAPTURE");
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
