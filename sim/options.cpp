/*
 * Turns the command line into an Options value and a preload text file into records. Both parsers
 * fill a local result and move it to *out only at the end, so a failure leaves the caller's object
 * as it was and puts the reason in *error. ParseOptions first checks each option alone as it meets
 * it. Rules that involve several options run after the loop, because the options may come in any
 * order. Numeric codes go through NumberIn, which joins ParseNumber with a range check.
 */
#include "options.h"

#include <fstream>
#include <sstream>
#include <string_view>

namespace aq50sim {

namespace {

// Upper bound of --time-scale; the value itself is still accepted.
constexpr double kMaxTimeScale = 1e6;

// The range is checked on the 64-bit value before the cast, so nothing is cut off as long as hi
// fits into T. A caller that picks a larger hi would store a truncated number: 65536 in a uint16_t
// becomes 0. *out keeps its value on failure.
template <typename T>
bool NumberIn(const std::string& text, uint64_t lo, uint64_t hi, T* out) {
  const auto v = ParseNumber(text);
  if (!v || *v < lo || *v > hi) return false;
  *out = static_cast<T>(*v);
  return true;
}

}  // namespace

// Defaults and limits are spelled out as plain text here, so a changed default in Options or
// DeviceModel needs the same change in this text.
std::string UsageText() {
  return "usage: aq50sim [options]\n"
         "A virtual AQ-50 CO2 logger on a pseudo-terminal.\n"
         "  --port-dir DIR     folder of the virtual ports (default: $AQ50_PORT_DIR)\n"
         "  --com N            register as COM<N> (default 1)\n"
         "  --id HEX           logger ID (default 0x00A50001)\n"
         "  --name TEXT        logger name bytes, up to 32 (default AQ50-SIM)\n"
         "  --model CODE       model code (default 1124)\n"
         "  --interval S       recording interval in seconds (default 60)\n"
         "  --records N        preload N records of the documented pattern\n"
         "  --preload FILE     preload records from FILE (three codes a line)\n"
         "  --recording        keep recording after the preload\n"
         "  --status VALUE|bad publish a bridge status byte in COM<N>.status\n"
         "  --paced            send reply bytes at the pace of 19200 baud\n"
         "  --time-scale K     run the logger's clock K times faster\n"
         "  --control PATH     control socket (default <port-dir>/COM<N>.ctl)\n"
         "  --fault RULE       inject a fault (repeatable); see the user's guide\n"
         "  --replay FILE      answer as the logger recorded in the capture FILE,\n"
         "                     at its pace (faster with --time-scale); the first\n"
         "                     request that differs ends it with status 1\n"
         "  --help             show this text\n";
}

// Only the lower-case word is accepted as "bad". "0x0A" and "255" pass, 256 is out of range.
bool ValidStatusText(const std::string& text) {
  if (text == "bad") return true;
  const auto v = ParseNumber(text);
  return v && *v <= 0xFF;
}

bool ParseOptions(int argc, const char* const* argv, const char* envPortDir, Options* out, std::string* error) {
  Options o;
  bool havePortDir = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // Only the first '=' splits, so "--fault=kind=bad-sum,cmd=0x41" gives the option "--fault" and
    // the value "kind=bad-sum,cmd=0x41".
    std::optional<std::string> inlineValue;
    if (arg.rfind("--", 0) == 0) {
      const std::size_t eq = arg.find('=');
      if (eq != std::string::npos) {
        inlineValue = arg.substr(eq + 1);
        arg.resize(eq);
      }
    }
    auto value = [&](std::string* v) {
      if (inlineValue) {
        *v = *inlineValue;
        return true;
      }
      // The next argument is taken whatever it looks like, even if it starts with "--". Advancing
      // i here keeps the loop from reading the value as an option.
      if (i + 1 >= argc) {
        *error = arg + " needs a value";
        return false;
      }
      *v = argv[++i];
      return true;
    };
    auto flag = [&]() {
      if (inlineValue) {
        *error = arg + " takes no value";
        return false;
      }
      return true;
    };
    std::string v;
    if (arg == "--help" || arg == "-h") {
      o.help = true;
    } else if (arg == "--port-dir") {
      if (!value(&v)) return false;
      o.portDir = v;
      havePortDir = true;
    } else if (arg == "--com") {
      if (!value(&v)) return false;
      if (!NumberIn(v, 1, kMaxComNumber, &o.com)) {
        *error = "--com: a number from 1 to " + std::to_string(kMaxComNumber);
        return false;
      }
    } else if (arg == "--id") {
      if (!value(&v)) return false;
      std::string hex = v;
      // Without the prefix ParseNumber would read the digits as decimal. "10" becomes "0x10" and
      // gives ID 16.
      if (hex.rfind("0x", 0) != 0 && hex.rfind("0X", 0) != 0) hex = "0x" + hex;
      if (!NumberIn(hex, 0, UINT32_MAX, &o.id)) {
        *error = "--id: a hexadecimal number of up to 8 digits";
        return false;
      }
    } else if (arg == "--name") {
      if (!value(&v)) return false;
      // This counts bytes, not characters, so a name in UTF-8 may reach the limit with fewer than
      // 32 letters.
      if (v.size() > DeviceModel::kMaxNameBytes) {
        *error = "--name: at most 32 bytes";
        return false;
      }
      o.name.assign(v.begin(), v.end());
    } else if (arg == "--model") {
      if (!value(&v)) return false;
      if (!NumberIn(v, 0, UINT16_MAX, &o.model)) {
        *error = "--model: a 16-bit number";
        return false;
      }
    } else if (arg == "--interval") {
      if (!value(&v)) return false;
      uint16_t s = 0;
      if (!NumberIn(v, 1, UINT16_MAX, &s)) {
        *error = "--interval: seconds from 1 to 65535";
        return false;
      }
      o.interval = s;
    } else if (arg == "--records") {
      if (!value(&v)) return false;
      std::size_t n = 0;
      if (!NumberIn(v, 0, wire::kMemoryRecords, &n)) {
        *error = "--records: a number from 0 to 8000";
        return false;
      }
      // A given 0 still sets the optional, so "--records 0" counts as present in the checks after
      // the loop.
      o.records = n;
    } else if (arg == "--preload") {
      if (!value(&v)) return false;
      o.preloadFile = v;
    } else if (arg == "--recording") {
      if (!flag()) return false;
      o.recording = true;
    } else if (arg == "--status") {
      if (!value(&v)) return false;
      if (!ValidStatusText(v)) {
        *error = "--status: a byte (decimal or 0x-hex) or bad";
        return false;
      }
      o.status = v;
    } else if (arg == "--paced") {
      if (!flag()) return false;
      o.paced = true;
    } else if (arg == "--time-scale") {
      if (!value(&v)) return false;
      std::istringstream in(v);
      double k = 0;
      // Reading must end exactly at the end of the text, which refuses "2x". Writing the test as
      // !(k > 0.0) rather than k <= 0.0 would also refuse a NaN.
      if (!(in >> k) || !in.eof() || !(k > 0.0) || k > kMaxTimeScale) {
        *error = "--time-scale: a factor above 0";
        return false;
      }
      o.timeScale = k;
    } else if (arg == "--control") {
      if (!value(&v)) return false;
      o.controlPath = v;
    } else if (arg == "--replay") {
      if (!value(&v)) return false;
      // An empty replayFile means "no replay" further down, so an empty name has to be refused
      // here.
      if (v.empty()) {
        *error = "--replay: a capture file";
        return false;
      }
      o.replayFile = v;
    } else if (arg == "--fault") {
      if (!value(&v)) return false;
      std::string why;
      const auto rule = ParseFaultRule(v, &why);
      if (!rule) {
        *error = "--fault " + v + ": " + why;
        return false;
      }
      o.faults.push_back(*rule);
    } else {
      *error = "unknown option: " + arg;
      return false;
    }
  }
  // Help returns before the checks below, so it works without a port folder. A bad option
  // elsewhere on the line still fails first.
  if (o.help) {
    *out = std::move(o);
    return true;
  }
  if (!havePortDir) {
    if (envPortDir == nullptr || *envPortDir == '\0') {
      *error = "no port folder: give --port-dir or set AQ50_PORT_DIR";
      return false;
    }
    o.portDir = envPortDir;
  }
  if (o.records && !o.preloadFile.empty()) {
    *error = "--records and --preload exclude each other";
    return false;
  }
  // The optional records is tested for presence, not for its number. Interval, status and time
  // scale stay allowed beside a replay.
  if (!o.replayFile.empty() && (o.records || !o.preloadFile.empty() || o.recording || !o.faults.empty() || o.paced)) {
    *error = "--replay plays the capture as it is: no --records, --preload, --recording, --fault or --paced";
    return false;
  }
  // This has to wait until folder and port number are final: folder "/tmp/p" with port 3 gives
  // "/tmp/p/COM3.ctl".
  if (o.controlPath.empty()) o.controlPath = o.portDir + "/COM" + std::to_string(o.com) + ".ctl";
  *out = std::move(o);
  return true;
}

bool ReadPreloadFile(const std::string& path, std::vector<Record>* out, std::string* error) {
  std::ifstream in(path);
  if (!in) {
    *error = "cannot read " + path;
    return false;
  }
  std::vector<Record> records;
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    std::istringstream words(line);
    std::string first;
    // The test looks at the first word, so an indented '#' line is skipped too. Skipped lines
    // still advance number, which keeps error messages on the file's real line.
    if (!(words >> first) || first[0] == '#') continue;
    std::string second, third, extra;
    words >> second >> third;
    uint16_t codes[3] = {};
    // A fourth word makes the line fail, so a comment cannot follow the codes on the same line.
    if (!NumberIn(first, 0, UINT16_MAX, &codes[0]) || !NumberIn(second, 0, UINT16_MAX, &codes[1]) ||
        !NumberIn(third, 0, UINT16_MAX, &codes[2]) || (words >> extra)) {
      *error = path + ":" + std::to_string(number) + ": expected three codes";
      return false;
    }
    // Checked before adding, so a file that fills the memory exactly is accepted and only one more
    // record fails.
    if (records.size() == wire::kMemoryRecords) {
      *error = path + ": more than 8000 records";
      return false;
    }
    records.push_back(Record{codes[0], codes[1], codes[2]});
  }
  *out = std::move(records);
  return true;
}

}  // namespace aq50sim
