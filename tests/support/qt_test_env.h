// The environment of a test process that builds windows: the offscreen
// platform (unless AQ50_TEST_ON_X says the test runs on an X server of its
// own, see on-x-server.sh), and a home, settings store and runtime folder of its own, so the
// tests neither see nor touch the user's files, and programs started from a
// test find each other's windows in that runtime folder.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <memory>

#include "sim_logger.h"

namespace aq50::test {

// Keep the result alive while the tests run; the folder goes with it.
inline std::unique_ptr<TempDir> PrepareQtTestEnvironment() {
  if (qEnvironmentVariableIsEmpty("AQ50_TEST_ON_X")) qputenv("QT_QPA_PLATFORM", "offscreen");
  auto home = std::make_unique<TempDir>();
  const QString root = QString::fromStdString(home->path());
  QDir(root).mkpath("config");
  QDir(root).mkpath("runtime");
  QFile::setPermissions(root + "/runtime", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  qputenv("HOME", root.toLocal8Bit());
  qputenv("XDG_CONFIG_HOME", (root + "/config").toLocal8Bit());
  qputenv("XDG_RUNTIME_DIR", (root + "/runtime").toLocal8Bit());
  qunsetenv("XDG_DOCUMENTS_DIR");
  qunsetenv("AQ50_BRIDGE_ID");
  return home;
}

}  // namespace aq50::test
