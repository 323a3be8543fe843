#include "output.h"

#include <cstdio>

#include "device_access.h"
#include "result_text.h"

namespace aq50::cli {

void PrintOut(const QString& text) {
  const QByteArray bytes = text.toUtf8();
  std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
  std::fflush(stdout);
}

void PrintError(const QString& text) {
  const QByteArray bytes = (QLatin1String(kProgramName) + QStringLiteral(": ") + text + QLatin1Char('\n')).toUtf8();
  std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
  std::fflush(stderr);
}

void PrintLoggerError(uint32_t id, int32_t code) {
  PrintLoggerNote(id, QStringLiteral("%1 (%2)").arg(device::ResultCodeText(code)).arg(code));
}

void PrintLoggerNote(uint32_t id, const QString& text) {
  PrintError(device::LoggerIdText(id) + QStringLiteral(": ") + text);
}

}  // namespace aq50::cli
