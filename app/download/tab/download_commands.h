// Joins the download tab and the download dialogs to the main window: the
// page learns the device list and the command router, and the commands of
// the download (the graph viewer, the download of the selected loggers, the
// file name and folder dialog) get their handlers.
#pragma once

namespace aq50::ui {

class MainWindow;
class DownloadTab;

void WireDownload(MainWindow& frame, DownloadTab& page);

}  // namespace aq50::ui
