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
class SettingsPage : public QWidget {
  Q_OBJECT

 public:
  SettingsPage(int dialogId, const QString& title, QWidget* parent = nullptr);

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
class EmptyDownloadPage : public SettingsPage {
  Q_OBJECT

 public:
  explicit EmptyDownloadPage(QWidget* parent = nullptr);
};

// The recording start tab until its workflow provides the real one.
class EmptyRecordingPage : public SettingsPage {
  Q_OBJECT

 public:
  explicit EmptyRecordingPage(QWidget* parent = nullptr);
};

// The property sheet: its pages as tabs, the active one stored at exit.
class CSettingsSheet : public QTabWidget {
  Q_OBJECT

 public:
  CSettingsSheet(SettingsPage* downloadPage, SettingsPage* recordingPage, QWidget* parent = nullptr);
  ~CSettingsSheet() override;

  SettingsPage* downloadPage() const { return download_; }
  SettingsPage* recordingPage() const { return recording_; }
  SettingsPage* activePage() const;

 private:
  SettingsPage* download_;
  SettingsPage* recording_;
};

// The frame around the sheet, a child of the device view.
class CStPropertyFrame : public QWidget {
  Q_OBJECT

 public:
  // The sheet's page size (the client area of the frame).
  static QSize PageSize();

  CStPropertyFrame(SettingsPage* downloadPage, SettingsPage* recordingPage, QWidget* parent = nullptr);

  CSettingsSheet* sheet() const { return sheet_; }
  // 0 = download tab, 1 = recording start tab.
  void ActivateTab(int index);
  int ActiveTabIndex() const;

 private:
  CSettingsSheet* sheet_;
};

}  // namespace aq50::ui
