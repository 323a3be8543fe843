#include "exchange_file.h"

#include <QDir>
#include <QLoggingCategory>
#include <QSaveFile>

#include "aq50/le_bytes.h"
#include "string_table.h"
#include "text_codec.h"
#include "text_ids.h"
#include "utilities.h"
#include "save_file.h"

namespace aq50::monitor {

namespace {

Q_LOGGING_CATEGORY(lcExchange, "aq50.monitor.exchange")

constexpr char kIdentifier[] = "KV_CDT";
constexpr int kReservedFields = 5;

// A name field as it goes into the line: its bytes up to the first NUL, every
// control byte a blank. No Shift_JIS trail byte is below 0x40, so no
// character is touched.
QByteArray NameField(const char* bytes, size_t size) {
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

}  // namespace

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
  // QSaveFile writes a temporary beside the file ("<name>.XXXXXX", or one
  // without a name at all) and renames it over the file on commit.
  QSaveFile file(path);
  const QByteArray line = Line(entry, codes, unit, time, dateForm);
  const bool ok = file.open(QIODevice::WriteOnly) && file.write(line) == line.size() && CommitWhole(file);
  if (!ok) {
    if (!failing_) qCWarning(lcExchange) << "cannot write" << path << ":" << file.errorString();
    failing_ = true;
    return false;
  }
  if (failing_) qCInfo(lcExchange) << "writing" << path << "again";
  failing_ = false;
  return true;
}

}  // namespace aq50::monitor
