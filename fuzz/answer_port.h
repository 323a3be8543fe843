// A serial port without a device for the link library's fuzz target: the
// logger's answers come from a byte string the fuzzer supplies.
//
// Every read the library makes takes one control byte from the string, then
// the answer's bytes:
//   bit 0 set: a length byte follows and the answer is (that byte modulo the
//              expected size + 1) bytes long, else it has the expected size;
//   bit 1 set: the answer is made a well-formed frame for the last request
//              (start byte, its command, the accepted status except for data
//              blocks, whose status byte is their sequence number, length
//              field and sum), so the fuzzer reaches what follows the frame
//              checks without solving a checksum.
// An answer cut short by the end of the string is served as far as it goes;
// once the string is used up every read times out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace aq50::fuzz {

void ServeAnswers(std::span<const uint8_t> answers);
// Until the next ServeAnswers, every read gets a well-formed answer of the
// expected size with zero data.
void ServeAcceptedZeroAnswers();

}  // namespace aq50::fuzz
