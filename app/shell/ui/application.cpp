#include "application.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QTimer>

#include "app_prefs.h"
#include "main_window.h"
#include "monitor_prefs.h"
#include "process_start.h"
#include "program_state.h"
#include "qt_translations.h"
#include "settings_store.h"
#include "ui_language.h"
#include "string_table.h"
#include "termination.h"
#include "text_ids.h"
#include "folders.h"
#include "help_pages.h"
#include "window_link.h"

namespace aq50::ui {
QString Application::InstanceLockName() { return res::Text(kTextInstanceLock); }

void Application::UseDesktopButtonFace() {
  MonitorPrefs::SetButtonFaceSource([]() -> MonitorPrefs::Colour {
    const QColor face = QApplication::palette().color(QPalette::Active, QPalette::Button);
    // Red in the low byte, then green, then blue, as the store holds colours.
    return MonitorPrefs::Colour(face.red()) | (MonitorPrefs::Colour(face.green()) << 8) |
           (MonitorPrefs::Colour(face.blue()) << 16);
  });
}

Application::Application(AppCore& core) : core_(core) {
  auto translator = std::make_unique<QTranslator>();
  if (translator->load(QDir(ProgramFolder()).filePath(kResourceFile))) resources_ = std::move(translator);
}

Application::~Application() {
  frame_.reset();
  if (resources_) QCoreApplication::removeTranslator(resources_.get());
}

platform::UiLanguage Application::InstallLanguage() {
  const platform::UiLanguage language = platform::ChooseUiLanguage(AppPrefs::language());
  if (QCoreApplication* app = QCoreApplication::instance()) {
    platform::InstallUiLanguage(*app, language, ProgramFolder());
  }
  // Installed last, so its texts are looked up first.
  if (resources_) QCoreApplication::installTranslator(resources_.get());
  // The help pages keep their Japanese; in English an English page leads to them.
  SetEnglishHelp(language == platform::UiLanguage::English);
  return language;
}

bool Application::InitInstance() {
  // Before the first text is looked up: the command table keeps its texts.
  InstallLanguage();

  // One main program per user: a second start ends here without a word.
  if (!instance_.TryLock(InstanceLockName())) return false;

  UseDesktopButtonFace();

  // Help pages open in the desktop's browser.
  SetHelpOpener([](const QUrl& page) { return QDesktopServices::openUrl(page); });

  TabPage* downloadPage = extensions_.makeDownloadPage ? extensions_.makeDownloadPage() : nullptr;
  TabPage* recordingPage = extensions_.makeRecordingPage ? extensions_.makeRecordingPage() : nullptr;
  frame_ = std::make_unique<MainWindow>(core_, downloadPage, recordingPage);
  if (extensions_.wire) extensions_.wire(*frame_);
  // The launcher and other programs find the window by its class.
  windowServer_ = std::make_unique<platform::WindowServer>(MainWindow::WindowClass());
  connect(windowServer_.get(), &platform::WindowServer::activateRequested, frame_.get(), &MainWindow::Activate);
  windowServer_->Listen();
  // SIGTERM and SIGINT end the program as its exit command does, so the
  // window state is stored and the instance lock released.
  platform::OnTerminationSignals([this] {
    if (frame_) frame_->EndWhenPossible();
    else QCoreApplication::quit();
  });

  frame_->StartUp();
  frame_->show();
  frame_->repaint();

  // A settings file that is no regular file is left alone; the user learns
  // why nothing they set is kept. The message waits for the event loop, so
  // an end request while it is open ends the program.
  if (const QString refused = settings::RefusedStoreFile(); !refused.isEmpty()) {
    QTimer::singleShot(0, frame_.get(), [frame = frame_.get(), refused] {
      frame->ui().ShowMessage(Notice(kTextSettingsStoreRefused, QDir::toNativeSeparators(refused)),
                              MessageIcon::Warning, MessageButtons::Ok);
    });
  }

  SetTemperatureUnit(AppPrefs::appOndoMode());

  // A missing update tool is not reported.
  platform::StartSiblingProgram(kUpdateTool, {"1"});
  return true;
}

int Application::ExitInstance() {
  frame_.reset();
  windowServer_.reset();
  instance_.Unlock();
  return 0;
}

}  // namespace aq50::ui
