// The shell tests' entry point. Every test process gets its own home, config
// and documents folders, so nothing here ever reads or writes the user's
// settings or data folder.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSettings>
#include <QTemporaryDir>

#include "shell_test_env.h"

int main(int argc, char** argv) {
  QTemporaryDir home;
  if (!home.isValid()) return 1;
  aq50::test::IsolateUserFolders(home.path());
  QCoreApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
