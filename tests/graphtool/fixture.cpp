/*
 * Builds small recordings in memory and stores them as data files for the viewer's tests.
 * WriteFixture packs a fixture into the binary header a logger would send and hands it, with the
 * three value lists, to the download's own writer. The byte helpers at the end let a test read
 * such a file, alter it and store it again.
 */
#include "fixture.h"

#include <QFile>
#include <span>

#include "write_download.h"

namespace aq50::graph::test {
namespace {

using Header = std::array<uint8_t, datafile::kDownloadHeaderSize>;

// The header is little-endian: 0x1234 is stored as 0x34, 0x12.
void Put16(Header& header, size_t offset, uint16_t value) {
  header[offset] = static_cast<uint8_t>(value & 0xFF);
  header[offset + 1] = static_cast<uint8_t>(value >> 8);
}

void Put32(Header& header, size_t offset, uint32_t value) {
  Put16(header, offset, static_cast<uint16_t>(value & 0xFFFF));
  Put16(header, offset + 2, static_cast<uint16_t>(value >> 16));
}

}  // namespace

Fixture SteadyFixture(size_t n) {
  Fixture fixture;
  for (size_t i = 0; i < n; ++i) {
    // Starting over after 250 records keeps long fixtures within plausible values: at k = 249 the
    // codes are 1645, 1449 and 1402, that is 1645 ppm, 44.9 °C and 40.2 %RH.
    const size_t k = i % 250;
    fixture.co2.push_back(static_cast<uint16_t>(400 + 5 * k));
    fixture.temperature.push_back(static_cast<uint16_t>(1200 + k));
    fixture.humidity.push_back(static_cast<uint16_t>(1900 - 2 * k));
  }
  return fixture;
}

bool WriteFixture(const QString& path, const Fixture& fixture) {
  // A one-time recording started at a reserved time, holding exactly the
  // records sent: the file's start is then the logger's recorded start.
  const auto n = static_cast<uint16_t>(fixture.co2.size());
  Header header{};
  Put16(header, 0, fixture.interval);
  Put32(header, 2, static_cast<uint32_t>(fixture.start));
  header[10] = 1;  // reserved start
  header[11] = 1;  // one-time
  Put16(header, 18, fixture.limits[0]);
  Put16(header, 20, fixture.limits[1]);
  Put16(header, 23, fixture.limits[2]);
  Put16(header, 25, fixture.limits[3]);
  Put16(header, 28, fixture.limits[4]);
  Put16(header, 30, fixture.limits[5]);
  header[50] = 66;
  header[51] = 13;
  header[52] = 208;
  Put16(header, 56, n);
  // A record is three 16-bit values, so 6 bytes; the product fits this field up to 10922 records.
  Put16(header, 60, static_cast<uint16_t>(n * 6));
  Put16(header, 62, 1124);
  return datafile::WriteDownloadFile(path, header, fixture.names[0], fixture.names[1], fixture.names[2],
                                     fixture.logger, n, fixture.co2, fixture.temperature, fixture.humidity,
                                     fixture.start + 86400, 24);
}

QByteArray ReadBytes(const QString& path) {
  QFile file(path);
  // A file that cannot be opened reads like an empty one, so callers check the size.
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

}  // namespace aq50::graph::test
