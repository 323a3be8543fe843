// The main window's form view: the device list above the property pane, the
// tab frame at the right edge and the splitter between the two lists. It
// shows the application core's device list and turns clicks, keys, drags and
// context menu requests on the list into what the property pane shows.
#pragma once

#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QTreeWidget>
#include <QWidget>
#include <memory>

#include "app_core.h"
#include "device_list_widget.h"
#include "tab_frame.h"
#include "view_rules.h"

namespace aq50::ui {

class MainView : public QWidget, public DeviceListObserver, public SelectionModel {
  Q_OBJECT

 public:
  // The lists' width beside the tab frame as the window opens, and the least
  // they keep when the window is narrowed.
  static constexpr int kListAreaWidth = 272;
  static constexpr int kListAreaMinWidth = 160;

  // The pages of the tab frame; an empty page stands in for a missing one.
  MainView(AppCore& core, TabPage* downloadPage = nullptr, TabPage* recordingPage = nullptr,
           QWidget* parent = nullptr);
  ~MainView() override;

  // The view's start-up: layout, columns and rows, the stored view style, the
  // indicators, the core's start-up (the first full search, the poll timer
  // and the arrival notices) and the active tab. Run once, after the frame
  // has its bars.
  void StartUp();

  AppCore& core() { return core_; }
  DeviceListWidget* listCtrl() const { return listCtrl_; }
  QTreeWidget* propertyList() const { return propertyList_; }
  TabFrame* tabFrame() const { return tabFrame_; }
  int currentIndex() const { return currentIndex_; }

  // Full search with messages ("AQ-50の検索"), on the device worker: the
  // active tab's controls are disabled until it has ended (until the last has
  // ended, when another was started meanwhile).
  void SearchWithMessages();

  // ---- presentation ----
  void SetViewStyle(int style);
  int viewStyle() const { return viewStyle_; }
  // Moves one entry (from -> to), refills the list and clears the pane.
  void MoveEntry(int from, int to);
  // The end of a drag inside the list ("KvRecAq50_EndOfDragAqList").
  void HandleEndOfDrag(int from, QPoint point);
  // A click on the list: the pane shows the one selected logger, or nothing.
  void HandleListClick();
  void HandleNavigationKey(view::NavKey key);
  int listHeight() const { return layout_.listHeight; }
  // The dotted line shown while the splitter is dragged (tests).
  QWidget* splitterDragLine() const { return splitterLine_; }

  // ---- DeviceListObserver ----
  void FillDeviceList() override;
  void ShowDeviceProperties(int index) override;
  void ClearDeviceProperties() override;
  void PostRedrawProperty(int index) override;

  // ---- SelectionModel ----
  int ItemCount() const override { return listCtrl_->ItemCount(); }
  bool IsItemSelected(int item) const override { return listCtrl_->IsItemSelected(item); }
  bool SelectItem(int item) override { return listCtrl_->SelectItem(item); }

 signals:
  // The status bar's indicators and status text, for the frame.
  void monitorIndicatorChanged(bool on);
  void mailIndicatorChanged(bool on, const QString& text);
  void statusTextChanged(const QString& text);
  // The context menu of the device list, requested on an item.
  void contextMenuRequested(QPoint globalPos);

 protected:
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void BuildPropertyRows();
  void ApplyLayout();
  // Shows the splitter's drag line at this y, above the lists.
  void ShowDragLine(int y);

  AppCore& core_;
  UserInterface& ui_;
  DeviceListWidget* listCtrl_;
  QTreeWidget* propertyList_;
  TabFrame* tabFrame_ = nullptr;
  view::ViewLayout layout_;
  int viewStyle_ = view::kStyleLargeIcons;
  int currentIndex_ = 0;
  // Splitter: 0 idle, 1 pointer over it, 2 dragging.
  int splitterState_ = 0;
  QWidget* splitterLine_ = nullptr;
  bool started_ = false;
  // The user's searches under way, and the tab whose controls they disabled.
  int searchesUnderWay_ = 0;
  QPointer<TabPage> searchPage_;
};

}  // namespace aq50::ui
