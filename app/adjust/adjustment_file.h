// The adjustment information file: the inputs of the four adjustment slots
// (flag, mode and the four number texts as typed), so a set of values can be
// prepared once and applied to several loggers. 177 bytes: the 17 characters
// "Tavlon-Adjustment", then one 40-byte block per slot (channel 1, the
// reserved CO2 slot, channel 2, channel 3): flag (int32), mode (int32), and
// the before-1, before-2, after-1, after-2 texts, 8 bytes each (Shift_JIS,
// zero-padded; at most 7 bytes are written, up to 8 are read).
#pragma once

#include <QByteArray>
#include <QString>
#include <array>
#include <optional>

namespace aq50::adjust {

inline constexpr int kAdjustmentFileSize = 177;
inline constexpr char kAdjustmentFileId[] = "Tavlon-Adjustment";

// One slot's inputs as typed.
struct SlotInput {
  bool adjust = false;
  int mode = 0;  // 0 one point, 1 two points
  QString before1, after1, before2, after2;
  bool operator==(const SlotInput&) const = default;
};
// The slots in file order: channel 1, reserved, channel 2, channel 3.
using AdjustmentInputs = std::array<SlotInput, 4>;

QByteArray EncodeAdjustmentFile(const AdjustmentInputs& inputs);

enum class FileProblem { None, Unreadable, NotAdjustmentFile };
struct LoadedInputs {
  FileProblem problem = FileProblem::None;
  AdjustmentInputs inputs{};
};
// Bytes as read (a short file counts as zero-filled). A flag or mode other
// than 0 and 1 makes the file unreadable: nothing of it is taken.
LoadedInputs DecodeAdjustmentFile(const QByteArray& bytes);

// Writes the file atomically: a failed save leaves an existing file as it
// was. False when it could not be written.
bool SaveAdjustmentFile(const QString& path, const AdjustmentInputs& inputs);
// Reads a regular file only (a FIFO or a device is unreadable, never waited
// on), at most the file's size of bytes.
LoadedInputs LoadAdjustmentFile(const QString& path);

}  // namespace aq50::adjust
