#include "adjustment_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <cstring>

#include "aq50/le_bytes.h"
#include "aq50/shift_jis.h"
#include "text_codec.h"
#include "save_file.h"

namespace aq50::adjust {
namespace {

// sizeof counts the string's terminating zero, which the file does not hold: 18 - 1 = 17.
constexpr size_t kIdSize = sizeof(kAdjustmentFileId) - 1;
constexpr size_t kBlockSize = 40;
constexpr size_t kFlagAt = 0, kModeAt = 4;
constexpr size_t kTextAt[4] = {8, 16, 24, 32};  // before-1, before-2, after-1, after-2
constexpr size_t kTextField = 8;
// One byte less than the field, so a text written here is followed by a zero byte from the
// buffer's fill.
constexpr size_t kTextWritten = 7;
static_assert(kIdSize + 4 * kBlockSize == kAdjustmentFileSize);

// The order must match kTextAt. It differs from the declaration order in SlotInput, where after1
// stands before before2.
std::array<QString*, 4> TextsOf(SlotInput& s) { return {&s.before1, &s.before2, &s.after1, &s.after2}; }
std::array<const QString*, 4> TextsOf(const SlotInput& s) { return {&s.before1, &s.before2, &s.after1, &s.after2}; }

}  // namespace

QByteArray EncodeAdjustmentFile(const AdjustmentInputs& inputs) {
  QByteArray bytes(kAdjustmentFileSize, '\0');
  std::memcpy(bytes.data(), kAdjustmentFileId, kIdSize);
  auto* data = reinterpret_cast<uint8_t*>(bytes.data());
  bytes::LeWriter out(std::span<uint8_t>(data, static_cast<size_t>(bytes.size())));
  for (size_t slot = 0; slot < inputs.size(); ++slot) {
    // Slot 2, for example, starts at 17 + 2 * 40 = 97.
    const size_t at = kIdSize + slot * kBlockSize;
    out.I32(at + kFlagAt, inputs[slot].adjust ? 1 : 0);
    out.I32(at + kModeAt, inputs[slot].mode);
    const auto texts = TextsOf(inputs[slot]);
    for (size_t t = 0; t < texts.size(); ++t) {
      const QByteArray sjis = text::ToShiftJis(*texts[t]);
      const std::string_view fitted = sjis::Truncate(text::ByteView(sjis), kTextWritten);
      // An empty view may hold a null pointer, which memcpy must not get even for zero bytes.
      if (!fitted.empty()) std::memcpy(data + at + kTextAt[t], fitted.data(), fitted.size());
    }
  }
  return bytes;
}

LoadedInputs DecodeAdjustmentFile(const QByteArray& read) {
  LoadedInputs loaded;
  QByteArray bytes = read.left(kAdjustmentFileSize);
  bytes.resize(kAdjustmentFileSize, '\0');
  if (std::memcmp(bytes.constData(), kAdjustmentFileId, kIdSize) != 0) {
    loaded.problem = FileProblem::NotAdjustmentFile;
    return loaded;
  }
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.constData());
  const bytes::LeReader in(std::span<const uint8_t>(data, static_cast<size_t>(bytes.size())));
  AdjustmentInputs inputs{};
  for (size_t slot = 0; slot < inputs.size(); ++slot) {
    const size_t at = kIdSize + slot * kBlockSize;
    // Any file with the identification loads: the flag and the mode are
    // taken as a check box and a pair of radios take a stored state, a flag
    // other than 0 ticked and a mode other than 1 one point.
    inputs[slot].adjust = in.I32(at + kFlagAt) != 0;
    inputs[slot].mode = in.I32(at + kModeAt) == 1 ? 1 : 0;
    const auto texts = TextsOf(inputs[slot]);
    for (size_t t = 0; t < texts.size(); ++t) {
      // Up to the first zero byte or the field's end: a full field stays whole.
      const char* field = bytes.constData() + at + kTextAt[t];
      *texts[t] = text::FromShiftJis(QByteArrayView(field, static_cast<qsizetype>(strnlen(field, kTextField))));
    }
  }
  loaded.inputs = inputs;
  return loaded;
}

bool SaveAdjustmentFile(const QString& path, const AdjustmentInputs& inputs) {
  return SaveWhole(path, EncodeAdjustmentFile(inputs));
}

LoadedInputs LoadAdjustmentFile(const QString& path) {
  LoadedInputs unreadable;
  unreadable.problem = FileProblem::Unreadable;
  const QByteArray native = QFile::encodeName(path);
  // O_NONBLOCK: opening a FIFO must not wait for a writer; it is refused below.
  const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return unreadable;
  struct stat info = {};
  // Checks the open descriptor and not the path, so the file examined is the one read.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return unreadable;
  }
  QByteArray bytes(kAdjustmentFileSize, '\0');
  qsizetype got = 0;
  // read may deliver fewer bytes than asked for, so the loop goes on until the buffer is full or
  // the file ends.
  while (got < bytes.size()) {
    const ssize_t n = ::read(fd, bytes.data() + got, static_cast<size_t>(bytes.size() - got));
    if (n < 0) {
      ::close(fd);
      return unreadable;
    }
    if (n == 0) break;
    got += n;
  }
  ::close(fd);
  bytes.truncate(got);
  return DecodeAdjustmentFile(bytes);
}

}  // namespace aq50::adjust
