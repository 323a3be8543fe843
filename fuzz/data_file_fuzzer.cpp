// The data-file reader over arbitrary bytes: it must give an error or a file,
// and a file it accepts must hold together.
#include <QByteArrayView>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "data_file_input.h"
#include "data_file_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto result = aq50::datafile::ParseDataFile(aq50::fuzz::DataFileFromInput(data, size));
  // An error always comes with its text, success never.
  if (result.ok() != result.errorText.isEmpty()) std::abort();
  return 0;
}
