// The core's notices in the tool's own English. The core hands its notices
// (a text id with its values) and failure reports through the user-interface
// seam; with --verbose the tool prints them, and a command-line tool speaks
// one language whatever the locale. The English table is keyed by the same
// ids as the string table; no Japanese text is read or matched here.
#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "notice.h"

namespace aq50::cli {

// The English text of an id with its placeholders (%1, %2, ...) unfilled;
// nullopt for an id the table lacks.
std::optional<QString> EnglishText(int id);
// Every id the English table holds.
std::vector<int> EnglishIds();

// The notice in English, values and all: a value that is a text of the table
// (a field's name) is worded in English too. A notice without an English text
// is named as such, never printed in Japanese.
QString EnglishNotice(const Notice& notice);
// The failure report in English: one line a logger with its ID, name and
// code, and a note when a logger was refused because it is recording.
QString EnglishFailureReport(const FailureReport& report);

}  // namespace aq50::cli
