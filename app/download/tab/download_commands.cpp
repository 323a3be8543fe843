/*
 * Attaches the page to the core, view, router and message interface before any command is
 * registered, so no handler here meets an unattached page. The handlers hold plain pointers to the
 * frame and the page, so both must live as long as the router can run a command. Download commands
 * end in the page's own methods, while the dialogs hand their results back to the core's device
 * list or to the page.
 */
#include "download_commands.h"

#include "download_capture.h"
#include "download_details_dialog.h"
#include "file_name_rule_dialog.h"
#include "download_tab.h"
#include "file_name_rule_model.h"
#include "ids.h"
#include "main_window.h"
#include "string_table.h"
#include "text_ids.h"

namespace aq50::ui {

void WireDownload(MainWindow& frame, DownloadTab& page) {
  using namespace aq50::res;
  page.Attach(frame.core(), frame.view(), &frame.ui(), &frame.router(), &frame);
  commands::CommandRouter& router = frame.router();
  DownloadTab* p = &page;
  MainWindow* f = &frame;
  router.Register(kCmdOpenGraph, [p] { p->OpenViewer(); });
  router.Register(kCmdGraphShownFile, [p] { p->OpenShownFile(); });
  // The tab comes forward even when StartDownload then declines because the core is busy.
  router.Register(kCmdDownloadSelected, [p, f] {
    f->view()->tabFrame()->ActivateTab(0);
    p->StartDownload();
  });
  router.Register(kCmdFileNameRule, [f] {
    AppCore& core = f->core();
    if (core.downloadSession().IsRunning()) return;
    const Selection selection = core.QuerySelection(true);
    FileNameRuleDialog dialog(core.deviceList(), f->ui(), f);
    if (dialog.exec() != QDialog::Accepted) return;
    // The folders go in first, so the properties shown for a lone selected logger come after the
    // list has been updated.
    TakeOverSaveFolders(dialog.devices(), core.deviceList());
    if (selection.count == 1) core.ShowDeviceProperties(selection.firstIndex);
  });
  // Help menu: the next download's exchange into a capture file, for a bug report.
  auto* capture = new DownloadCapture(frame.core().downloadSession(), DefaultCaptureFolder(),
                                      &DownloadCapture::LinkCaptureSwitch, &QDateTime::currentDateTime, &frame);
  const auto tell = [f](const Notice& notice) {
    f->ui().ShowMessage(notice, MessageIcon::Information, MessageButtons::Ok);
  };
  QObject::connect(capture, &DownloadCapture::finished, &frame, tell);
  router.Register(kCmdCaptureNextDownload, [capture, tell] { tell(capture->Toggle()); });
  // The two references are written only after OK; on false the page keeps its earlier choices.
  page.SetDetailDialog([f](qint32& execGraph, qint32& nameWay) {
    DownloadDetailsDialog dialog(f);
    if (dialog.exec() != QDialog::Accepted) return false;
    execGraph = dialog.execGraph();
    nameWay = dialog.nameWay();
    return true;
  });
}

}  // namespace aq50::ui
