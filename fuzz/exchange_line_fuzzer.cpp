// The current-data exchange file's line from what a logger reports: its
// settings table, names, reading codes, the unit and the time. Other programs
// read the file as one line, so no input may break it.
#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "device_entry.h"
#include "exchange_file.h"

using aq50::DeviceEntry;

namespace {

class Input {
 public:
  Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  void Fill(void* out, size_t n) {
    auto* bytes = static_cast<uint8_t*>(out);
    for (size_t i = 0; i < n; ++i) bytes[i] = at_ < size_ ? data_[at_++] : 0;
  }
  template <typename T>
  T Take() {
    T value{};
    Fill(&value, sizeof value);
    return value;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

// A name as the device list keeps it: its bytes, always terminated.
template <typename Array>
void FillName(Input& in, Array& name) {
  in.Fill(name.data(), name.size() - 1);
  name.back() = 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in(data, size);
  DeviceEntry entry = DeviceEntry::Zero();
  in.Fill(entry.table.data(), entry.table.size());
  FillName(in, entry.deviceName);
  FillName(in, entry.ch1Name);
  FillName(in, entry.ch2Name);
  FillName(in, entry.ch3Name);
  aq50::monitor::ChannelCodes codes{};
  for (auto& code : codes) code = in.Take<quint16>();
  const auto unit = in.Take<qint32>();
  const auto time = in.Take<qint64>();
  const QByteArray line = aq50::monitor::ExchangeFileWriter::Line(entry, codes, unit, time);
  for (const char c : line) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F) std::abort();
  }
  return 0;
}
