/*
 * Sends results to stdout through WriteOut and messages to stderr through PrintError, and
 * remembers in g_outputError why stdout first failed. The printing functions return nothing, so a
 * command has to pass its exit status through WithOutputChecked after its last result for such a
 * failure to count.
 */
#include "output.h"

#include <QJsonDocument>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "device_access.h"
#include "result_text.h"

namespace aq50::cli {

namespace {
// Why the first write to stdout failed; 0 while none did.
int g_outputError = 0;
}  // namespace

void WriteOut(const QByteArray& bytes) {
  const size_t size = static_cast<size_t>(bytes.size());
  // Cleared so that an older errno is not taken for the reason; EIO stands in when none is set.
  // Flushing each time brings a failure out at this write.
  errno = 0;
  if ((std::fwrite(bytes.constData(), 1, size, stdout) != size || std::fflush(stdout) != 0) && g_outputError == 0) {
    g_outputError = errno != 0 ? errno : EIO;
  }
}

void PrintOut(const QString& text) { WriteOut(text.toUtf8()); }

void PrintLine(const QString& text) { WriteOut((text + QLatin1Char('\n')).toUtf8()); }

void PrintJson(const QJsonDocument& document) {
  QByteArray bytes = document.toJson(QJsonDocument::Indented);
  if (!bytes.endsWith('\n')) bytes += '\n';
  WriteOut(bytes);
}

void PrintError(const QString& text) {
  const QByteArray bytes = (QLatin1String(kProgramName) + QStringLiteral(": ") + text + QLatin1Char('\n')).toUtf8();
  std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
  std::fflush(stderr);
}

int WithOutputChecked(int status) {
  errno = 0;
  if (std::fflush(stdout) != 0 && g_outputError == 0) g_outputError = errno != 0 ? errno : EIO;
  if (g_outputError == 0 && std::ferror(stdout) != 0) g_outputError = EIO;
  if (g_outputError == 0) return status;
  PrintError(QStringLiteral("cannot write the output: %1").arg(QString::fromLocal8Bit(std::strerror(g_outputError))));
  // After a failed write 0 becomes 1, while 1 and 2 stay as they are.
  return status == kExitOk ? kExitFailure : status;
}

void PrintLoggerError(uint32_t id, int32_t code) {
  PrintLoggerNote(id, QStringLiteral("%1 (%2)").arg(device::ResultCodeText(code)).arg(code));
}

void PrintLoggerNote(uint32_t id, const QString& text) {
  PrintError(device::LoggerIdText(id) + QStringLiteral(": ") + text);
}

}  // namespace aq50::cli
