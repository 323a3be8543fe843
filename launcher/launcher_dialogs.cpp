/*
 * Builds the launcher's two modal windows. The settings dialog copies its form's choice into a
 * check box and hands it back only on OK, when the form stores it; cancelling leaves form and
 * stored setting as they were. The About box makes two labels and leaves the rest to the shared
 * about-box helper.
 */
#include "launcher_dialogs.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "about_box.h"
#include "ids.h"

namespace aq50::launcher {
namespace {

// The visible text doubles as the accessible name; name is the untranslated object name, the same
// in every language.
QPushButton* MakeButton(const QString& text, const char* name, QWidget* parent) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(name);
  button->setAccessibleName(text);
  return button;
}

}  // namespace

// Keeps a reference to form, not a copy, so the caller's form must outlive the dialog.
LauncherSettingsDialog::LauncherSettingsDialog(LauncherSettingsForm& form, QWidget* parent)
    : QDialog(parent), form_(form) {
  setWindowTitle(tr("常駐の設定"));
  setProperty("aq50DialogId", res::launcher::kDlgSettings);
  doNotRun_ = new QCheckBox(tr("\"Tavlo for Windows 常駐部\" を実行しない"), this);
  doNotRun_->setObjectName("doNotRun");
  doNotRun_->setAccessibleName(doNotRun_->text());
  doNotRun_->setChecked(form_.doNotRun());
  auto* explanation = new QLabel(
      tr("Tavloを接続した際にTavlo for Windowsアプリケーションを起動する必要がない場合は、この常駐部を実行する"
         "必要はありません。\n（常駐部はTavloの接続を検出して、アプリケーションを起動します）"),
      this);
  explanation->setObjectName("explanation");
  explanation->setWordWrap(true);
  auto* howToRunAgain = new QLabel(
      tr("再び常駐部を実行させるには、\n\nTavlo for Windowsアプリケーションの「アプリケーション設定」画面から"
         "「Tavlo接続時に、アプリケーションを起動する」に、チェックを入れてください。"),
      this);
  howToRunAgain->setObjectName("howToRunAgain");
  howToRunAgain->setWordWrap(true);
  // Wrapped at about forty full-width characters, in the labels' own font.
  for (QLabel* label : {explanation, howToRunAgain}) {
    // A word-wrapped label has no natural width of its own; this minimum gives the layout one to
    // compute the fixed size from.
    label->setMinimumWidth(label->fontMetrics().horizontalAdvance(QStringLiteral("M")) * 30);
  }

  auto* ok = MakeButton("OK", "ok", this);
  ok->setDefault(true);
  auto* cancel = MakeButton(tr("ｷｬﾝｾﾙ"), "cancel", this);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  auto* texts = new QVBoxLayout;
  texts->addWidget(explanation);
  texts->addSpacing(8);
  texts->addWidget(doNotRun_);
  texts->addSpacing(12);
  texts->addWidget(howToRunAgain);
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  buttons->addStretch(1);
  auto* layout = new QHBoxLayout(this);
  layout->addLayout(texts, 1);
  layout->addSpacing(12);
  layout->addLayout(buttons);
  // Ties the window to the layout's size hint, so the user cannot resize it.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

// Runs on OK through the clicked connection. The box's state must reach the form before Accept(),
// which stores what the form holds; the base call then closes the dialog.
void LauncherSettingsDialog::accept() {
  form_.setDoNotRun(doNotRun_->isChecked());
  form_.Accept();
  QDialog::accept();
}

QString LauncherAboutDialog::VersionLine() { return tr("常駐部 Version 1.03"); }

LauncherAboutDialog::LauncherAboutDialog(QWidget* parent) : QDialog(parent) {
  auto* product = new QLabel("Tavlo for Windows", this);
  product->setObjectName("product");
  auto* version = new QLabel(VersionLine(), this);
  version->setObjectName("versionLine");
  ui::FillAboutBox(*this, res::launcher::kDlgAbout, {product, version}, "Tavlo for Windows");
}

}  // namespace aq50::launcher
