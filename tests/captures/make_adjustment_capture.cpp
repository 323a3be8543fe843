// Makes the corpus's adjustment capture: the adjustment of
// adjustment_scenario.h against the logger of AQ50_PORT_DIR (make-corpus.sh
// starts it), captured into the file named by the first argument.
#include <cstdio>

#include <QCoreApplication>

#include "adjustment_scenario.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s CAPTURE_FILE\n", argv[0]);
    return 2;
  }
  const aq50::test::AdjustmentOutcome outcome = aq50::test::RunCo2OnePointAdjustment(argv[1]);
  for (const std::string& m : outcome.messages) std::printf("%s\n", m.c_str());
  if (!outcome.found || !outcome.adjusted) {
    std::fprintf(stderr, "the adjustment did not go through\n");
    return 1;
  }
  return 0;
}
