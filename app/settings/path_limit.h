// How long a path may be: paths live in 260-byte fields, so at most 259
// bytes and a NUL. A stored save folder, a chosen folder and a folder a device
// entry holds all obey this one limit.
#pragma once

#include <QString>
#include <QtGlobal>

namespace aq50 {

inline constexpr qsizetype kMaxPathBytes = 259;

// True when the path's file-system form (UTF-8) has at most kMaxPathBytes bytes.
bool PathFitsBuffer(const QString& path);

}  // namespace aq50
