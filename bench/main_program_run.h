// The main program started as a user starts it, over a port folder and a home
// of its own (settings, data folder, runtime folder), on the offscreen
// platform unless QT_QPA_PLATFORM says otherwise. Stopped on destruction.
#pragma once

#include <sys/stat.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <string>

#include "sim_logger.h"

namespace aq50::bench {

class MainProgramRun {
 public:
  MainProgramRun(const std::string& portDir, const std::string& home) : env_(QProcessEnvironment::systemEnvironment()) {
    const QString homeDir = QString::fromStdString(home);
    const QString runtime = homeDir + QStringLiteral("/run");
    ::mkdir(runtime.toLocal8Bit().constData(), 0700);
    env_.insert(QStringLiteral("AQ50_PORT_DIR"), QString::fromStdString(portDir));
    env_.insert(QStringLiteral("HOME"), homeDir);
    env_.insert(QStringLiteral("XDG_CONFIG_HOME"), homeDir + QStringLiteral("/config"));
    env_.insert(QStringLiteral("XDG_DATA_HOME"), homeDir + QStringLiteral("/data"));
    env_.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    if (!env_.contains(QStringLiteral("QT_QPA_PLATFORM"))) env_.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process_.setProcessEnvironment(env_);
    process_.setProcessChannelMode(QProcess::ForwardedChannels);
  }
  ~MainProgramRun() {
    if (process_.state() != QProcess::NotRunning) {
      process_.terminate();
      if (!process_.waitForFinished(10000)) {
        process_.kill();
        process_.waitForFinished(10000);
      }
    }
  }
  MainProgramRun(const MainProgramRun&) = delete;
  MainProgramRun& operator=(const MainProgramRun&) = delete;

  bool Start(const QString& program) {
    process_.start(program, {});
    return process_.waitForStarted(10000);
  }
  bool Running() const { return process_.state() == QProcess::Running; }
  pid_t pid() const { return static_cast<pid_t>(process_.processId()); }
  // The same surroundings for other programs of this system run beside it.
  const QProcessEnvironment& environment() const { return env_; }

 private:
  QProcessEnvironment env_;
  QProcess process_;
};

}  // namespace aq50::bench
