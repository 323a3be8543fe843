// A one-line progress bar on stderr, redrawn in place. It draws only when
// stderr is a terminal and the user did not ask for quiet, so logs and pipes
// never see carriage returns. The line never grows wider than the terminal:
// a line that wraps cannot be redrawn in place.
#pragma once

#include <QString>

namespace aq50::cli {

// The terminal's width in columns: the size the terminal reports for stderr,
// else COLUMNS, else 80.
int TerminalColumns();

class ProgressBar {
 public:
  // Draws when stderr is a terminal and `quiet` is false.
  explicit ProgressBar(bool quiet = false);
  ~ProgressBar() { Clear(); }
  ProgressBar(const ProgressBar&) = delete;
  ProgressBar& operator=(const ProgressBar&) = delete;

  // "<label> [#########.........]  45%  3584/8000 records"; a total of 0
  // shows an empty bar.
  void Show(const QString& label, int done, int total, const QString& detail);
  // Removes the line, so the next output starts on a clean line.
  void Clear();

  bool enabled() const { return enabled_; }

  // The bar's text without drawing it, with the bar at its full width.
  static QString Render(const QString& label, int done, int total, const QString& detail);
  // The bar's text in at most columns - 1 columns (the last column would
  // wrap on some terminals): the bar shrinks first, then the label goes,
  // then the bar, and what is left is cut.
  static QString Fit(const QString& label, int done, int total, const QString& detail, int columns);
  // "640 records/s, 0:12 left" for a transfer that has `done` of `total`
  // after `seconds`; empty while nothing can be said yet.
  static QString RateAndTimeLeft(int done, int total, double seconds);

 private:
  bool enabled_;
  int drawn_ = 0;  // columns on the line now
};

}  // namespace aq50::cli
