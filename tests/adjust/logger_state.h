// What a virtual logger holds after an adjustment, read through its control
// channel (coefficients in the settings table, the two history blocks), and
// the adjustment log on the PC, for the adjustment tests.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <span>
#include <sstream>
#include <string>
#include <utility>

#include "adjustment_history.h"
#include "aq50/le_bytes.h"
#include "aq50/settings_table.h"
#include "sim_logger.h"
#include "folders.h"
#include "date_time_text.h"

namespace aq50::adjust::logger_state {

// The first word of a control reply after "ok".
inline QByteArray ReplyHex(const std::string& reply) {
  std::istringstream in(reply);
  std::string ok, hex;
  in >> ok >> hex;
  return QByteArray::fromHex(QByteArray::fromStdString(hex));
}

inline QByteArray Table(test::SimLogger& sim) { return ReplyHex(sim.Control("get table")); }

inline bytes::LeReader Reader(const QByteArray& b) {
  return bytes::LeReader(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(b.constData()), size_t(b.size())));
}

// Slope and intercept of channel 1-3 as the logger holds them.
inline std::pair<int16_t, int16_t> Coefficients(test::SimLogger& sim, int channel) {
  const QByteArray t = Table(sim);
  const auto& ch = table::kChannel[static_cast<size_t>(channel - 1)];
  return {Reader(t).I16(ch.slope), Reader(t).I16(ch.intercept)};
}

inline uint32_t AdjustTime(test::SimLogger& sim) {
  const QByteArray t = Table(sim);
  return Reader(t).U32(table::kAdjustTime);
}

inline HistoryBlock History(test::SimLogger& sim, Tab tab) {
  const QByteArray b = ReplyHex(sim.Control(tab == Tab::Co2 ? "get history 1" : "get history 2"));
  return HistoryBlock::Parse(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(b.constData()), size_t(b.size())));
}

inline QString LogPath() { return QDir(DefaultDataFolder()).filePath(QStringLiteral("Adjustment.LOG")); }

inline QByteArray LogBytes() {
  QFile file(LogPath());
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

// The line the log holds for a record the logger keeps: its date in the
// stored style, the device name, the serial printed signed, then the rest.
inline QString LogLine(uint32_t time, const QString& deviceName, uint32_t serial, const QString& rest) {
  return FormatDateTime(static_cast<qint64>(time)) + QStringLiteral(", %1, %2, ").arg(deviceName).arg(int32_t(serial)) +
         rest + QStringLiteral("\r\n");
}

}  // namespace aq50::adjust::logger_state
