/*
 * Turns SIGTERM, SIGINT and SIGHUP into a callback on the Qt event loop: the signal handler writes
 * one byte into a socket pair, and a notifier on the other end drains it and runs the stored
 * function.
 */
#include "termination.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>

namespace aq50::platform {
namespace {

int g_signalPipe[2] = {-1, -1};

// Only a write is safe inside a signal handler; the event loop reads the
// other end.
void OnSignal(int signo) {
  const char byte = static_cast<char>(signo);
  [[maybe_unused]] const ssize_t written = ::write(g_signalPipe[0], &byte, 1);
}

}  // namespace

bool OnTerminationSignals(std::function<void()> handler) {
  if (g_signalPipe[0] >= 0) return true;
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_signalPipe) != 0) return false;
  auto* notifier = new QSocketNotifier(g_signalPipe[1], QSocketNotifier::Read, QCoreApplication::instance());
  QObject::connect(notifier, &QSocketNotifier::activated, notifier, [handler = std::move(handler)] {
    char byte = 0;
    // Both ends are non-blocking, so the read fails once the pair is empty and ends the loop;
    // bytes that piled up before this run lead to one handler call.
    while (::read(g_signalPipe[1], &byte, 1) > 0) {
    }
    handler();
  });
  struct sigaction action = {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  bool ok = true;
  for (int signo : {SIGTERM, SIGINT, SIGHUP}) ok = ::sigaction(signo, &action, nullptr) == 0 && ok;
  return ok;
}

}  // namespace aq50::platform
