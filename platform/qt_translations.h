// Qt's own texts (the buttons and labels of the folder chooser, the file and
// colour dialogs, the context menus of text fields) in Japanese, to match the
// rest of a window of this system. Taken from the translations installed with
// Qt (qtbase_ja); where they are missing, Qt's English stays, without a word.
#pragma once

#include <QCoreApplication>

namespace aq50::platform {

// Installs the translator on the running application; kept alive by it.
// False when no translation was found.
bool InstallQtTranslations(QCoreApplication& app);

}  // namespace aq50::platform
