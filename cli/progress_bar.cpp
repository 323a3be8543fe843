/*
 * Builds a one-line progress text and redraws it on stderr by going back to the start of the line.
 * Show asks for the terminal's width at each call, fits the text to it and blanks what the
 * previous line had beyond it. drawn_ carries the columns in use from one Show to the next and to
 * Clear.
 */
#include "progress_bar.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "text_width.h"

namespace aq50::cli {
namespace {

constexpr int kBarWidth = 30;
constexpr int kMinBarWidth = 10;
constexpr int kPercent = 100;
constexpr int kDefaultColumns = 80;
constexpr int kSecondsPerMinute = 60;
constexpr int kSecondsPerHour = 3600;
// A rate from less than this is mostly the start-up of the transfer.
constexpr double kMinSecondsForRate = 1.0;

void Write(const QString& text) {
  const QByteArray bytes = text.toUtf8();
  std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
  std::fflush(stderr);
}

QString Line(const QString& label, int done, int total, const QString& detail, int barWidth) {
  const int clamped = total > 0 ? std::clamp(done, 0, total) : 0;
  // Multiplied in 64 bits, since done times 100 may not fit an int. Both results round down, so
  // 100% appears only once done reaches total: 3584 of 8000 gives 13 of 30 cells and 44%.
  const int filled = total > 0 ? static_cast<int>(static_cast<long long>(clamped) * barWidth / total) : 0;
  const int percent = total > 0 ? static_cast<int>(static_cast<long long>(clamped) * kPercent / total) : 0;
  const QString bar = barWidth > 0 ? QStringLiteral("[%1%2] ").arg(QString(filled, QLatin1Char('#')),
                                                                   QString(barWidth - filled, QLatin1Char('.')))
                                   : QString();
  const QString head = label.isEmpty() ? QString() : label + QLatin1Char(' ');
  return QStringLiteral("%1%2%3%  %4").arg(head, bar).arg(percent, 3).arg(detail);
}

QString Duration(int seconds) {
  // 75 gives "1:15", 3725 gives "1:02:05".
  if (seconds >= kSecondsPerHour) {
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / kSecondsPerHour)
        .arg(seconds % kSecondsPerHour / kSecondsPerMinute, 2, 10, QLatin1Char('0'))
        .arg(seconds % kSecondsPerMinute, 2, 10, QLatin1Char('0'));
  }
  return QStringLiteral("%1:%2").arg(seconds / kSecondsPerMinute).arg(seconds % kSecondsPerMinute, 2, 10, QLatin1Char('0'));
}

}  // namespace

int TerminalColumns() {
  winsize size{};
  // A terminal may answer with 0 columns, which counts as no answer. atoi gives 0 for a COLUMNS
  // without a number, so that falls through to the default too.
  if (ioctl(fileno(stderr), TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  if (const char* columns = std::getenv("COLUMNS")) {
    const int value = std::atoi(columns);
    if (value > 0) return value;
  }
  return kDefaultColumns;
}

ProgressBar::ProgressBar(bool quiet) : enabled_(!quiet && isatty(fileno(stderr)) == 1) {}

QString ProgressBar::Render(const QString& label, int done, int total, const QString& detail) {
  return Line(label, done, total, detail, kBarWidth);
}

QString ProgressBar::Fit(const QString& label, int done, int total, const QString& detail, int columns) {
  const int room = std::max(columns - 1, 1);
  for (const QString& head : {label, QString()}) {
    // A line built with no bar measures all the rest. With 30 columns of text, 80 columns leave
    // room for the full bar of 30, and 50 columns leave 49 - 30 - 3 = 16.
    const int rest = DisplayWidth(Line(head, done, total, detail, 0));
    const int bar = std::min(kBarWidth, room - rest - 3);  // "[", "]" and a blank
    if (bar >= kMinBarWidth) return Line(head, done, total, detail, bar);
  }
  return CutToWidth(Line(QString(), done, total, detail, 0), room);
}

QString ProgressBar::RateAndTimeLeft(int done, int total, double seconds) {
  // Also keeps rate above zero for the division below. 3200 of 8000 after 5 seconds gives 640
  // records/s and 7.5 seconds left, rounded up to "0:08".
  if (seconds < kMinSecondsForRate || done <= 0) return {};
  const double rate = done / seconds;
  QString text = QStringLiteral("%1 records/s").arg(static_cast<long long>(std::lround(rate)));
  if (total > done) {
    text += QStringLiteral(", %1 left").arg(Duration(static_cast<int>(std::ceil((total - done) / rate))));
  }
  return text;
}

void ProgressBar::Show(const QString& label, int done, int total, const QString& detail) {
  if (!enabled_) return;
  const QString line = Fit(label, done, total, detail, TerminalColumns());
  // Blanks over whatever the last line had beyond this one.
  const int width = DisplayWidth(line);
  const int pad = std::max(0, drawn_ - width);
  Write(QLatin1Char('\r') + line + QString(pad, QLatin1Char(' ')));
  // The blanks count as drawn: after lines of 60 and 50 columns this stays 60.
  drawn_ = width + pad;
}

void ProgressBar::Clear() {
  if (!enabled_ || drawn_ == 0) return;
  Write(QLatin1Char('\r') + QString(drawn_, QLatin1Char(' ')) + QLatin1Char('\r'));
  drawn_ = 0;
}

}  // namespace aq50::cli
