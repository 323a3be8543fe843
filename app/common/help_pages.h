// The help pages beside the program and the opener that shows them.
#pragma once

#include <QString>
#include <QUrl>
#include <functional>

#include "user_interface.h"

namespace aq50 {

// Help pages are HTML beside the program: for the help file "TavlonWin.chm"
// (kTextHelpFile) the page is <program folder>/help/TavlonWin/index.html, and a
// topic other than 0 is the anchor "topic-<number>" on it, e.g.
// help/TavlonWin/index.html#topic-1341450. "Driver.chm" maps the same way.
// With English help chosen, every help file opens the English page
// help/en/index.html, at the same topic anchors; "Driver.chm" at its
// troubleshooting steps.
QUrl HelpPageUrl(const QString& helpFile, int topic);
// Whether help opens the English page (the windows speak English).
void SetEnglishHelp(bool english);
// Shows a help page (in the desktop's browser); true when it opened. The
// widget layer supplies it, the core stays free of the desktop.
using HelpOpener = std::function<bool(const QUrl& page)>;
// Shows the topic of the program's help file; when the page is missing or the
// opener fails, shows kTextHelpFailed ("ヘルプファイル <TavlonWin.chm> が起動できません。").
bool OpenHelp(UserInterface& ui, int topic, const HelpOpener& opener);
// Shows one page with the opener; the same message when the page is missing or
// the opener fails.
bool OpenHelpPage(UserInterface& ui, const QUrl& page, const HelpOpener& opener);
// The opener OpenHelp(ui, topic) uses; the program installs it at start-up.
void SetHelpOpener(HelpOpener opener);
bool OpenHelp(UserInterface& ui, int topic);

}  // namespace aq50
