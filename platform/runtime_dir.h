// The per-user folder where locks, flags and window sockets live.
#pragma once

#include <QString>

namespace aq50::platform {

// The user's runtime folder (XDG_RUNTIME_DIR); when the system has none, a
// private folder "aq50-<uid>" in the temporary folder. The folder exists
// when this returns a non-empty path.
QString RuntimeDir();
// The fallback alone: "aq50-<uid>" in the temporary folder, made private to
// this user; empty when it cannot be (another user owns that name).
QString PrivateTempRuntimeDir();

// The numeric user id as text; it keeps names of different users apart.
QString UserIdText();

// `name` made safe as a single file name in the runtime folder.
QString RuntimeFileName(const QString& name, const QString& suffix);

}  // namespace aq50::platform
