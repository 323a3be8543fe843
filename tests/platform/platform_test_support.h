// Shared by the platform tests: waiting with the event loop running, and the
// probe program beside the test program.
#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QStringList>
#include <QThread>

namespace aq50::platform::test {

inline constexpr int kGenerousWaitMs = 30000;

// Runs the event loop until pred() holds; false when it never did.
template <class Pred>
bool WaitFor(Pred pred, int timeoutMs = kGenerousWaitMs) {
  QDeadlineTimer deadline(timeoutMs);
  while (!pred()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(1);
  }
  return true;
}

inline QString ProbePath() { return QCoreApplication::applicationDirPath() + QStringLiteral("/aq50_platform_probe"); }

// Runs the probe to its end; its exit code, or -1 when it did not finish.
inline int RunProbe(const QStringList& args) {
  QProcess probe;
  probe.start(ProbePath(), args);
  if (!probe.waitForFinished(kGenerousWaitMs) || probe.exitStatus() != QProcess::NormalExit) return -1;
  return probe.exitCode();
}

}  // namespace aq50::platform::test
