#include "settings_store.h"

#include <QFileInfo>
#include <QLoggingCategory>
#include <QMutex>
#include <QSettings>
#include <QVariant>
#include <limits>

namespace aq50::settings {
namespace {

Q_LOGGING_CATEGORY(lcStore, "aq50.settings")

// The folder the user's stores are in, as QSettings places them (its default
// or the folder QSettings::setPath gave). A store of a name nobody uses is
// asked for its file name; its file does not exist, so nothing is opened.
QString StoreFolder() {
  const QSettings probe(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("aq50-store-folder"));
  return QFileInfo(probe.fileName()).path();
}

// The files QSettings opens for the program's store: the application's file
// and the company's, which it reads as a fallback.
QStringList StoreFiles() {
  const QString folder = StoreFolder() + QLatin1Char('/');
  const QString company = QString::fromLatin1(kCompany);
  return {folder + company + QLatin1Char('/') + QString::fromLatin1(kApplication) + QStringLiteral(".conf"),
          folder + company + QStringLiteral(".conf")};
}

// Said once per file, however often the store is asked.
void ReportRefused(const QString& path) {
  static QMutex mutex;
  static QStringList reported;
  const QMutexLocker lock(&mutex);
  if (reported.contains(path)) return;
  reported << path;
  qCWarning(lcStore).noquote() << "settings store" << path
                               << "is not a regular file; the defaults are used and nothing is stored";
}

// The store as the last writer left it. Each access gets its own QSettings,
// which re-reads the file when another process has changed it.
class Store {
 public:
  Store() : settings_(QString::fromLatin1(kCompany), QString::fromLatin1(kApplication)) {
    // Only the current user's store counts, as with the registry.
    settings_.setFallbacksEnabled(false);
  }
  QSettings* operator->() { return &settings_; }

 private:
  QSettings settings_;
};

QString Key(const QString& section, const QString& entry) { return section + QLatin1Char('/') + entry; }

}  // namespace

QString RefusedStoreFile() {
  for (const QString& path : StoreFiles()) {
    const QFileInfo info(path);
    // A link to a regular file is fine; a pipe, a device or a folder is not.
    if ((info.exists() || info.isSymLink()) && !info.isFile()) return path;
  }
  return {};
}

namespace {
// True when the store may be opened; otherwise says why, once.
bool StoreUsable() {
  const QString refused = RefusedStoreFile();
  if (refused.isEmpty()) return true;
  ReportRefused(refused);
  return false;
}
}  // namespace

qint32 GetInt(const QString& section, const QString& entry, qint32 defaultValue) {
  if (!StoreUsable()) return defaultValue;
  Store store;
  const QVariant value = store->value(Key(section, entry));
  if (!value.isValid()) return defaultValue;
  bool ok = false;
  const qlonglong n = value.toLongLong(&ok);
  // The registry's DWORD is unsigned; a value written as unsigned 32 bits reads
  // back as the same bits.
  if (!ok || n < std::numeric_limits<qint32>::min() || n > std::numeric_limits<quint32>::max())
    return defaultValue;
  return static_cast<qint32>(static_cast<quint32>(n));
}

void WriteInt(const QString& section, const QString& entry, qint32 value) {
  if (!StoreUsable()) return;
  Store store;
  store->setValue(Key(section, entry), value);
  store->sync();
}

QString GetString(const QString& section, const QString& entry, const QString& defaultValue) {
  if (!StoreUsable()) return defaultValue;
  Store store;
  const QVariant value = store->value(Key(section, entry));
  if (!value.isValid()) return defaultValue;
  // A value edited by hand with unquoted commas reads as a list.
  if (value.metaType().id() == QMetaType::QStringList) return value.toStringList().join(QLatin1Char(','));
  return value.toString();
}

void WriteString(const QString& section, const QString& entry, const QString& value) {
  if (!StoreUsable()) return;
  Store store;
  store->setValue(Key(section, entry), value);
  store->sync();
}

}  // namespace aq50::settings
