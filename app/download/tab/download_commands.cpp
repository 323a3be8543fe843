#include "download_commands.h"

#include "cdetail_download.h"
#include "cfilename_rule.h"
#include "csettings_page2.h"
#include "file_name_rule_model.h"
#include "ids.h"
#include "main_frame.h"

namespace aq50::ui {

void WireDownload(CMainFrame& frame, CSettingsPage2& page) {
  using namespace aq50::res;
  page.Attach(frame.view(), &frame.ui(), &frame.router(), &frame);
  commands::CommandRouter& router = frame.router();
  CSettingsPage2* p = &page;
  CMainFrame* f = &frame;
  router.Register(kCmdOpenGraph, [p] { p->OpenViewer(); });
  router.Register(kCmdGraphShownFile, [p] { p->OpenShownFile(); });
  router.Register(kCmdDownloadSelected, [p, f] {
    f->view()->tabFrame()->ActivateTab(0);
    p->StartDownload();
  });
  router.Register(kCmdFileNameRule, [f] {
    CAq5xView* view = f->view();
    if (view->downloadSession().IsRunning()) return;
    const Selection selection = view->QuerySelection(true);
    CFilenameRule dialog(view->deviceList(), f->ui(), f);
    if (dialog.exec() != QDialog::Accepted) return;
    TakeOverSaveFolders(dialog.devices(), view->deviceList());
    if (selection.count == 1) view->ShowDeviceProperties(selection.firstIndex);
  });
  page.SetDetailDialog([f](qint32& execGraph, qint32& nameWay) {
    CDetailDownload dialog(f);
    if (dialog.exec() != QDialog::Accepted) return false;
    execGraph = dialog.execGraph();
    nameWay = dialog.nameWay();
    return true;
  });
}

}  // namespace aq50::ui
