// Every test process gets its own home: the settings store (XDG config folder)
// and the data folder (Documents) land in a temporary folder that is removed
// at the end, so tests neither see nor touch the user's files.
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
  unsetenv("XDG_DOCUMENTS_DIR");
  unsetenv("AQ50_BRIDGE_ID");
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
