// Writes the starting inputs of every fuzz target into the folder given, from
// what the programs' own writers produce: data files from a download, CSV
// sources, adjustment information files, history blocks after adjustments
// and resets, and the answers of a logger to each kind of call.
//
//   aq50_fuzz_seeds <corpus folder>
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <array>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "adjustment_file.h"
#include "adjustment_history.h"
#include "aq50/le_bytes.h"
#include "aq50/settings_table.h"
#include "write_download.h"

namespace {

namespace table = aq50::table;
using aq50::bytes::LeWriter;

bool Put(const QString& folder, const QString& name, const QByteArray& bytes) {
  if (!QDir().mkpath(folder)) return false;
  QSaveFile file(folder + QLatin1Char('/') + name);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

QByteArray Bytes(const auto& array) {
  return QByteArray(reinterpret_cast<const char*>(array.data()), static_cast<qsizetype>(array.size()));
}

// A transfer header of a logger holding `records` records from 2026-12-15 09:00 UTC, every `interval` s.
std::array<uint8_t, table::kSize> Header(uint16_t records, uint16_t interval) {
  std::array<uint8_t, table::kSize> header{};
  LeWriter out(header);
  out.U16(table::kModel, table::kModelCode);
  out.U32(table::kLoggerId, 0x4A10002Bu);
  out.U16(table::kBytesToSend, static_cast<uint16_t>(records * table::kBytesPerRecord));
  out.U16(table::kBytesHeld, static_cast<uint16_t>(records * table::kBytesPerRecord));
  out.U16(table::kInterval, interval);
  out.U32(table::kStartTime, 1797325200u);
  out.U8(table::kStartMode, table::kStartReserved);
  for (size_t k = 0; k < table::kChannels; ++k) out.U8(table::kChannel[k].kind, table::kKinds[k]);
  return header;
}

QByteArray DataFile(uint16_t records, uint16_t interval, uint16_t co2Fault) {
  std::vector<uint16_t> co2(records), temperature(records), humidity(records);
  for (uint16_t i = 0; i < records; ++i) {
    co2[i] = static_cast<uint16_t>(400 + i * 7);
    temperature[i] = static_cast<uint16_t>(1200 + i);
    humidity[i] = static_cast<uint16_t>(400 + i % 50);
  }
  if (records > 2) co2[1] = co2Fault;
  if (records > 3) humidity[2] = 0xEEEE;
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("seed.thc"));
  const auto header = Header(records, interval);
  if (!aq50::datafile::WriteDownloadFile(path, header, "CO2", "Temp", "Humi", "AQ-50 Lab", records, co2, temperature,
                                         humidity, 1797325200 + records * interval, 24)) {
    return {};
  }
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// One answer of answer_port.h: a well-formed frame around `data`.
void Answer(QByteArray& out, const QByteArray& data) {
  out += char(0x02);
  out += QByteArray(5, '\0');
  out += data;
  out += QByteArray(2, '\0');
}

QByteArray LinkInput(uint8_t call, uint16_t count, const std::vector<QByteArray>& answers) {
  QByteArray input;
  input += char(call);
  input += char(count & 0xFF);
  input += char(count >> 8);
  for (const QByteArray& data : answers) Answer(input, data);
  return input;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: aq50_fuzz_seeds <corpus folder>\n");
    return 2;
  }
  const QString root = QString::fromLocal8Bit(argv[1]);
  bool ok = true;

  // Data files: a short download, a longer one with a no-value code, a minute and an hour apart.
  const QByteArray small = DataFile(5, 60, 0xF000);
  const QByteArray larger = DataFile(120, 3600, 0x8010);
  ok = ok && !small.isEmpty() && !larger.isEmpty();
  for (const char* target : {"data_file", "csv_export"}) {
    const QString folder = root + QLatin1Char('/') + QLatin1String(target);
    // The mode byte of data_file_input.h: the end record kept in step.
    const QByteArray fixEnd(1, '\x01');
    ok = ok && Put(folder, QStringLiteral("download-5"), fixEnd + small) &&
         Put(folder, QStringLiteral("download-120"), fixEnd + larger) &&
         Put(folder, QStringLiteral("download-5-as-is"), QByteArray(1, '\0') + small);
  }

  // Adjustment information files: one point on CO2, two points on temperature and humidity.
  aq50::adjust::AdjustmentInputs inputs{};
  inputs[0] = {true, 0, QStringLiteral("400"), QStringLiteral("420"), {}, {}};
  inputs[2] = {true, 1, QStringLiteral("10.0"), QStringLiteral("10.5"), QStringLiteral("30.0"), QStringLiteral("29.5")};
  inputs[3] = {true, 1, QStringLiteral("-5"), QStringLiteral("0"), QStringLiteral("99.9"), QStringLiteral("100")};
  const QString adjustFolder = root + QStringLiteral("/adjustment_file");
  ok = ok && Put(adjustFolder, QStringLiteral("three-slots"), aq50::adjust::EncodeAdjustmentFile(inputs));
  ok = ok && Put(adjustFolder, QStringLiteral("empty"), aq50::adjust::EncodeAdjustmentFile({}));

  // History blocks (after the logger's slope): after two adjustments, after five and a reset.
  using aq50::adjust::HistoryBlock;
  using aq50::adjust::HistoryRecord;
  HistoryBlock block;
  const std::array<HistoryRecord, 1> co2{HistoryRecord{1, 1, 1797325200u, {400, 420, 0, 0}, 0}};
  const std::array<HistoryRecord, 2> climate{HistoryRecord{2, 2, 1797328800u, {100, 105, 300, 295}, 1},
                                             HistoryRecord{3, 1, 1797328800u, {450, 440, 0, 0}, 0}};
  block = aq50::adjust::WithAdjustment(block, co2, {1.0, 1.0});
  const QByteArray slope1000("\xE8\x03", 2);
  const QString historyFolder = root + QStringLiteral("/history_block");
  ok = ok && Put(historyFolder, QStringLiteral("one-co2"), slope1000 + Bytes(block.Bytes()));
  for (int i = 0; i < 2; ++i) block = aq50::adjust::WithAdjustment(block, climate, {1.02, 0.98});
  ok = ok && Put(historyFolder, QStringLiteral("five"), QByteArray("\xF0\x03", 2) + Bytes(block.Bytes()));
  block = aq50::adjust::WithReset(block, 1797332400u, true);
  ok = ok && Put(historyFolder, QStringLiteral("after-reset"), slope1000 + Bytes(block.Bytes()));

  // Exchange file lines: a logger's table, names, codes, unit and time.
  {
    QByteArray input = Bytes(Header(0, 60));
    auto name = [](const char* text, int size) {
      QByteArray field(text);
      field.resize(size, '\0');
      return field;
    };
    input += name("AQ-50 Lab", 32) + name("CO2", 16) + name("Temp", 16) + name("Humi", 16);
    const std::array<uint16_t, 3> codes{812, 1224, 410};
    for (uint16_t code : codes) input += QByteArray(reinterpret_cast<const char*>(&code), 2);
    const int32_t unit = 0;
    const int64_t time = 1797325200;
    input += QByteArray(reinterpret_cast<const char*>(&unit), 4) + QByteArray(reinterpret_cast<const char*>(&time), 8);
    ok = ok && Put(root + QStringLiteral("/exchange_line"), QStringLiteral("reading"), input);
  }

  // Link answers: the settings table in three parts, a record count, a transfer of one and of 200 records.
  {
    const QString folder = root + QStringLiteral("/link_answers");
    const QByteArray table = Bytes(Header(200, 60));
    const std::vector<QByteArray> tableParts{table.mid(0, 64), table.mid(64, 64), table.mid(128, 64)};
    ok = ok && Put(folder, QStringLiteral("identify"), LinkInput(0, 0, tableParts));
    ok = ok && Put(folder, QStringLiteral("table"), LinkInput(7, 0, tableParts));
    ok = ok && Put(folder, QStringLiteral("current"),
                   LinkInput(2, 0, {QByteArray("\x2c\x03\xc8\x04\x9a\x01", 6), QByteArray(4, '\x01'),
                                    QByteArray(2, '\x02'), QByteArray(2, '\x03')}));
    std::vector<QByteArray> transfer = tableParts;
    const QByteArray oneRecord = Bytes(Header(1, 60));
    std::vector<QByteArray> single{oneRecord.mid(0, 64), oneRecord.mid(64, 64), oneRecord.mid(128, 64),
                                   QByteArray("\x90\x01\xb0\x04\x90\x01", 6)};
    ok = ok && Put(folder, QStringLiteral("transfer-1"), LinkInput(9, 0, single));
    transfer.insert(transfer.begin(), QByteArray("\xc8\x00", 2));  // the record count before "all"
    transfer.push_back(QByteArray(1024, '\x11'));
    transfer.push_back(QByteArray(200 * 6 - 1024, '\x22'));
    ok = ok && Put(folder, QStringLiteral("transfer-all-200"), LinkInput(8, 0, transfer));
  }

  if (!ok) {
    std::fprintf(stderr, "aq50_fuzz_seeds: could not write the corpus\n");
    return 1;
  }
  return 0;
}
