// The numbered texts of the main program and the resident launcher:
// id -> the exact text the user sees.
#pragma once

#include <QString>

namespace aq50::res {

// The text with this id; an empty string for an id the table does not hold.
QString Text(int id);
// True when the table holds the id.
bool HasText(int id);

}  // namespace aq50::res
