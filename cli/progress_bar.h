// A one-line progress bar on stderr, redrawn in place. It draws only when
// stderr is a terminal, so logs and pipes never see carriage returns.
#pragma once

#include <QString>

namespace aq50::cli {

class ProgressBar {
 public:
  // Draws when stderr is a terminal.
  ProgressBar();
  explicit ProgressBar(bool enabled) : enabled_(enabled) {}
  ~ProgressBar() { Clear(); }
  ProgressBar(const ProgressBar&) = delete;
  ProgressBar& operator=(const ProgressBar&) = delete;

  // "<label> [#########.........]  45%  3584/8000 records"; a total of 0
  // shows an empty bar.
  void Show(const QString& label, int done, int total, const QString& detail);
  // Removes the line, so the next output starts on a clean line.
  void Clear();

  bool enabled() const { return enabled_; }

  // The bar's text without drawing it.
  static QString Render(const QString& label, int done, int total, const QString& detail);

 private:
  bool enabled_;
  qsizetype drawn_ = 0;  // characters on the line now
};

}  // namespace aq50::cli
