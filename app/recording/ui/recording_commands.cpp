#include "recording_commands.h"

#include "ids.h"
#include "main_window.h"
#include "recording_tab.h"

namespace aq50::ui {

void WireRecording(MainWindow& frame, RecordingTab& page) {
  using namespace aq50::res;
  page.Attach(frame.view(), &frame.ui(), &frame.router());
  commands::CommandRouter& router = frame.router();
  RecordingTab* p = &page;
  MainWindow* f = &frame;
  // The menu's commands run the operations as they are, without the buttons'
  // guard; the command rules grey them while a download runs.
  router.Register(kCmdStartRecording, [p] { p->StartRecording(); });
  router.Register(kCmdStopRecording, [p] { p->StopRecording(); });
  router.Register(kCmdReceiveSettings, [p] { p->ReceiveSettings(); });
  router.Register(kCmdShowRecordingTab, [f] { f->view()->tabFrame()->ActivateTab(1); });
}

}  // namespace aq50::ui
