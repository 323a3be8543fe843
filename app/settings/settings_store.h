// The main program's persistent per-user settings store: named sections of
// named entries, each a 32-bit integer or a string.
//
// The store is QSettings(kCompany, kApplication) in its native format: the
// current user's registry on Windows, an INI file under the XDG config folder
// elsewhere ($XDG_CONFIG_HOME/KORVELL CORPORATION/Tavlo for Windows.conf).
// Sections are groups, entries are keys. Nothing is cached: every read opens
// the store afresh and every write is synced at once, so the resident
// launcher, a separate process sharing "Settings" / "WhenConnectExec", always
// sees the last write, and the program sees the launcher's. A missing entry,
// section or store yields the default; failed writes are ignored.
//
// A store file that is there but no regular file (a pipe, a device, a folder)
// would hold up every program at its first read, or be replaced at the first
// write: it is refused. Reads give the defaults, writes are dropped, and a
// warning names the file once.
//
// Tests and tools move the store with QSettings::setPath (NativeFormat,
// UserScope) or by setting XDG_CONFIG_HOME before anything opens it.
//
// The typed groups (AppPrefs, DownloadPrefs, WindowPrefs, MonitorPrefs,
// MailPrefs) are what the program uses; the primitives here serve them and
// the entries whose names are built at run time.
#pragma once

#include <QString>
#include <QtGlobal>

namespace aq50::settings {

// The store's company and application keys (the texts kTextCompany and kTextTitle of the
// string table, and the program's organisation and application names).
inline constexpr char kCompany[] = "KORVELL CORPORATION";
inline constexpr char kApplication[] = "Tavlo for Windows";

// The stored integer, or the default when the entry (or its section) is
// missing or holds no 32-bit number. A value stored as an unsigned 32-bit
// word (the registry's DWORD) reads back as the same bits.
qint32 GetInt(const QString& section, const QString& entry, qint32 defaultValue);
void WriteInt(const QString& section, const QString& entry, qint32 value);
// The stored string, or the default when the entry is missing.
QString GetString(const QString& section, const QString& entry, const QString& defaultValue);
void WriteString(const QString& section, const QString& entry, const QString& value);

// The store file that is refused because it is no regular file; empty when
// the store is usable (also when it does not exist yet).
QString RefusedStoreFile();

}  // namespace aq50::settings
