// The current-data exchange file's line from what a logger reports: its
// settings table, names, reading codes, the unit, the time and the date style
// (0-7; 7 formats like 0). Other programs read the file as one line, so no
// input may break it. The style is passed as the monitor passes it after
// reading it once, so no run waits on the settings store.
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

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  // A zone with daylight-saving changes, named once: without TZ the C library
  // looks at /etc/localtime again for every time it converts.
  setenv("TZ", "Europe/Berlin", 1);
  return 0;
}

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
  const int dateForm = in.Take<uint8_t>() % 8;
  const QByteArray line = aq50::monitor::ExchangeFileWriter::Line(entry, codes, unit, time, dateForm);
  for (const char c : line) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F) std::abort();
  }
  return 0;
}
