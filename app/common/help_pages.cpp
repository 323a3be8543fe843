/*
 * Maps a help file and topic to a local HTML page and hands it to a replaceable opener. The
 * language choice and the installed opener are shared by the whole process; the language is read
 * each time an address is built, so a change affects the next page opened.
 */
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
// The English page for every help file, and its section on a logger that is
// not recognised (what the Japanese "Driver" page says).
constexpr char kEnglishHelpFolder[] = "en";
constexpr char kDriverHelpName[] = "Driver";
constexpr char kEnglishTroubleshooting[] = "troubleshooting";

HelpOpener& InstalledHelpOpener() {
  // Built on first use and empty until SetHelpOpener runs; until then the short OpenHelp ends in
  // the warning.
  static HelpOpener opener;
  return opener;
}

}  // namespace

bool& EnglishHelp() {
  static bool english = false;
  return english;
}

void SetEnglishHelp(bool english) { EnglishHelp() = english; }

QUrl HelpPageUrl(const QString& helpFile, int topic) {
  const QString base = QFileInfo(helpFile).completeBaseName();
  const QString folder = EnglishHelp() ? QLatin1String(kEnglishHelpFolder) : base;
  const QString page = ProgramFolder() + QLatin1Char('/') + QLatin1String(kHelpFolder) + QLatin1Char('/') + folder +
                       QLatin1Char('/') + QLatin1String(kHelpIndex);
  QUrl url = QUrl::fromLocalFile(page);
  // A topic takes precedence over the troubleshooting section, which is used only for topic 0.
  if (topic != 0) {
    url.setFragment(QLatin1String(kHelpAnchorPrefix) + QString::number(topic));
  } else if (EnglishHelp() && base == QLatin1String(kDriverHelpName)) {
    url.setFragment(QLatin1String(kEnglishTroubleshooting));
  }
  return url;
}

bool OpenHelp(UserInterface& ui, int topic, const HelpOpener& opener) {
  return OpenHelpPage(ui, HelpPageUrl(res::Text(kTextHelpFile), topic), opener);
}

bool OpenHelpPage(UserInterface& ui, const QUrl& page, const HelpOpener& opener) {
  // toLocalFile() drops the anchor, so the test sees the bare file path. The opener is tested
  // before the call because calling an empty std::function throws.
  if (QFileInfo(page.toLocalFile()).isFile() && opener && opener(page)) return true;
  ui.ShowMessage(Notice(kTextHelpFailed), MessageIcon::Warning, MessageButtons::Ok);
  return false;
}

void SetHelpOpener(HelpOpener opener) { InstalledHelpOpener() = std::move(opener); }

bool OpenHelp(UserInterface& ui, int topic) { return OpenHelp(ui, topic, InstalledHelpOpener()); }

}  // namespace aq50
