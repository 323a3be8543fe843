/*
 * Shows the state of one MonitorSession and passes the buttons on to it. Each changed signal runs
 * ApplyState, which copies the whole state into the widgets again, so the labels hold nothing that
 * the session does not. Closing and deleting are separate steps: closeEvent marks the window,
 * stops the session and hides it, while DeleteWhenIdle deletes it once no read runs and modal_ is
 * zero. The end of a read and the end of a dialog therefore both lead to DeleteWhenIdle.
 */
#include "monitor_window.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>
#include <memory>

#include "desktop_notifier.h"
#include "dialog_support.h"
#include "ids.h"
#include "string_table.h"
#include "text_ids.h"
#include "help_pages.h"

namespace aq50::ui {
namespace {

namespace id = res::monitor;

// The face the monitor's texts are drawn in; it stands where the logger's
// own software names "MS UI Gothic" (text 2502) and has the same metrics role.
constexpr char kFontFace[] = "IPAexGothic";

template <typename W>
W* Named(W* widget, int controlId, const QString& accessible) {
  widget->setObjectName(QStringLiteral("c%1").arg(controlId));
  widget->setAccessibleName(accessible);
  return widget;
}

// The pixel height is itself an entry of the string table, so heightTextId must name a text that
// holds a number.
QFont MonitorFont(int heightTextId) {
  QFont font(QString::fromLatin1(kFontFace));
  font.setBold(true);
  font.setPixelSize(res::Text(heightTextId).toInt());
  return font;
}

// The desktop's notification service shows the limit alerts unless the
// caller gives its own way.
monitor::MonitorSession::Environment WithNotifier(monitor::MonitorSession::Environment env) {
  // A caller's own notify is kept, and no DesktopNotifier is made then. The shared_ptr lets copies
  // of the callback use one notifier, which lives until the last copy is gone.
  if (!env.notify) {
    env.notify = [notifier = std::make_shared<monitor::DesktopNotifier>()](const QString& summary,
                                                                          const QString& body) {
      notifier->Notify(summary, body);
    };
  }
  return env;
}

}  // namespace

// The session is created as a child of the window, so the two end together. It comes before the
// widgets because the window title is already taken from it.
MonitorWindow::MonitorWindow(const DeviceEntry& entry, device::DeviceAccess& access, const DeviceList& list,
                             UserInterface& ui, QWidget* parent, monitor::MonitorSession::Environment environment)
    : QWidget(parent, Qt::Window),
      session_(new monitor::MonitorSession(entry, access, list, WithNotifier(std::move(environment)), this)),
      ui_(ui) {
  // Qt must not delete the window on close, as a read or a dialog may still be using it;
  // DeleteWhenIdle picks the moment.
  setAttribute(Qt::WA_DeleteOnClose, false);
  setProperty("aq50DialogId", res::kDlgCurrentMonitor);
  setWindowTitle(session_->Title());
  setAccessibleName(session_->Title());

  panel_ = Named(new QFrame(this), id::kValuePanel, tr("現在値"));
  // A child widget does not paint its own background by default; without this the background
  // colour set in ApplyState would not show.
  panel_->setAutoFillBackground(true);
  const int labelTexts[] = {kTextLabelCo2, kTextLabelTemperature, kTextLabelHumidity};
  auto* grid = new QGridLayout(panel_);
  grid->setHorizontalSpacing(12);
  for (size_t k = 0; k < monitor::kChannels; ++k) {
    const QString name = res::Text(labelTexts[k]);
    labels_[k] = Named(new QLabel(name, panel_), id::kChannelLabel[k], name);
    // The reading's name is the channel with its value and unit (ApplyState).
    values_[k] = Named(new QLabel(panel_), id::kValue[k], name);
    values_[k]->setAccessibleDescription(name + tr(" 値"));
    units_[k] = Named(new QLabel(panel_), id::kUnit[k], QString());
    DescribeValueLabel(units_[k], name + tr(" 単位"));
    labels_[k]->setFont(MonitorFont(kTextMonitorValueFontHeight));
    values_[k]->setFont(MonitorFont(kTextMonitorValueFontHeight));
    units_[k]->setFont(MonitorFont(kTextMonitorSmallFontHeight));
    values_[k]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    units_[k]->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    // Measured after setFont, because the metrics follow the font. The reserved width of six
    // characters keeps the columns still while shorter readings change.
    values_[k]->setMinimumWidth(values_[k]->fontMetrics().horizontalAdvance(QStringLiteral("-----0")));
    const int row = int(k);
    grid->addWidget(labels_[k], row, 0);
    grid->addWidget(values_[k], row, 1);
    grid->addWidget(units_[k], row, 2);
  }
  // The empty fourth column takes the spare width, so name, value and unit stay together on the
  // left.
  grid->setColumnStretch(3, 1);

  time_ = Named(new QLabel(this), id::kReadingTime, tr("取得日時"));
  highest_ = Named(new QLabel(this), id::kHighest, QStringLiteral("High"));
  lowest_ = Named(new QLabel(this), id::kLowest, QStringLiteral("Low"));
  timerMessage_ = Named(new QLabel(this), id::kTimerMessage, tr("状態"));
  timerMessage_->setWordWrap(true);
  DescribeValueLabel(time_, tr("取得日時"));
  DescribeValueLabel(highest_, QStringLiteral("High"));
  DescribeValueLabel(lowest_, QStringLiteral("Low"));
  DescribeValueLabel(timerMessage_, tr("状態"));
  auto* highLabel = Named(new QLabel(QStringLiteral("High:"), this), id::kHighLabel, QStringLiteral("High:"));
  auto* lowLabel = Named(new QLabel(QStringLiteral("Low:"), this), id::kLowLabel, QStringLiteral("Low:"));

  auto* settings = Named(new QPushButton(tr("設定..."), this), id::kSettings, tr("設定..."));
  auto* clear = Named(new QPushButton(tr("クリア"), this), id::kClear, tr("クリア"));
  auto* help = Named(new QPushButton(tr("ヘルプ"), this), id::kHelp, tr("ヘルプ"));
  auto* close = Named(new QPushButton(tr("閉じる"), this), res::kIdCancel, tr("閉じる"));
  connect(settings, &QPushButton::clicked, this, &MonitorWindow::OpenSettings);
  connect(clear, &QPushButton::clicked, this, &MonitorWindow::ClearExtremes);
  connect(help, &QPushButton::clicked, this, [this] { OpenHelp(ui_, res::kHelpCurrentMonitor); });
  connect(close, &QPushButton::clicked, this, &QWidget::close);
  // "閉じる" is the window's Cancel button, so Escape closes it as a click does.
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  connect(escape, &QShortcut::activated, close, &QPushButton::click);

  auto* extremes = new QGridLayout;
  extremes->addWidget(highLabel, 0, 0);
  extremes->addWidget(highest_, 0, 1);
  extremes->addWidget(lowLabel, 1, 0);
  extremes->addWidget(lowest_, 1, 1);
  extremes->setColumnStretch(1, 1);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(settings);
  buttons->addWidget(clear);
  buttons->addStretch(1);
  buttons->addWidget(help);
  buttons->addWidget(close);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(panel_);
  layout->addWidget(time_);
  layout->addLayout(extremes);
  layout->addWidget(timerMessage_);
  layout->addLayout(buttons);
  // The window keeps to its size hint: it cannot be resized by hand, but adapts when a text needs
  // more room.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  // Both signals are connected before Start, so nothing it reports is missed. The ApplyState after
  // it fills the labels even when Start signals no change.
  connect(session_, &monitor::MonitorSession::changed, this, &MonitorWindow::ApplyState);
  connect(session_, &monitor::MonitorSession::readFinished, this, &MonitorWindow::DeleteWhenIdle);
  session_->Start();
  ApplyState();
}

// The session and the widgets are QObject children and are deleted with the window.
MonitorWindow::~MonitorWindow() = default;

void MonitorWindow::ApplyState() {
  const monitor::MonitorSettings& s = session_->settings();
  QPalette palette = panel_->palette();
  palette.setColor(QPalette::Window, ToQColor(s.backColour));
  // The labels inside the panel inherit this text colour, so they need no palette of their own.
  palette.setColor(QPalette::WindowText, ToQColor(s.dataColour));
  panel_->setPalette(palette);
  for (size_t k = 0; k < monitor::kChannels; ++k) {
    values_[k]->setText(session_->valueTexts()[k]);
    units_[k]->setText(session_->unitTexts()[k]);
    // Read as "CO2 850 ppm", never as the channel alone.
    values_[k]->setAccessibleName(
        QStringLiteral("%1 %2 %3").arg(labels_[k]->text(), session_->valueTexts()[k], session_->unitTexts()[k]));
  }
  time_->setText(session_->readingTime());
  highest_->setText(session_->highestText());
  lowest_->setText(session_->lowestText());
  // The empty text removes the message again once the session no longer reports a failed timer.
  timerMessage_->setText(session_->timerFailed() ? res::Text(kTextTimerFailed) : QString());
}

// exec() runs an event loop of its own, so readings go on and a close can arrive while the dialog
// is open. The dialog lives on the stack and is also a child of this window; deleting the window
// now would delete it a second time. A modal_ above zero holds that off.
void MonitorWindow::OpenSettings() {
  ++modal_;
  MonitorSettingsDialog dialog(session_->settings(), ui_, this);
  if (dialogHook_) dialogHook_(dialog);
  const bool accepted = dialog.exec() == QDialog::Accepted;
  --modal_;
  // The window may have been closed while the dialog was open.
  if (accepted && !closing_) session_->ApplySettings(dialog.result());
  // A close during the dialog found modal_ at 1 and left the deletion to this call. deleteLater
  // only queues it, so the dialog on the stack is destroyed first.
  DeleteWhenIdle();
}

// Counted in modal_ like the settings dialog, so a close that arrives while the question is open
// cannot delete the window under it.
void MonitorWindow::ClearExtremes() {
  ++modal_;
  session_->AskAndClearExtremes(ui_);
  --modal_;
  DeleteWhenIdle();
}

// Closed during a read with the settings open, the window survives the end of the read because
// modal_ is still 1; the dialog's return then finds all three conditions met. The order may also
// be the other way round.
void MonitorWindow::DeleteWhenIdle() {
  if (closing_ && !session_->IsReading() && modal_ == 0) deleteLater();
}

void MonitorWindow::closeEvent(QCloseEvent* event) {
  event->accept();
  // A second close, for example while a read is still ending, must not stop the session again.
  if (closing_) return;
  // Set before Stop, so that a readFinished arriving from there on already finds the window
  // closing.
  closing_ = true;
  session_->Stop();
  hide();
  // A read in flight, or a dialog of this window, still runs in a caller
  // further up; the window goes when that returns.
  DeleteWhenIdle();
}

}  // namespace aq50::ui
