// The adjustment information file reader over arbitrary bytes. What it
// accepts, written out and read back, must read back the same once the
// writer's own limits have been applied.
#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "adjustment_file.h"

using aq50::adjust::DecodeAdjustmentFile;
using aq50::adjust::EncodeAdjustmentFile;
using aq50::adjust::FileProblem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto loaded =
      DecodeAdjustmentFile(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
  if (loaded.problem != FileProblem::None) return 0;
  const QByteArray written = EncodeAdjustmentFile(loaded.inputs);
  if (written.size() != aq50::adjust::kAdjustmentFileSize) std::abort();
  const auto reread = DecodeAdjustmentFile(written);
  if (reread.problem != FileProblem::None) std::abort();
  if (EncodeAdjustmentFile(reread.inputs) != written) std::abort();
  return 0;
}
