// How long the main window's event loop can stall while it downloads: the
// download tab downloads a full memory (8000 records) from a virtual logger
// paced at the wire's speed, and a 5 ms timer on the same thread notes the
// largest gap between its ticks, the stretch from the last tick to the end of
// the run (the file write, the summary) included. The figure is the largest
// gap, in milliseconds, with the stall beyond the timer's own period, the 99th
// percentile of the gaps and the run's time beside it; the last line is the
// largest gap as a ratio to one 60 Hz frame (16 ms), the goal being at most 1.
// The window runs on the offscreen platform, so what is measured is the
// program's own work, not a display's. The download starts once the window
// has been shown and painted, as when a user presses the button: the first
// paint of a new window belongs to the program's start, not to a download.
#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSettings>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "download_tab.h"
#include "download_commands.h"
#include "download_prefs.h"
#include "main_window.h"
#include "sim_logger.h"

int main(int argc, char** argv) {
  int records = 8000;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--records") && i + 1 < argc) records = std::atoi(argv[++i]);
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  aq50::test::TempDir home;
  qputenv("HOME", home.path().c_str());
  qputenv("XDG_CONFIG_HOME", (home.path() + "/config").c_str());
  qputenv("XDG_RUNTIME_DIR", home.path().c_str());
  QApplication app(argc, argv);
  // No graph viewer after the download.
  aq50::DownloadPrefs::setExecGraph(0);

  aq50::test::PortDir ports;
  aq50::test::SimOptions options;
  options.records = records;
  options.paced = true;
  aq50::test::SimLogger sim(ports.path(), options);

  auto* page = new aq50::ui::DownloadTab;
  aq50::ScriptedUserInterface ui;
  aq50::ui::MainWindow frame(&ui, page);
  aq50::ui::WireDownload(frame, *page);
  frame.StartUp();
  frame.show();
  // The first expose paints the whole window; let it happen before the run.
  QElapsedTimer exposing;
  exposing.start();
  while ((frame.windowHandle() == nullptr || !frame.windowHandle()->isExposed()) && exposing.elapsed() < 10000) {
    app.processEvents(QEventLoop::AllEvents, 50);
  }
  app.processEvents();

  constexpr int kTickMs = 5;
  std::vector<qint64> gaps;
  std::vector<qint64> at;  // when each gap ended, from the start of the run
  QElapsedTimer sinceTick;
  QElapsedTimer run;
  QTimer ticker;
  ticker.setTimerType(Qt::PreciseTimer);
  ticker.setInterval(kTickMs);
  QObject::connect(&ticker, &QTimer::timeout, [&] {
    gaps.push_back(sinceTick.elapsed());
    at.push_back(run.elapsed());
    sinceTick.restart();
  });

  QTimer::singleShot(0, [&] {
    sinceTick.start();
    ticker.start();
    run.start();
    page->StartDownload();
    // The stretch after the last tick counts as well.
    gaps.push_back(sinceTick.elapsed());
    at.push_back(run.elapsed());
    ticker.stop();
    app.quit();
  });
  app.exec();
  const qint64 runMs = run.elapsed();

  const aq50::DownloadRunResult& result = page->lastRun();
  if (result.files.size() != 1 || gaps.empty()) {
    std::fprintf(stderr, "ui_stall_bench: the download failed (%lld files)\n", static_cast<long long>(result.files.size()));
    return 1;
  }
  std::vector<qint64> sorted = gaps;
  std::sort(sorted.begin(), sorted.end());
  const qint64 worst = sorted.back();
  const size_t worstAt = size_t(std::max_element(gaps.begin(), gaps.end()) - gaps.begin());
  const qint64 p99 = sorted[sorted.size() * 99 / 100];
  std::printf("download of %d records (paced), %lld ms, %zu timer ticks\n", records, static_cast<long long>(runMs),
              gaps.size());
  std::printf("largest gap between 5 ms ticks: %lld ms (stall beyond the period: %lld ms), ending %lld ms into the run\n",
              static_cast<long long>(worst), static_cast<long long>(std::max<qint64>(0, worst - kTickMs)),
              static_cast<long long>(at[worstAt]));
  std::printf("99th percentile gap: %lld ms\n", static_cast<long long>(p99));
  std::printf("file: %s (%lld bytes)\n", qPrintable(QFileInfo(result.files[0]).fileName()),
              static_cast<long long>(QFileInfo(result.files[0]).size()));
  constexpr double kFrameMs = 16.0;
  std::printf("worst gap / one 60 Hz frame (%.0f ms): %.2f\n", kFrameMs, double(worst) / kFrameMs);
  return 0;
}
