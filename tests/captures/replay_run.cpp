/*
 * Runs aq50ctl and aq50sim as child processes and gathers their exit status and output for the
 * tests. A test first starts the replaying logger, whose constructor waits until its port is
 * there, then runs aq50ctl on the same port folder, and last calls Finish for the logger's
 * verdict.
 */
#include "replay_run.h"

#include <signal.h>

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

namespace aq50::test {

namespace {
constexpr int kRunTimeoutMs = 180000;
// Limits both the wait for the port to appear and the wait for the exit after SIGTERM.
constexpr int kReadyTimeoutMs = 10000;
}  // namespace

ProgramRun RunAq50ctlIn(const std::string& portDir, const std::string& home, const QStringList& args,
                        const QString& timeZone, const QStringList& extraEnvironment) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("AQ50_PORT_DIR"), QString::fromStdString(portDir));
  env.insert(QStringLiteral("HOME"), QString::fromStdString(home));
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), QString::fromStdString(home) + QStringLiteral("/config"));
  // Taken out of the inherited environment so the caller's shell cannot affect a run; a test that
  // wants either passes it in extraEnvironment, which is applied later.
  env.remove(QStringLiteral("AQ50_BRIDGE_ID"));
  env.remove(QStringLiteral("AQ50_CAPTURE"));
  if (!timeZone.isEmpty()) env.insert(QStringLiteral("TZ"), timeZone);
  for (const QString& pair : extraEnvironment) {
    // Cut at the first '=', so the value may contain more of them.
    const qsizetype eq = pair.indexOf(QLatin1Char('='));
    env.insert(pair.left(eq), pair.mid(eq + 1));
  }
  QProcess process;
  process.setProcessEnvironment(env);
  process.start(QStringLiteral(AQ50CTL_PATH), args);
  ProgramRun run;
  if (!process.waitForStarted() || !process.waitForFinished(kRunTimeoutMs)) {
    process.kill();
    process.waitForFinished();
    return run;
  }
  run.finished = process.exitStatus() == QProcess::NormalExit;
  run.exitCode = process.exitCode();
  run.out = QString::fromUtf8(process.readAllStandardOutput());
  run.err = QString::fromUtf8(process.readAllStandardError());
  return run;
}

ReplayLogger::ReplayLogger(const std::string& portDir, const QString& capture, const QStringList& extraArgs) {
  const QString dir = QString::fromStdString(portDir);
  process_.start(QStringLiteral(AQ50SIM_PATH),
                 QStringList{QStringLiteral("--port-dir"), dir, QStringLiteral("--replay"), capture} + extraArgs);
  if (!process_.waitForStarted()) return;
  QElapsedTimer waited;
  waited.start();
  // Registered as COM<n> of --com, else COM1.
  const qsizetype com = extraArgs.indexOf(QStringLiteral("--com"));
  const QString link = dir + QStringLiteral("/COM") + (com >= 0 ? extraArgs.value(com + 1) : QStringLiteral("1"));
  // Ends early when the process exits by itself, leaving ready_ unset without using up the ten
  // seconds.
  while (waited.elapsed() < kReadyTimeoutMs && process_.state() == QProcess::Running) {
    if (QFileInfo(link).isSymLink()) {
      ready_ = true;
      return;
    }
    QThread::msleep(10);
  }
}

// Covers a test that leaves through a failed ASSERT before it reaches Finish.
ReplayLogger::~ReplayLogger() {
  if (process_.state() != QProcess::NotRunning) {
    process_.kill();
    process_.waitForFinished();
  }
}

ProgramRun ReplayLogger::Finish() {
  ProgramRun run;
  // A replay that has already ended keeps its own exit code. The check also matters because
  // processId() is 0 then, and kill with 0 would signal the test's whole process group.
  if (process_.state() != QProcess::NotRunning) {
    ::kill(static_cast<pid_t>(process_.processId()), SIGTERM);
    if (!process_.waitForFinished(kReadyTimeoutMs)) {
      process_.kill();
      process_.waitForFinished();
      return run;
    }
  }
  run.finished = process_.exitStatus() == QProcess::NormalExit;
  run.exitCode = process_.exitCode();
  run.out = QString::fromUtf8(process_.readAllStandardOutput());
  run.err = QString::fromUtf8(process_.readAllStandardError());
  return run;
}

// From "timezone Europe/Berlin +0100" this gives "Europe/Berlin". With no such line before the
// first record the result is empty, and RunAq50ctlIn then leaves TZ as inherited.
QString CaptureTimeZone(const QString& capturePath) {
  QFile file(capturePath);
  if (!file.open(QIODevice::ReadOnly)) return {};
  while (!file.atEnd()) {
    const QByteArray line = file.readLine().trimmed();
    if (line.startsWith("timezone ")) return QString::fromUtf8(line.split(' ').value(1));
    if (!line.isEmpty() && line.at(0) >= '0' && line.at(0) <= '9') break;  // the records begin
  }
  return {};
}

}  // namespace aq50::test
