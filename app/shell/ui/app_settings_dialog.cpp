/*
 * Shows the launcher switch and the language choice, and carries them between the widgets and an
 * AppSettingsForm. The constructor reads the form into the widgets; accept() writes them back and
 * lets the form act, while cancelling leaves the form as it was. RunAppSettingsDialog ties this
 * together with a form that reaches the launcher through InstalledLauncherStarter.
 */
#include "app_settings_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "ids.h"
#include "process_start.h"
#include "program_names.h"
#include "single_instance.h"
#include "help_pages.h"
#include "ui_language.h"

namespace aq50::ui {

AppSettingsDialog::AppSettingsDialog(AppSettingsForm& form, UserInterface& ui, QWidget* parent)
    : QDialog(parent), form_(form), ui_(ui) {
  setWindowTitle(tr("アプリケーション設定"));
  setProperty("aq50DialogId", res::kDlgAppSettings);

  startOnConnect_ = new QCheckBox(tr("Tavlo接続時に、アプリケーションを起動する"), this);
  startOnConnect_->setObjectName("startOnConnect");
  startOnConnect_->setAccessibleName(startOnConnect_->text());
  startOnConnect_->setChecked(form_.startOnConnect());

  // Item i is the setting's value i.
  language_ = new QComboBox(this);
  language_->setObjectName("language");
  language_->addItem(tr("デスクトップの言語に従う"), platform::kLanguageFromLocale);
  language_->addItem(tr("日本語"), platform::kLanguageJapanese);
  language_->addItem(QStringLiteral("English"), platform::kLanguageEnglish);
  // findData returns -1 when no item carries the stored value; max turns that into item 0, so
  // accept() has a current item to read.
  language_->setCurrentIndex(std::max(0, language_->findData(form_.language())));
  auto* languageLabel = new QLabel(tr("表示言語(&L):"), this);
  languageLabel->setBuddy(language_);
  language_->setAccessibleName(tr("表示言語"));
  auto* languageNote = new QLabel(tr("次回の起動から有効になります。"), this);
  languageNote->setWordWrap(true);

  auto* ok = new QPushButton("OK", this);
  ok->setObjectName("ok");
  ok->setAccessibleName("OK");
  ok->setDefault(true);
  auto* cancel = new QPushButton(tr("キャンセル"), this);
  cancel->setObjectName("cancel");
  cancel->setAccessibleName(tr("キャンセル"));
  auto* help = new QPushButton(tr("ヘルプ"), this);
  help->setObjectName("help");
  help->setAccessibleName(tr("ヘルプ"));
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(help, &QPushButton::clicked, this, [this] { OpenHelp(ui_, res::kHelpAppSettings); });

  auto* buttons = new QVBoxLayout;
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  buttons->addWidget(help);
  buttons->addStretch(1);
  auto* choices = new QVBoxLayout;
  choices->addWidget(startOnConnect_);
  choices->addSpacing(8);
  auto* languageRow = new QFormLayout;
  languageRow->addRow(languageLabel, language_);
  choices->addLayout(languageRow);
  choices->addWidget(languageNote);
  choices->addStretch(1);
  auto* layout = new QHBoxLayout(this);
  layout->addLayout(choices, 1);
  layout->addSpacing(16);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

// Both choices must be in the form before form_.Accept() runs. Its result is kept for
// launcherAction(), and the base call comes last because it ends exec() with Accepted.
void AppSettingsDialog::accept() {
  form_.setStartOnConnect(startOnConnect_->isChecked());
  form_.setLanguage(language_->currentData().toInt());
  launcherAction_ = form_.Accept();
  QDialog::accept();
}

// Neither function captures anything, and the lock is looked at when isRunning is called, not when
// the starter is made.
LauncherStarter InstalledLauncherStarter() {
  return {
      .isRunning = [] { return platform::IsLockHeld(QString::fromLatin1(platform::kLauncherInstanceLock)); },
      .start = [] { return platform::StartSiblingProgram(QString::fromLatin1(platform::kLauncherProgramName), {}); },
  };
}

bool RunAppSettingsDialog(QWidget* parent, UserInterface& ui) {
  // The dialog keeps a reference to the form, so the form is declared first and destroyed last.
  AppSettingsForm form(InstalledLauncherStarter());
  AppSettingsDialog dialog(form, ui, parent);
  return dialog.exec() == QDialog::Accepted;
}

}  // namespace aq50::ui
