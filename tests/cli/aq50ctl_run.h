// Runs the built aq50ctl as a user does, over the test's own port folder and
// home (its settings store in home/config), and waits for its end.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <string>

namespace aq50::test {

struct CliRun {
  int exitCode = -1;
  QString out;
  QString err;
};

// The environment aq50ctl runs in: the port folder, the home and its
// settings store, the time zone when one is given, and no bridge id set by
// the caller's surroundings.
inline QProcessEnvironment Aq50ctlEnvironment(const std::string& portDir, const std::string& home,
                                              const QString& timeZone = {}) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("AQ50_PORT_DIR"), QString::fromStdString(portDir));
  env.insert(QStringLiteral("HOME"), QString::fromStdString(home));
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), QString::fromStdString(home) + QStringLiteral("/config"));
  if (!timeZone.isEmpty()) env.insert(QStringLiteral("TZ"), timeZone);
  env.remove(QStringLiteral("AQ50_BRIDGE_ID"));
  return env;
}

struct Aq50ctlStreams {
  QByteArray input;    // written to its stdin, which is then closed
  QString stdoutFile;  // its stdout goes there when named
};

// A run that does not end within the time, or ends by a crash (or a
// sanitizer's abort), fails the test: neither is ever an answer.
inline CliRun RunAq50ctl(const QProcessEnvironment& env, const QStringList& args, int timeoutMs,
                         const Aq50ctlStreams& streams = {}) {
  QProcess process;
  if (!streams.stdoutFile.isEmpty()) process.setStandardOutputFile(streams.stdoutFile);
  process.setProcessEnvironment(env);
  process.start(QStringLiteral(AQ50CTL_PATH), args);
  CliRun run;
  if (process.waitForStarted()) {
    process.write(streams.input);
    process.closeWriteChannel();
  }
  if (process.state() == QProcess::NotRunning || !process.waitForFinished(timeoutMs)) {
    ADD_FAILURE() << "aq50ctl did not run to its end: " << args.join(' ').toStdString();
    process.kill();
    process.waitForFinished();
    return run;
  }
  run.out = QString::fromUtf8(process.readAllStandardOutput());
  run.err = QString::fromUtf8(process.readAllStandardError());
  EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << run.err.toStdString();
  run.exitCode = process.exitCode();
  return run;
}

// Holds a port as another program would: an exclusive lock on its node, the
// lock every opener of a port takes.
class PortHolder {
 public:
  explicit PortHolder(const std::string& path) : fd_(open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK)) {
    if (fd_ >= 0 && flock(fd_, LOCK_EX | LOCK_NB) != 0) {
      close(fd_);
      fd_ = -1;
    }
  }
  ~PortHolder() {
    if (fd_ >= 0) close(fd_);
  }
  PortHolder(const PortHolder&) = delete;
  PortHolder& operator=(const PortHolder&) = delete;
  bool holds() const { return fd_ >= 0; }

 private:
  int fd_;
};

}  // namespace aq50::test
