// The corpus's adjustment (adjustment.cap, made by make_adjustment_capture):
// replayed as the logger, today's adjustment asks exactly what it asked then,
// its new times aside, and reports and stores what it did then.
#include <gtest/gtest.h>

#include <QFile>
#include <string>
#include <vector>

#include "adjustment_scenario.h"
#include "sim_logger.h"

namespace {

std::string Golden(const char* path) {
  QFile file(QString::fromUtf8(path));
  return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

TEST(AdjustmentCorpus, ReplayMeetsTheRecordedRequestsAndTheAdjustmentGoesThrough) {
  aq50::test::PortDir ports;
  aq50::test::SimOptions options;
  options.extraArgs = {"--replay", CAPTURES_DIR "/adjustment.cap", "--time-scale", "10"};
  aq50::test::SimLogger replay(ports.path(), options);

  const aq50::test::AdjustmentOutcome outcome = aq50::test::RunCo2OnePointAdjustment();
  // 0: every recorded request came, and none other (a mismatch ends it with 1).
  EXPECT_EQ(replay.Stop(), 0);
  ASSERT_TRUE(outcome.found);
  EXPECT_TRUE(outcome.adjusted);
  EXPECT_EQ(outcome.slope, 1000);
  EXPECT_EQ(outcome.intercept, 20);
  // The messages as make_adjustment_capture printed them, each with a line end.
  std::string shown;
  for (const std::string& m : outcome.messages) shown += m + "\n";
  EXPECT_EQ(shown, Golden(CAPTURES_DIR "/golden/adjustment.out"));
}

}  // namespace
