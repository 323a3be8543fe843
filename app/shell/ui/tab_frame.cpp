#include "tab_frame.h"

#include <QScrollArea>
#include <QVBoxLayout>

#include "icons.h"
#include "ids.h"
#include "string_table.h"
#include "text_ids.h"
#include "view_rules.h"
#include "window_prefs.h"

namespace aq50::ui {
namespace {

}  // namespace

TabPage::TabPage(int dialogId, const QString& title, QWidget* parent)
    : QWidget(parent), dialogId_(dialogId), title_(title) {
  // The dynamic property lets code that holds only a QWidget read the dialog id.
  setProperty("aq50DialogId", dialogId);
}

void TabPage::EnableControls(bool enable) {
  // Only direct children are switched; Qt passes the disabled state on to the widgets inside them,
  // and the page itself stays enabled.
  for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) child->setEnabled(enable);
}

PlaceholderDownloadTab::PlaceholderDownloadTab(QWidget* parent)
    : TabPage(res::kDlgDownloadTab, tr("記録データ吸い上げ "), parent) {}

PlaceholderRecordingTab::PlaceholderRecordingTab(QWidget* parent)
    : TabPage(res::kDlgRecordingTab, tr("記録スタート "), parent) {}

namespace {

// A page in a scroll area: on a small screen, at a large scale factor or with
// large fonts every control stays reachable instead of lying beyond the
// window's edge. It asks for the whole page, so at the window's own size
// nothing scrolls.
class PageScroller final : public QScrollArea {
 public:
  PageScroller(TabPage* page, QWidget* parent) : QScrollArea(parent) {
    setObjectName(QStringLiteral("pageScroller"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setWidget(page);
  }
  QSize sizeHint() const override { return widget()->sizeHint().expandedTo(TabFrame::PageSize()); }
};

}  // namespace

TabSheet::TabSheet(TabPage* downloadPage, TabPage* recordingPage, QWidget* parent)
    : QTabWidget(parent), download_(downloadPage), recording_(recordingPage) {
  addTab(new PageScroller(download_, this), TabIcon(res::kIconDownloadTab), download_->title());
  addTab(new PageScroller(recording_, this), TabIcon(res::kIconRecordingTab), recording_->title());
}

QSize TabFrame::PageSize() { return {380, 430}; }

// The pages are still attached while this body runs, because Qt deletes child widgets later, in
// the base destructor; currentIndex is therefore still valid.
TabSheet::~TabSheet() {
  // The tab shown now is the one shown at the next start.
  WindowPrefs::setActiveTab(currentIndex() < 0 ? 0 : currentIndex());
}

TabPage* TabSheet::activePage() const { return currentIndex() == 1 ? recording_ : download_; }

TabFrame::TabFrame(TabPage* downloadPage, TabPage* recordingPage, QWidget* parent)
    : QWidget(parent) {
  setWindowTitle(res::Text(kTextFrameTitle));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  sheet_ = new TabSheet(downloadPage, recordingPage, this);
  layout->addWidget(sheet_);
}

void TabFrame::ActivateTab(int index) { sheet_->setCurrentIndex(WindowPrefs::RepairActiveTab(index)); }

int TabFrame::ActiveTabIndex() const { return sheet_->currentIndex() < 0 ? 0 : sheet_->currentIndex(); }

}  // namespace aq50::ui
