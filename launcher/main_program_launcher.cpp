/*
 * Launch() tries the window link, then a start still under way, then a new process, and returns
 * without waiting for the handshake. A timer then polls the flag until it is cleared or the time
 * runs out. `waiting_` changes together with the timer, so it is true just while the timer runs.
 */
#include "main_program_launcher.h"

#include "process_start.h"
#include "program_names.h"
#include "string_table.h"
#include "text_ids.h"
#include "window_link.h"

namespace aq50::launcher {

MainProgramTarget InstalledMainProgram() {
  return {.programPath = platform::SiblingProgramPath(QString::fromLatin1(platform::kMainProgramName)),
          .windowClass = res::Text(kTextMainWindowClass),
          .handshakeFlag = QString::fromLatin1(platform::kLaunchHandshakeFlag)};
}

// `flag_` takes its name from `target_`, since the parameter has been moved from; `target_` must
// stay declared before it.
MainProgramLauncher::MainProgramLauncher(MainProgramTarget target, QObject* parent)
    : QObject(parent), target_(std::move(target)), flag_(target_.handshakeFlag) {
  poll_.setInterval(target_.handshakePollMs);
  connect(&poll_, &QTimer::timeout, this, &MainProgramLauncher::OnHandshakePoll);
}

void MainProgramLauncher::CreateFlag() { flag_.Create(false); }

bool MainProgramLauncher::BringForward() const {
  return platform::SendToWindow(target_.windowClass, QString::fromLatin1(platform::kActivateMessage), {});
}

MainProgramLauncher::Outcome MainProgramLauncher::Launch() {
  if (BringForward()) return Outcome::BroughtForward;
  if (waiting_) return Outcome::AlreadyStarting;
  flag_.Set();
  qint64 pid = 0;
  if (!platform::StartProgram(target_.programPath, {}, &pid)) {
    flag_.Reset();
    return Outcome::StartFailed;
  }
  waiting_ = true;
  since_.start();
  poll_.start();
  emit mainProgramStarted(pid);
  return Outcome::Started;
}

void MainProgramLauncher::OnHandshakePoll() {
  // The flag is tested before the time: cleared at 30050 ms and polled at 30090 ms, it still
  // counts as completed.
  if (!flag_.IsSet()) {
    poll_.stop();
    waiting_ = false;
    BringForward();
    emit handshakeEnded(true);
    return;
  }
  if (since_.elapsed() > target_.handshakeTimeoutMs) {
    poll_.stop();
    waiting_ = false;
    emit handshakeEnded(false);
  }
}

}  // namespace aq50::launcher
