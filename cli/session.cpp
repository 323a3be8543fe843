#include "session.h"

#include <QStringList>
#include <algorithm>

#include "output.h"

namespace aq50::cli {
namespace {

constexpr size_t kMaxIdDigits = 8;
constexpr int kHexBase = 16;

}  // namespace

std::optional<uint32_t> ParseLoggerId(const std::string& text) {
  std::string digits = text;
  if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) digits.erase(0, 2);
  if (digits.empty() || digits.size() > kMaxIdDigits) return std::nullopt;
  uint32_t id = 0;
  for (const char c : digits) {
    int value = 0;
    if (c >= '0' && c <= '9') {
      value = c - '0';
    } else if (c >= 'a' && c <= 'f') {
      value = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'F') {
      value = c - 'A' + 10;
    } else {
      return std::nullopt;
    }
    id = id * kHexBase + static_cast<uint32_t>(value);
  }
  return id;
}

Session::Session(bool verbose)
    : ui_(verbose), access_(ui_), detection_(list_, access_, *this, *this) {
  access_.SetNameLookup([this](uint32_t id) { return list_.DeviceNameOf(id); });
}

void Session::FindLoggers() { detection_.StartUp(); }

std::optional<std::vector<size_t>> Session::Choose(const std::vector<std::string>& ids, bool all, int& exitCode) {
  std::vector<size_t> chosen;
  if (all || ids.empty()) {
    if (list_.empty()) {
      PrintError(QStringLiteral("no logger connected"));
      exitCode = kExitFailure;
      return std::nullopt;
    }
    if (!all && list_.size() > 1) {
      QStringList found;
      for (const DeviceEntry& entry : list_) found << device::LoggerIdText(entry.serial);
      PrintError(QStringLiteral("%1 loggers connected (%2): name the logger's ID, or use --all")
                     .arg(list_.size())
                     .arg(found.join(QStringLiteral(", "))));
      exitCode = kExitUsage;
      return std::nullopt;
    }
    for (size_t i = 0; i < list_.size(); ++i) chosen.push_back(i);
    return chosen;
  }

  QStringList connected;
  for (const DeviceEntry& entry : list_) connected << device::LoggerIdText(entry.serial);
  const QString connectedText = connected.isEmpty() ? QStringLiteral("no logger is connected")
                                                    : QStringLiteral("connected: ") + connected.join(QStringLiteral(", "));
  bool missing = false;
  for (const std::string& text : ids) {
    const std::optional<uint32_t> id = ParseLoggerId(text);
    if (!id) {
      PrintError(QStringLiteral("%1: not a logger ID (1 to 8 hexadecimal digits)").arg(QString::fromStdString(text)));
      exitCode = kExitUsage;
      return std::nullopt;
    }
    const std::optional<size_t> index = list_.IndexOf(*id);
    if (!index) {
      PrintLoggerNote(*id, QStringLiteral("no such logger connected (%1)").arg(connectedText));
      missing = true;
      continue;
    }
    if (std::find(chosen.begin(), chosen.end(), *index) == chosen.end()) chosen.push_back(*index);
  }
  if (missing) {
    exitCode = kExitFailure;
    return std::nullopt;
  }
  return chosen;
}

}  // namespace aq50::cli
