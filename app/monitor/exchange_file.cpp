#include "exchange_file.h"

#include <QDir>
#include <QLoggingCategory>
#include <QFileInfo>
#include <QTemporaryFile>
#include <filesystem>
#include <system_error>

#include "aq50/le_bytes.h"
#include "string_table.h"
#include "text_codec.h"
#include "text_ids.h"
#include "folders.h"
#include "date_time_text.h"

namespace aq50::monitor {

namespace {

Q_LOGGING_CATEGORY(lcExchange, "aq50.monitor.exchange")

constexpr char kIdentifier[] = "KV_CDT";
// Empty fields that end the line and bring it to its fixed count: 3 leading fields, 3 for each of
// 3 channels, the time and these 5 make 18.
constexpr int kReservedFields = 5;

// A name field as it goes into the line: its bytes up to the first NUL, every
// control byte a blank. No Shift_JIS trail byte is below 0x40, so no
// character is touched.
QByteArray NameField(const char* bytes, size_t size) {
  // The length is bounded by the field size, so a name that fills its field without a closing NUL
  // is taken whole.
  QByteArray out(bytes, static_cast<qsizetype>(qstrnlen(bytes, static_cast<uint>(size))));
  for (char& c : out) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F) c = ' ';
  }
  return out;
}

template <size_t N>
QByteArray NameField(const std::array<char, N>& field) {
  return NameField(field.data(), field.size());
}

// Writes the bytes to a temporary beside path and renames it over path. The
// rename replaces the directory entry itself: a symbolic link named path is
// replaced by the file, and whatever it led to stays untouched (QSaveFile
// would write through the link). The temporary never matches "_KV_*.CDT".
bool ReplaceWhole(const QString& path, const QByteArray& bytes, QString* error) {
  const QFileInfo target(path);
  QTemporaryFile temp(target.absolutePath() + QStringLiteral("/.cdt-XXXXXX"));
  if (!temp.open()) {
    *error = temp.errorString();
    return false;
  }
  // A regular file keeps its permissions; a new one (or one replacing a link)
  // gets the usual rw-r--r--.
  const bool keep = target.exists() && !target.isSymLink() && target.isFile();
  temp.setPermissions(keep ? target.permissions()
                           : QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                 QFileDevice::ReadOther);
  if (temp.write(bytes) != bytes.size() || !temp.flush()) {
    *error = temp.errorString();
    return false;
  }
  temp.close();
  if (target.isSymLink()) qCInfo(lcExchange) << path << "is a symbolic link; the link is replaced by the file";
  std::error_code failed;
  std::filesystem::rename(std::filesystem::path(QFile::encodeName(temp.fileName()).toStdString()),
                          std::filesystem::path(QFile::encodeName(path).toStdString()), failed);
  if (failed) {
    *error = QString::fromStdString(failed.message());
    return false;
  }
  temp.setAutoRemove(false);
  return true;
}

}  // namespace

// Serial 0x1A2B becomes "_KV_00001A2B.CDT". The upper-casing is for the hex digits; the fixed
// parts are upper case already.
QString ExchangeFileWriter::FileName(quint32 serial) {
  return QStringLiteral("_KV_%1.CDT").arg(serial, 8, 16, QLatin1Char('0')).toUpper();
}

bool ExchangeFileWriter::IsAq50(const DeviceEntry& entry) {
  return bytes::LeReader(entry.table).U16(table::kModel) == table::kModelCode;
}

QByteArray ExchangeFileWriter::Line(const DeviceEntry& entry, const ChannelCodes& codes, qint32 unit, qint64 time,
                                    int dateForm) {
  const ChannelTexts units = FileUnitTexts(unit);
  const bytes::LeReader tableReader(entry.table);
  QList<QByteArray> fields;
  fields << kIdentifier << text::ToShiftJis(res::Text(kTextModelName)) << NameField(entry.deviceName);
  const std::array<QByteArray, kChannels> names = {NameField(entry.ch1Name), NameField(entry.ch2Name),
                                                   NameField(entry.ch3Name)};
  for (size_t k = 0; k < kChannels; ++k) {
    const uint8_t kind = tableReader.U8(table::kChannel[k].kind);
    fields << names[k] << text::ToShiftJis(FileValueText(k, codes[k], kind, unit)) << text::ToShiftJis(units[k]);
  }
  fields << text::ToShiftJis(FormatDateTime(time, dateForm));
  for (int i = 0; i < kReservedFields; ++i) fields << QByteArray();
  QByteArray line;
  for (const QByteArray& field : fields) {
    if (!line.isEmpty()) line += ',';
    line += '"' + field + '"';
  }
  return line;
}

QString ExchangeFileWriter::PathFor(quint32 serial) const {
  const QString folder = folder_.isEmpty() ? DefaultDataFolder() : folder_;
  return folder + QLatin1Char('/') + FileName(serial);
}

bool ExchangeFileWriter::Write(const DeviceEntry& entry, const ChannelCodes& codes, qint32 unit, qint64 time,
                               int dateForm) {
  if (!IsAq50(entry)) return false;
  const QString path = PathFor(entry.serial);
  const QByteArray line = Line(entry, codes, unit, time, dateForm);
  QString error;
  const bool ok = ReplaceWhole(path, line, &error);
  if (!ok) {
    if (!failing_) qCWarning(lcExchange) << "cannot write" << path << ":" << error;
    failing_ = true;
    return false;
  }
  if (failing_) qCInfo(lcExchange) << "writing" << path << "again";
  failing_ = false;
  return true;
}

}  // namespace aq50::monitor
