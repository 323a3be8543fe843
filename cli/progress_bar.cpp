#include "progress_bar.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>

namespace aq50::cli {
namespace {

constexpr int kBarWidth = 30;
constexpr int kPercent = 100;

void Write(const QString& text) {
  const QByteArray bytes = text.toUtf8();
  std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
  std::fflush(stderr);
}

}  // namespace

ProgressBar::ProgressBar() : enabled_(isatty(fileno(stderr)) == 1) {}

QString ProgressBar::Render(const QString& label, int done, int total, const QString& detail) {
  const int clamped = total > 0 ? std::clamp(done, 0, total) : 0;
  const int filled = total > 0 ? static_cast<int>(static_cast<long long>(clamped) * kBarWidth / total) : 0;
  const int percent = total > 0 ? static_cast<int>(static_cast<long long>(clamped) * kPercent / total) : 0;
  return QStringLiteral("%1 [%2%3] %4%  %5")
      .arg(label, QString(filled, QLatin1Char('#')), QString(kBarWidth - filled, QLatin1Char('.')))
      .arg(percent, 3)
      .arg(detail);
}

void ProgressBar::Show(const QString& label, int done, int total, const QString& detail) {
  if (!enabled_) return;
  const QString line = Render(label, done, total, detail);
  // Blanks over whatever the last line had beyond this one.
  const qsizetype pad = std::max<qsizetype>(0, drawn_ - line.size());
  Write(QLatin1Char('\r') + line + QString(pad, QLatin1Char(' ')));
  drawn_ = line.size() + pad;
}

void ProgressBar::Clear() {
  if (!enabled_ || drawn_ == 0) return;
  Write(QLatin1Char('\r') + QString(drawn_, QLatin1Char(' ')) + QLatin1Char('\r'));
  drawn_ = 0;
}

}  // namespace aq50::cli
