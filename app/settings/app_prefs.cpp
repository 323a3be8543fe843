/*
 * language() and dateForm() run these repairs on each read, leaving the bad code in the store.
 */
#include "app_prefs.h"

namespace aq50 {

qint32 AppPrefs::RepairLanguage(qint32 stored, int) {
  using namespace platform;
  return stored == kLanguageJapanese || stored == kLanguageEnglish ? stored : kLanguageFromLocale;
}

qint32 AppPrefs::RepairDateForm(qint32 stored, int) { return stored >= 0 && stored <= kLastDateForm ? stored : 0; }

}  // namespace aq50
