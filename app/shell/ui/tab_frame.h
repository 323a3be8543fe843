// The tab frame at the right edge of the device view: the settings sheet with
// the download tab first and the recording start tab second. The pages are
// built by their own workflows and handed in; until a workflow provides its
// page, an empty page with the tab's title stands in.
#pragma once

#include <QTabWidget>
#include <QWidget>
#include <functional>

namespace aq50::ui {

// One page of the settings sheet.
class TabPage : public QWidget {
  Q_OBJECT

 public:
  TabPage(int dialogId, const QString& title, QWidget* parent = nullptr);

  int dialogId() const { return dialogId_; }
  const QString& title() const { return title_; }

  // Enables or disables the page's controls around a search. Disabling the
  // download tab also raises the download session's download-running flag.
  virtual void EnableControls(bool enable);

 private:
  int dialogId_;
  QString title_;
};

// The download tab until its workflow provides the real one.
class PlaceholderDownloadTab : public TabPage {
  Q_OBJECT

 public:
  explicit PlaceholderDownloadTab(QWidget* parent = nullptr);
};

// The recording start tab until its workflow provides the real one.
class PlaceholderRecordingTab : public TabPage {
  Q_OBJECT

 public:
  explicit PlaceholderRecordingTab(QWidget* parent = nullptr);
};

// The property sheet: its pages as tabs, the active one stored at exit.
class TabSheet : public QTabWidget {
  Q_OBJECT

 public:
  TabSheet(TabPage* downloadPage, TabPage* recordingPage, QWidget* parent = nullptr);
  ~TabSheet() override;

  TabPage* downloadPage() const { return download_; }
  TabPage* recordingPage() const { return recording_; }
  TabPage* activePage() const;

 private:
  TabPage* download_;
  TabPage* recording_;
};

// The frame around the sheet, a child of the device view.
class TabFrame : public QWidget {
  Q_OBJECT

 public:
  // The size a page is given at least as the window opens; a page that asks
  // for more gets more, and a smaller window scrolls the page.
  static QSize PageSize();

  TabFrame(TabPage* downloadPage, TabPage* recordingPage, QWidget* parent = nullptr);

  TabSheet* sheet() const { return sheet_; }
  // 0 = download tab, 1 = recording start tab.
  void ActivateTab(int index);
  int ActiveTabIndex() const;

 private:
  TabSheet* sheet_;
};

}  // namespace aq50::ui
