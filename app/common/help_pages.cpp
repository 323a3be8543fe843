#include "help_pages.h"

#include <QFileInfo>

#include "folders.h"
#include "string_table.h"
#include "text_ids.h"

namespace aq50 {

namespace {

constexpr char kHelpFolder[] = "help";
constexpr char kHelpIndex[] = "index.html";
constexpr char kHelpAnchorPrefix[] = "topic-";

HelpOpener& InstalledHelpOpener() {
  static HelpOpener opener;
  return opener;
}

}  // namespace

QUrl HelpPageUrl(const QString& helpFile, int topic) {
  const QString page = ProgramFolder() + QLatin1Char('/') + QLatin1String(kHelpFolder) + QLatin1Char('/') +
                       QFileInfo(helpFile).completeBaseName() + QLatin1Char('/') + QLatin1String(kHelpIndex);
  QUrl url = QUrl::fromLocalFile(page);
  if (topic != 0) url.setFragment(QLatin1String(kHelpAnchorPrefix) + QString::number(topic));
  return url;
}

bool OpenHelp(UserInterface& ui, int topic, const HelpOpener& opener) {
  return OpenHelpPage(ui, HelpPageUrl(res::Text(kTextHelpFile), topic), opener);
}

bool OpenHelpPage(UserInterface& ui, const QUrl& page, const HelpOpener& opener) {
  if (QFileInfo(page.toLocalFile()).isFile() && opener && opener(page)) return true;
  ui.ShowMessage(Notice(kTextHelpFailed), MessageIcon::Warning, MessageButtons::Ok);
  return false;
}

void SetHelpOpener(HelpOpener opener) { InstalledHelpOpener() = std::move(opener); }

bool OpenHelp(UserInterface& ui, int topic) { return OpenHelp(ui, topic, InstalledHelpOpener()); }

}  // namespace aq50
