// A main window over a port folder of its own, with virtual loggers plugged
// into it, for the window tests.
#pragma once

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ids.h"
#include "main_window.h"
#include "qt_test_env.h"
#include "sim_logger.h"
#include "text_codec.h"
#include "user_interface.h"

namespace aq50::ui::test_support {

constexpr int kPollWaitMs = 20000;  // several polls, even on a loaded machine
constexpr uint32_t kIdA = 0x00A50001;
constexpr uint32_t kIdB = 0x00A50002;
constexpr uint32_t kIdC = 0x00A50003;

// A window over a port folder of its own, with the loggers plugged into it.
class Harness {
 public:
  Harness() = default;
  ~Harness() {
    frame.reset();
    ownCore.reset();
    sims.clear();
  }

  test::SimLogger& Plug(uint32_t id, int com, const std::string& name, std::vector<std::string> faults = {},
                        std::vector<std::string> extra = {}) {
    test::SimOptions options;
    options.com = com;
    options.id = id;
    options.name = name;
    options.faults = std::move(faults);
    options.extraArgs = std::move(extra);
    sims.push_back(std::make_unique<test::SimLogger>(ports.path(), options));
    return *sims.back();
  }

  // The window's start-up; returns once its first full search (on the
  // device worker) has filled the list.
  MainWindow& Start(TabPage* downloadPage = nullptr) {
    ownCore = std::make_unique<AppCore>(ui);
    frame = std::make_unique<MainWindow>(*ownCore, downloadPage);
    frame->StartUp();
    WaitForSearches(1);
    frame->show();
    return *frame;
  }

  // The full search command ("AQ-50の検索"); returns once it has ended.
  bool Search() {
    const int before = ownCore->detection().completedSearches();
    if (!frame->router().Execute(res::kCmdSearchDevices)) return false;
    return WaitForSearches(before + 1);
  }

  // Until this many full searches have ended (a generous bound).
  bool WaitForSearches(int count) {
    return QTest::qWaitFor([&] { return ownCore->detection().completedSearches() >= count; }, kPollWaitMs);
  }

  MainView& view() { return *frame->view(); }
  AppCore& core() { return frame->core(); }
  int Listed() { return view().listCtrl()->ItemCount(); }
  QString Row(size_t row) { return view().propertyList()->topLevelItem(int(row))->text(1); }
  QStringList Names() {
    QStringList names;
    for (const DeviceEntry& e : core().deviceList()) names << text::FromShiftJis(e.DeviceNameBytes());
    return names;
  }

  test::PortDir ports;
  std::vector<std::unique_ptr<test::SimLogger>> sims;
  ScriptedUserInterface ui;
  std::unique_ptr<AppCore> ownCore;
  std::unique_ptr<MainWindow> frame;
};

// A control of a dialog by its resource id (object name "c<id>").
template <typename W>
W* Control(QWidget* dialog, int controlId) {
  return dialog->findChild<W*>(QStringLiteral("c%1").arg(controlId));
}

// Runs the steps on the dialog the command opens (once it is up: the
// command may talk to the logger first), then lets the command return.
template <typename Dialog>
bool RunWithDialog(MainWindow& frame, int command, const std::function<void(Dialog*)>& steps) {
  bool seen = false;
  QTimer poll;
  poll.setInterval(20);
  QObject::connect(&poll, &QTimer::timeout, &frame, [&] {
    auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr || seen) return;
    seen = true;
    poll.stop();
    steps(dialog);
    dialog->done(0);
  });
  poll.start();
  frame.router().Execute(command);
  return seen;
}

}  // namespace aq50::ui::test_support
