#include "interrupt.h"

#include <signal.h>

#include <QEventLoop>
#include <QTimer>
#include <csignal>

namespace aq50::cli {
namespace {

volatile std::sig_atomic_t g_interrupted = 0;
struct sigaction g_oldInt {};
struct sigaction g_oldTerm {};

extern "C" void OnInterrupt(int) { g_interrupted = 1; }

}  // namespace

InterruptGuard::InterruptGuard() {
  g_interrupted = 0;
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  // The first signal asks; the handler is then reset, so a second one ends
  // the program.
  action.sa_flags = SA_RESETHAND;
  sigaction(SIGINT, &action, &g_oldInt);
  sigaction(SIGTERM, &action, &g_oldTerm);
}

InterruptGuard::~InterruptGuard() {
  sigaction(SIGINT, &g_oldInt, nullptr);
  sigaction(SIGTERM, &g_oldTerm, nullptr);
}

bool InterruptGuard::Interrupted() { return g_interrupted != 0; }

void RunEventsFor(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
  loop.exec();
}

}  // namespace aq50::cli
