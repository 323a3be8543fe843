#include "settings_store.h"

#include <QSettings>
#include <QVariant>
#include <limits>

namespace aq50::settings {
namespace {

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

qint32 GetInt(const QString& section, const QString& entry, qint32 defaultValue) {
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
  Store store;
  store->setValue(Key(section, entry), value);
  store->sync();
}

QString GetString(const QString& section, const QString& entry, const QString& defaultValue) {
  Store store;
  const QVariant value = store->value(Key(section, entry));
  if (!value.isValid()) return defaultValue;
  // A value edited by hand with unquoted commas reads as a list.
  if (value.metaType().id() == QMetaType::QStringList) return value.toStringList().join(QLatin1Char(','));
  return value.toString();
}

void WriteString(const QString& section, const QString& entry, const QString& value) {
  Store store;
  store->setValue(Key(section, entry), value);
  store->sync();
}

}  // namespace aq50::settings
