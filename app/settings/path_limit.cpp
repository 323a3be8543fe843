#include "path_limit.h"

#include <QFile>

namespace aq50 {

// Paths are counted in the file system's encoding (UTF-8 here), the form in
// which they are stored and opened.
bool PathFitsBuffer(const QString& path) { return QFile::encodeName(path).size() <= kMaxPathBytes; }

}  // namespace aq50
