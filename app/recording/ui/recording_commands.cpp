#include "recording_commands.h"

#include "ids.h"
#include "main_window.h"
#include "recording_tab.h"

namespace aq50::ui {

void WireRecording(MainWindow& frame, RecordingTab& page) {
  using namespace aq50::res;
  page.Attach(frame.core(), frame.view(), &frame.ui(), &frame.router());
  commands::CommandRouter& router = frame.router();
  RecordingTab* p = &page;
  MainWindow* f = &frame;
  // The menu's commands run under the buttons' guard too: with the poll left
  // running while the stop question or the start confirmation is open, a
  // logger unplugged meanwhile would drop out of the list and the operation
  // would reach nobody.
  router.Register(kCmdStartRecording, [p] { p->RunGuarded(&RecordingTab::StartRecording); });
  router.Register(kCmdStopRecording, [p] { p->RunGuarded(&RecordingTab::StopRecording); });
  router.Register(kCmdReceiveSettings, [p] { p->RunGuarded(&RecordingTab::ReceiveSettings); });
  router.Register(kCmdShowRecordingTab, [f] { f->view()->tabFrame()->ActivateTab(1); });
}

}  // namespace aq50::ui
