// Joins the recording start tab to the main window: the page learns the
// device view and the command router, and the commands of the recording
// (start, stop, receive, show the tab) get their handlers.
#pragma once

namespace aq50::ui {

class MainWindow;
class RecordingTab;

void WireRecording(MainWindow& frame, RecordingTab& page);

}  // namespace aq50::ui
