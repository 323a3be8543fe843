#include "tab_frame.h"

#include <QVBoxLayout>

#include "ids.h"
#include "string_table.h"
#include "text_ids.h"
#include "view_rules.h"
#include "window_prefs.h"

namespace aq50::ui {
namespace {

}  // namespace

SettingsPage::SettingsPage(int dialogId, const QString& title, QWidget* parent)
    : QWidget(parent), dialogId_(dialogId), title_(title) {
  setProperty("aq50DialogId", dialogId);
}

void SettingsPage::EnableControls(bool enable) {
  for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) child->setEnabled(enable);
}

EmptyDownloadPage::EmptyDownloadPage(QWidget* parent)
    : SettingsPage(res::kDlgDownloadTab, "記録データ吸い上げ ", parent) {}

EmptyRecordingPage::EmptyRecordingPage(QWidget* parent)
    : SettingsPage(res::kDlgRecordingTab, "記録スタート ", parent) {}

CSettingsSheet::CSettingsSheet(SettingsPage* downloadPage, SettingsPage* recordingPage, QWidget* parent)
    : QTabWidget(parent), download_(downloadPage), recording_(recordingPage) {
  addTab(download_, download_->title());
  addTab(recording_, recording_->title());
}

CSettingsSheet::~CSettingsSheet() {
  // The tab shown now is the one shown at the next start.
  WindowPrefs::setActiveTab(currentIndex() < 0 ? 0 : currentIndex());
}

SettingsPage* CSettingsSheet::activePage() const { return currentIndex() == 1 ? recording_ : download_; }

QSize CStPropertyFrame::PageSize() { return {380, 430}; }

CStPropertyFrame::CStPropertyFrame(SettingsPage* downloadPage, SettingsPage* recordingPage, QWidget* parent)
    : QWidget(parent) {
  setWindowTitle(res::Text(kTextFrameTitle));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  sheet_ = new CSettingsSheet(downloadPage, recordingPage, this);
  layout->addWidget(sheet_);
  setFixedSize(PageSize());
}

void CStPropertyFrame::ActivateTab(int index) { sheet_->setCurrentIndex(WindowPrefs::RepairActiveTab(index)); }

int CStPropertyFrame::ActiveTabIndex() const { return sheet_->currentIndex() < 0 ? 0 : sheet_->currentIndex(); }

}  // namespace aq50::ui
