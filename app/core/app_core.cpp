#include "app_core.h"

#include "arrival_watcher.h"
#include "port_registry.h"
#include "program_names.h"
#include "text_ids.h"

namespace aq50 {

AppCore::AppCore(UserInterface& ui, QObject* parent)
    : QObject(parent),
      ui_(ui),
      access_(ui),
      detection_(list_, access_, *this, *this),
      download_(list_, access_),
      launchFlag_(QString::fromLatin1(platform::kLaunchHandshakeFlag)) {
  // The window's thread hands every communication to the device worker.
  access_.UseWorker();
  access_.SetNameLookup([this](uint32_t id) { return list_.DeviceNameOf(id); });
  pollTimer_.setInterval(kPollIntervalMs);
  pollTimer_.setSingleShot(false);
  connect(&pollTimer_, &QTimer::timeout, this, &AppCore::OnPollTimer);
  detection_.SetHooks({.stopPollTimer = [this] { pollTimer_.stop(); },
                       .armPollTimer = [this] { ArmPollTimer(); },
                       .resetLaunchEvent = [this] { launchFlag_.Reset(); },
                       .scanStateChanged = [this] { emit scanningChanged(); }});
}

AppCore::~AppCore() { pollTimer_.stop(); }

void AppCore::AttachView(SelectionModel* selection, DeviceListObserver* observer) {
  viewSelection_ = selection;
  viewObserver_ = observer;
}

void AppCore::StartUp() {
  if (started_) return;
  started_ = true;
  // The launcher may have raised the flag already; a program started by hand
  // creates it lowered.
  launchFlag_.Create(false);

  // A logger plugged in makes the next poll compare afresh; one pulled out
  // is seen by the poll anyway, the notice only makes it look at once.
  arrivals_ = new platform::ArrivalWatcher(this);
  connect(arrivals_, &platform::ArrivalWatcher::arrived, this, [this] { detection_.OnBridgeArrival(); });
  arrivals_->Start();

  // The port count and the first search (which reads every logger); the
  // poll's period starts when it has ended.
  detection_.StartUp([this] {
    emit listChanged();
    emit searchFinished();
    ArmPollTimer();
    CheckBridgeAccess();
  });
}

void AppCore::SearchDevices(bool showMessages, std::function<void()> finished) {
  detection_.SearchDevices(showMessages, [this, finished = std::move(finished)] {
    emit listChanged();
    emit searchFinished();
    if (finished) finished();
  });
}

void AppCore::ArmPollTimer() {
  pollTimer_.start();
  if (!pollTimer_.isActive()) {
    emit pollTimerFailed();
    ui_.ShowMessage(Notice(kTextTimerFailed), MessageIcon::Error, MessageButtons::Ok);
  }
}

void AppCore::OnPollTimer() {
  const int before = detection_.lastBridgeCount();
  const size_t sizeBefore = list_.size();
  // The poll's link calls run on the device worker; the window's thread
  // goes on and takes the outcome when it comes.
  detection_.PollTick([this, before, sizeBefore] {
    if (detection_.lastBridgeCount() != before || list_.size() != sizeBefore) {
      emit listChanged();
      CheckBridgeAccess();
    }
  });
}

void AppCore::CheckBridgeAccess() {
  QStringList fresh;
  for (const QString& device : device::BridgeDevicesWithoutAccess()) {
    if (!toldWithoutAccess_.contains(device)) fresh << device;
  }
  if (fresh.isEmpty()) return;
  for (const QString& device : fresh) toldWithoutAccess_.insert(device);
  emit bridgesWithoutAccess(fresh);
  // Shown once per device and run; polling goes on meanwhile.
  QTimer::singleShot(0, this, [this, fresh] {
    ui_.ShowMessage(Notice(kTextNoBridgeAccess, fresh.join(", ")), MessageIcon::Warning, MessageButtons::Ok);
  });
}

// ---------------------------------------------------------------------------
// The attached view.

int AppCore::ItemCount() const {
  return viewSelection_ != nullptr ? viewSelection_->ItemCount() : static_cast<int>(list_.size());
}

bool AppCore::IsItemSelected(int item) const {
  if (viewSelection_ != nullptr) return viewSelection_->IsItemSelected(item);
  return item >= 0 && static_cast<size_t>(item) < list_.size() && list_[static_cast<size_t>(item)].selected != 0;
}

bool AppCore::SelectItem(int item) {
  if (viewSelection_ != nullptr) return viewSelection_->SelectItem(item);
  return item >= 0 && item < ItemCount();
}

void AppCore::FillDeviceList() {
  if (viewObserver_ != nullptr) viewObserver_->FillDeviceList();
}

void AppCore::ShowDeviceProperties(int index) {
  if (viewObserver_ != nullptr) viewObserver_->ShowDeviceProperties(index);
}

void AppCore::ClearDeviceProperties() {
  if (viewObserver_ != nullptr) viewObserver_->ClearDeviceProperties();
}

void AppCore::PostRedrawProperty(int index) {
  QMetaObject::invokeMethod(
      this, [this, index] { detection_.HandleRedrawProperty(index); }, Qt::QueuedConnection);
}

}  // namespace aq50
