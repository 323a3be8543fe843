/*
 * Runs the simulated logger in one thread: `Run` prepares the data, the signals, the control
 * socket and the port, then loops over due work and a `ppoll` that sleeps until the nearest
 * deadline. In normal mode bytes go from the pty through `reader_` to `responder_`, and the reply
 * frames go through `Enqueue` and `FlushOutput` back to the pty. In a replay the matcher takes the
 * place of reader and responder, and recorded chunks wait in `scheduled_` until they are due.
 * Control commands run in the same loop, so they change the model, the faults and the pacing
 * without locks.
 */
#include "simulator.h"

#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <sstream>

namespace aq50sim {

namespace {

// One year: the most the control channel moves the clock in one step.
constexpr uint64_t kMaxAdvanceSeconds = 365ULL * 24 * 3600;

// Written in the handler and read by the loop in `Run`; `volatile sig_atomic_t` is the type the
// language lets a handler store to.
volatile std::sig_atomic_t g_stopSignal = 0;

extern "C" void OnStopSignal(int sig) { g_stopSignal = sig; }

constexpr std::array<int, 3> kStopSignals = {SIGINT, SIGTERM, SIGHUP};
// Upper limit of one sleep; the deadlines collected in `Run` can only bring the wake-up forward
// from here.
constexpr auto kIdleWake = std::chrono::seconds(1);

std::vector<Record> Pattern(std::size_t count) {
  std::vector<Record> records;
  records.reserve(count);
  for (std::size_t i = 0; i < count; ++i) records.push_back(PatternRecord(i));
  return records;
}

// Splits off the first word of a line; the rest keeps its inner spaces.
std::string FirstWord(const std::string& line, std::string* rest) {
  // Without a space the whole line is the word. "set name My logger" gives "set" and "name My
  // logger"; `ControlSet` splits that again into "name" and "My logger".
  const std::size_t space = line.find(' ');
  if (space == std::string::npos) {
    rest->clear();
    return line;
  }
  *rest = line.substr(space + 1);
  return line.substr(0, space);
}

// Reads two digits at a time, so "0a1f" gives the bytes 10 and 31. An odd length or a bad pair
// yields nothing, but empty text yields an empty `Bytes`, so a caller that needs data must check
// for that itself.
std::optional<Bytes> ParseHex(const std::string& text) {
  if (text.size() % 2 != 0) return std::nullopt;
  Bytes out;
  for (std::size_t i = 0; i < text.size(); i += 2) {
    const auto v = ParseNumber("0x" + text.substr(i, 2));
    if (!v) return std::nullopt;
    out.push_back(static_cast<uint8_t>(*v));
  }
  return out;
}

const char* StateName(RecordingState s) {
  switch (s) {
    case RecordingState::kIdle: return "idle";
    case RecordingState::kArmed: return "armed";
    case RecordingState::kRecording: return "recording";
  }
  return "?";
}

// A deadline already past becomes a zero timeout, because `ppoll` rejects a negative one. 1.5 s
// becomes `tv_sec` 1 and `tv_nsec` 500000000.
timespec ToTimespec(std::chrono::nanoseconds d) {
  if (d.count() < 0) d = std::chrono::nanoseconds(0);
  const auto secs = std::chrono::duration_cast<std::chrono::seconds>(d);
  timespec ts{};
  ts.tv_sec = static_cast<time_t>(secs.count());
  ts.tv_nsec = static_cast<long>((d - secs).count());
  return ts;
}

}  // namespace

// Members are built in the order the class declares them. `options_` comes first because the
// others read it after the parameter has been moved from, and `model_` and `faults_` come before
// `responder_`, which keeps references to them. `steadyStart_` and `epochStart_` are taken
// together as the two ends of the clock conversion.
Simulator::Simulator(Options options)
    : options_(std::move(options)),
      model_(options_.id, options_.model, options_.name),
      responder_(model_, faults_),
      host_(options_.portDir),
      steadyStart_(SteadyClock::now()),
      epochStart_(std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count()),
      paced_(options_.paced),
      lastCom_(options_.com) {
  if (options_.interval) PutLe16(model_.table, wire::table::kInterval, *options_.interval);
  for (const auto& f : options_.faults) faults_.Add(f);
}

// Real time elapsed since the start is stretched by the time scale: at scale 60, 2 real seconds
// are 120 logger seconds. The steady clock keeps the logger's time free of jumps in the host's
// wall clock.
double Simulator::DeviceNowAt(SteadyClock::time_point t) const {
  return epochStart_ + std::chrono::duration<double>(t - steadyStart_).count() * options_.timeScale;
}

double Simulator::DeviceNow() const { return DeviceNowAt(SteadyClock::now()); }

// Inverse of `DeviceNowAt`, used to turn the model's next event into a wake-up time. Both must use
// the same `epochStart_`, which the advance command moves; at scale 60 an event 120 logger seconds
// after the start falls 2 real seconds after it.
Simulator::SteadyClock::time_point Simulator::SteadyAt(double deviceTime) const {
  const double realSeconds = (deviceTime - epochStart_) / options_.timeScale;
  return steadyStart_ + std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(realSeconds));
}

// Real milliseconds since the start, not stretched by the time scale. The reader and the matcher
// get their times from here, and `Run` adds their deadlines back to `steadyStart_`, so the origin
// must stay the same.
int64_t Simulator::MonotonicMs() const {
  return std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now() - steadyStart_).count();
}

void Simulator::Preload(std::vector<Record> records) { model_.Preload(std::move(records), DeviceNow()); }

// `lastCom_` changes only after success, so a failed attempt does not alter the port that a later
// "plug" without a number uses.
bool Simulator::Plug(int com, std::string* error) {
  if (!host_.Plug(com, error)) return false;
  lastCom_ = com;
  std::printf("aq50sim: COM%d -> %s\n", com, host_.slavePath().c_str());
  std::fflush(stdout);
  return true;
}

// Drops the partial request, the running transfer and the unsent output, so nothing from the old
// connection appears after the next plug. `outBlocked_` must be cleared too, or output to a new
// pty would wait for a writable event first.
void Simulator::Unplug() {
  host_.Unplug();
  reader_.Clear();
  responder_.Reset();
  out_.clear();
  outPos_ = 0;
  outBlocked_ = false;
}

// Everything that can fail is done before the loop and returns 1 with a message. The port is
// plugged last, so the data, the status and the control socket are ready when the PC can first
// open it. A replay file takes precedence over a preload file, and that over a record count.
int Simulator::Run() {
  struct stat st {};
  if (::stat(options_.portDir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    std::fprintf(stderr, "aq50sim: port folder %s does not exist\n", options_.portDir.c_str());
    return 1;
  }
  std::string error;
  if (!options_.replayFile.empty()) {
    script_ = std::make_unique<ReplayScript>();
    if (!LoadReplay(options_.replayFile, options_.com, script_.get(), &error)) {
      std::fprintf(stderr, "aq50sim: --replay %s: %s\n", options_.replayFile.c_str(), error.c_str());
      return 1;
    }
    matcher_ = std::make_unique<ReplayMatcher>(*script_);
    // A status given in the options wins over the one recorded in the capture.
    if (!options_.status) options_.status = script_->status;
    std::printf("aq50sim: replaying %zu requests of COM%d\n", script_->steps.size(), script_->port);
    std::fflush(stdout);
  } else if (!options_.preloadFile.empty()) {
    std::vector<Record> records;
    if (!ReadPreloadFile(options_.preloadFile, &records, &error)) {
      std::fprintf(stderr, "aq50sim: %s\n", error.c_str());
      return 1;
    }
    Preload(std::move(records));
  } else if (options_.records) {
    Preload(Pattern(*options_.records));
  }
  if (options_.recording) model_.Resume(DeviceNow());
  if (options_.status && !host_.SetStatus(options_.status, &error)) {
    std::fprintf(stderr, "aq50sim: %s\n", error.c_str());
    return 1;
  }

  // Stop signals are only let through while waiting, so none is lost between checks.
  sigset_t stopSet;
  sigset_t waitMask;
  sigemptyset(&stopSet);
  for (int sig : kStopSignals) sigaddset(&stopSet, sig);
  sigprocmask(SIG_BLOCK, &stopSet, &waitMask);
  // `waitMask` holds the mask the process was started with, which may already block these signals;
  // taking them out makes sure `ppoll` lets them in.
  for (int sig : kStopSignals) sigdelset(&waitMask, sig);
  struct sigaction sa {};
  sa.sa_handler = OnStopSignal;
  sigemptyset(&sa.sa_mask);
  for (int sig : kStopSignals) sigaction(sig, &sa, nullptr);
  // Writing to a peer that has closed its end then fails with an error instead of ending the
  // process.
  std::signal(SIGPIPE, SIG_IGN);

  // The port is tried only once the control socket is open; the shared failure path closes the
  // socket again in either case.
  if (!control_.Open(options_.controlPath, &error) || !Plug(options_.com, &error)) {
    std::fprintf(stderr, "aq50sim: %s\n", error.c_str());
    control_.Close();
    return 1;
  }
  std::printf("aq50sim: control %s\n", control_.path().c_str());
  std::fflush(stdout);

  const auto handler = [this](const std::string& line) { return Control(line); };
  std::vector<pollfd> fds;
  while (!quit_ && g_stopSignal == 0) {
    const auto now = SteadyClock::now();
    auto wake = now + kIdleWake;
    // A replay answers from the script alone, so the model's clock and the responder are not
    // driven in this mode.
    if (matcher_) {
      ReplayTick();
      if (!scheduled_.empty()) wake = std::min(wake, scheduled_.front().due);
      if (const int64_t stall = matcher_->stallDeadline(); stall >= 0) {
        // One millisecond past the deadline, because `MonotonicMs` rounds down and the check must
        // see the limit exceeded. With the last byte at 250 ms the deadline is 1250 and the
        // wake-up 1251.
        wake = std::min(wake, steadyStart_ + std::chrono::milliseconds(stall + 1));
      }
    } else {
      model_.Advance(DeviceNowAt(now));
      ProcessRequests();
    }
    FlushOutput();
    // `ReplayTick` may have just set `quit_`; without this check the loop would sleep once more
    // before ending.
    if (quit_) break;

    if (model_.state() != RecordingState::kIdle) wake = std::min(wake, SteadyAt(model_.nextEventAt()));
    if (const int64_t stale = reader_.staleDeadline(); stale >= 0) {
      wake = std::min(wake, steadyStart_ + std::chrono::milliseconds(stale + 1));
    }
    // Blocked output sets no deadline, as `POLLOUT` ends that wait; a time already reached would
    // make the loop spin.
    if (OutputPending() && !outBlocked_) wake = std::min(wake, paced_ ? nextByteAt_ : now);

    fds.clear();
    if (host_.plugged()) {
      // The pty must go in first, since the code after the wait looks for it in `fds[0]`.
      // `POLLOUT` is requested only while blocked, because a writable pty would otherwise end
      // every wait at once.
      fds.push_back(pollfd{host_.masterFd(), static_cast<short>(POLLIN | (outBlocked_ ? POLLOUT : 0)), 0});
    }
    control_.AddPollFds(fds);
    const timespec timeout = ToTimespec(wake - SteadyClock::now());
    // `ppoll` swaps in `waitMask` and starts waiting as one step, so a stop signal that arrived
    // after the loop condition was tested still interrupts it. The `EINTR` path then goes back to
    // that condition, which sees `g_stopSignal`.
    const int n = ::ppoll(fds.data(), fds.size(), &timeout, &waitMask);
    if (n < 0) {
      if (errno == EINTR) continue;
      std::perror("aq50sim: ppoll");
      break;
    }
    // With the port unplugged the first entry belongs to the control socket, hence the comparison
    // of descriptors.
    if (host_.plugged() && !fds.empty() && fds[0].fd == host_.masterFd()) {
      if (fds[0].revents & POLLOUT) outBlocked_ = false;
      if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) ReadPty();
    }
    // Runs after the pty was read but before `ProcessRequests` handles those bytes in the next
    // pass, so a command served here can already affect the answer to a request that has just
    // arrived.
    control_.Service(fds, handler);
  }
  Unplug();
  control_.Close();
  // A replay decides the exit code: stopping it by signal or "quit" before the script is finished
  // returns 1.
  return matcher_ ? ReplayEnd() : 0;
}

void Simulator::ReplayInput(std::span<const uint8_t> bytes) {
  auto outcome = matcher_->Feed(bytes, MonotonicMs());
  while (outcome == ReplayMatcher::Outcome::kMatched) {
    // The recorded answer, each piece as long after this request as it came
    // after the recorded one (sooner by the time scale).
    const auto now = SteadyClock::now();
    // An offset of 30000 µs at time scale 10 is due 3 ms from now.
    for (const ReplayChunk& chunk : script_->steps[matcher_->matchedStep()].reply) {
      const auto offset = std::chrono::duration<double, std::micro>(static_cast<double>(chunk.offsetUs) /
                                                                     options_.timeScale);
      auto due = now + std::chrono::duration_cast<SteadyClock::duration>(offset);
      // Keeps `scheduled_` in order of time when requests overlap: if the last queued chunk is due
      // at 50 ms, a new one computed for 20 ms also moves to 50 ms. `Run` and `ReplayTick` look at
      // the front alone and rely on this.
      if (!scheduled_.empty()) due = std::max(due, scheduled_.back().due);
      scheduled_.push_back(ScheduledChunk{due, chunk.bytes});
    }
    outcome = matcher_->Feed({}, MonotonicMs());
  }
  if (outcome == ReplayMatcher::Outcome::kMismatch) ReplayFailed();
}

void Simulator::ReplayTick() {
  if (matcher_->Check(MonotonicMs()) == ReplayMatcher::Outcome::kMismatch) {
    ReplayFailed();
    return;
  }
  const auto now = SteadyClock::now();
  while (host_.plugged() && !scheduled_.empty() && scheduled_.front().due <= now) {
    // The recorded offset already holds the delay after the request, so no request bytes are
    // counted here; paced output still adds one byte time.
    Enqueue(scheduled_.front().bytes, 0);
    scheduled_.pop_front();
  }
}

void Simulator::ReplayFailed() {
  // Further input can report the mismatch again before the loop ends; the first report is the one
  // printed.
  if (replayFailed_) return;
  replayFailed_ = true;
  std::fprintf(stderr, "aq50sim: replay mismatch: %s\n", matcher_->mismatch().c_str());
  quit_ = true;
}

int Simulator::ReplayEnd() {
  if (replayFailed_) return 1;
  if (!matcher_->finished()) {
    std::fprintf(stderr, "aq50sim: replay incomplete: %s\n", matcher_->Pending().c_str());
    return 1;
  }
  std::printf("aq50sim: replay complete: %zu requests answered as recorded\n", matcher_->total());
  std::fflush(stdout);
  return 0;
}

// Reads until the pty has nothing left, which needs a non-blocking descriptor: on a blocking one
// the last `read` would hold up the whole loop.
void Simulator::ReadPty() {
  std::array<uint8_t, 4096> chunk{};
  for (;;) {
    const ssize_t n = ::read(host_.masterFd(), chunk.data(), chunk.size());
    if (n > 0) {
      const std::span<const uint8_t> bytes(chunk.data(), static_cast<std::size_t>(n));
      if (matcher_) {
        ReplayInput(bytes);
      } else {
        reader_.Feed(bytes, MonotonicMs());
      }
      continue;
    }
    return;  // EAGAIN, or nothing more; the slave stays open on our side, so no hang-up
  }
}

// Answers as many complete requests as the reader holds, since one read may bring several. A reply
// with `unplug` set ends the loop, and `Unplug` discards the requests still waiting.
void Simulator::ProcessRequests() {
  while (host_.plugged()) {
    const auto request = reader_.Next(MonotonicMs());
    if (!request) return;
    const Reply reply = responder_.Handle(*request, DeviceNow());
    if (reply.unplug) {
      std::printf("aq50sim: unplugged by a fault\n");
      std::fflush(stdout);
      Unplug();
      return;
    }
    // The 7 counts the request's bytes outside its data. A request with 2 data bytes is 9 bytes
    // long, so a paced reply starts 10 byte times, about 5.2 ms, later. An empty frame means
    // silence and queues nothing.
    if (!reply.frame.empty()) Enqueue(reply.frame, request->data.size() + 7);
  }
}

void Simulator::Enqueue(const Bytes& frame, std::size_t requestBytes) {
  if (!OutputPending()) {
    out_.clear();
    outPos_ = 0;
    // The pty hands us the request at once; on a wire it would still be
    // arriving, so a paced reply starts only after the request's wire time.
    // A byte reaches the PC only when its last bit has, one byte time after it
    // starts, hence the + 1.
    const auto start =
        paced_ ? SteadyClock::now() + kByteTime * static_cast<int64_t>(requestBytes + 1) : SteadyClock::now();
    // A new reply also keeps one byte time of distance from the last byte of the previous one.
    // While output is pending this block is skipped, and the frame simply follows at the running
    // pace.
    nextByteAt_ = std::max(start, lastByteAt_ + kByteTime);
  }
  // The frame is dropped whole, so the PC does not get a truncated one. With 262000 bytes pending,
  // a frame of 200 would exceed the limit of 262144.
  if (out_.size() - outPos_ + frame.size() > kMaxPendingOutput) return;  // nobody reads the port
  out_.insert(out_.end(), frame.begin(), frame.end());
}

void Simulator::FlushOutput() {
  while (host_.plugged() && OutputPending() && !outBlocked_) {
    const auto now = SteadyClock::now();
    std::size_t count = out_.size() - outPos_;
    if (paced_) {
      // Absolute deadlines: byte k goes no earlier than first + k * byte time, so
      // a late wake-up sends the overdue bytes together and the pace never drifts.
      if (now < nextByteAt_) return;
      // The + 1 counts the byte due at `nextByteAt_` itself: 1.2 ms past it, two full byte times
      // have gone by, so 3 bytes may go.
      const auto due = static_cast<std::size_t>((now - nextByteAt_) / kByteTime) + 1;
      count = std::min(count, due);
    }
    const ssize_t n = ::write(host_.masterFd(), out_.data() + outPos_, count);
    if (n <= 0) {
      if (n < 0 && errno == EINTR) continue;
      outBlocked_ = true;  // wait until the pty takes bytes again
      return;
    }
    const auto written = static_cast<std::size_t>(n);
    outPos_ += written;
    if (paced_) {
      // Both times advance along the schedule by the bytes really written, not from `now`. After 3
      // bytes `lastByteAt_` is 2 byte times past the old `nextByteAt_`, and the next byte is due 3
      // past it. A short write leaves the rest overdue.
      lastByteAt_ = nextByteAt_ + kByteTime * static_cast<int64_t>(written - 1);
      nextByteAt_ += kByteTime * static_cast<int64_t>(written);
    } else {
      // Kept up to date without pacing too, so that "paced on" in the middle of a transfer
      // continues from the present.
      lastByteAt_ = now;
      nextByteAt_ = now;
    }
  }
}

// Handles one command and replies "ok", with a value where there is one, or "err" and a reason.
// Arguments are checked before anything is changed.
std::string Simulator::Control(const std::string& line) {
  std::string rest;
  const std::string cmd = FirstWord(line, &rest);
  std::string error;
  if (cmd == "ping") return "ok";
  if (cmd == "quit") {
    // Only sets the flag, so the reply is still returned and `Run` does the closing when its loop
    // ends.
    quit_ = true;
    return "ok";
  }
  if (cmd == "fault") {
    const auto rule = ParseFaultRule(rest, &error);
    if (!rule) return "err " + error;
    faults_.Add(*rule);
    return "ok " + DescribeFault(*rule);
  }
  if (cmd == "clear") {
    faults_.Clear();
    return "ok";
  }
  if (cmd == "status") {
    std::optional<std::string> text;
    if (rest != "none") {
      if (!ValidStatusText(rest)) return "err status is a byte (decimal or 0x-hex), bad or none";
      text = rest;
    }
    return host_.SetStatus(text, &error) ? "ok" : "err " + error;
  }
  if (cmd == "busy" || cmd == "paced" || cmd == "recording") {
    if (rest != "on" && rest != "off") return "err " + cmd + " on|off";
    const bool on = rest == "on";
    if (cmd == "busy") return host_.SetBusy(on, &error) ? "ok" : "err " + error;
    if (cmd == "paced") {
      paced_ = on;
      return "ok";
    }
    if (on) {
      model_.Resume(DeviceNow());
    } else {
      model_.Stop();
    }
    return "ok";
  }
  if (cmd == "unplug") {
    if (!host_.plugged()) return "err unplugged already";
    Unplug();
    return "ok";
  }
  if (cmd == "plug") {
    // Without a number the port last plugged successfully is used, or at first the one from the
    // options.
    int com = lastCom_;
    if (!rest.empty()) {
      const auto n = ParseNumber(rest);
      if (!n || *n < 1 || *n > static_cast<uint64_t>(kMaxComNumber)) return "err plug [1-256]";
      com = static_cast<int>(*n);
    }
    if (host_.plugged()) return "err plugged already";
    return Plug(com, &error) ? "ok" : "err " + error;
  }
  if (cmd == "advance") {
    // The logger's clock jumps ahead; the records that fall due are taken.
    const auto seconds = ParseNumber(rest);
    if (!seconds || *seconds > kMaxAdvanceSeconds) return "err advance 0-31536000";
    // Moving the epoch shifts the logger's clock alone; byte pacing and the stall and stale
    // deadlines run on the steady clock and stay as they were.
    epochStart_ += static_cast<double>(*seconds);
    model_.Advance(DeviceNow());
    return "ok " + std::to_string(static_cast<int64_t>(std::floor(DeviceNow())));
  }
  if (cmd == "records") {
    const auto n = ParseNumber(rest);
    if (!n || *n > wire::kMemoryRecords) return "err records 0-8000";
    Preload(Pattern(static_cast<std::size_t>(*n)));
    return "ok";
  }
  if (cmd == "set") return ControlSet(rest);
  if (cmd == "get") return ControlGet(rest);
  if (cmd == "last") {
    const auto code = ParseNumber(rest);
    // The limit is checked before the cast, which would otherwise turn 0x101 into a query for
    // command 0x01.
    if (!code || *code > 0xFF) return "err last 0xNN";
    const auto& data = responder_.LastData(static_cast<uint8_t>(*code));
    if (!data) return "err no such request yet";
    // A bare "ok" means the command was received without data, unlike the error for one not
    // received yet.
    return data->empty() ? "ok" : "ok " + ToHex(*data);
  }
  if (cmd == "replay") {
    // "replay": ok <requests answered> <requests recorded>
    if (!matcher_) return "err not replaying";
    return "ok " + std::to_string(matcher_->done()) + " " + std::to_string(matcher_->total());
  }
  if (cmd == "requests") return "ok " + std::to_string(responder_.requests());
  if (cmd == "log") {
    // "log": every request since the last "log clear", oldest first, each as
    // CC:SS:DATA (command, sub-code and data bytes in hex; DATA may be empty).
    if (rest == "clear") {
      responder_.ClearLog();
      return "ok";
    }
    if (!rest.empty()) return "err log | log clear";
    std::string out = "ok";
    for (const Request& r : responder_.Log()) {
      // Both bytes are converted together and the four digits split: 0x12 and 0x03 give "1203",
      // then "12:03:" before the data.
      const uint8_t head[] = {r.cmd, r.sub};
      const std::string h = ToHex(head);
      out += " " + h.substr(0, 2) + ":" + h.substr(2, 2) + ":" + ToHex(r.data);
    }
    return out;
  }
  return "err unknown command: " + cmd;
}

// Writes straight into the device model, bypassing the responder, so these changes do not show up
// in the request log or count.
std::string Simulator::ControlSet(const std::string& line) {
  std::string rest;
  const std::string what = FirstWord(line, &rest);
  if (what == "name") {
    if (rest.size() > DeviceModel::kMaxNameBytes) return "err at most 32 bytes";
    model_.SetName(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(rest.data()), rest.size()));
    return "ok";
  }
  if (what == "current") {
    if (rest == "auto") {
      model_.liveOverride.reset();
      return "ok";
    }
    std::istringstream in(rest);
    std::string a, b, c;
    in >> a >> b >> c;
    // The values are stored as the logger's raw codes without any scaling, so the check is only
    // that each fits in 16 bits.
    const auto co2 = ParseNumber(a), temp = ParseNumber(b), hum = ParseNumber(c);
    if (!co2 || !temp || !hum || *co2 > 0xFFFF || *temp > 0xFFFF || *hum > 0xFFFF) {
      return "err set current CO2 TEMP HUM (codes) | auto";
    }
    model_.liveOverride =
        Record{static_cast<uint16_t>(*co2), static_cast<uint16_t>(*temp), static_cast<uint16_t>(*hum)};
    return "ok";
  }
  if (what == "battery") {
    const auto v = ParseNumber(rest);
    if (!v || *v > 0xFFFF) return "err set battery VALUE (10 mV)";
    model_.battery = static_cast<uint16_t>(*v);
    return "ok";
  }
  if (what == "table") {
    std::string hex;
    const std::string offsetText = FirstWord(rest, &hex);
    const auto offset = ParseNumber(offsetText);
    const auto bytes = ParseHex(hex);
    // The order matters: offset and bytes must have been parsed before they are dereferenced.
    // Empty hex is refused here because `ParseHex` accepts it, and the range check keeps
    // `PutBytes` inside the table.
    if (!offset || !bytes || bytes->empty() || !InRange(model_.table.size(), *offset, bytes->size())) {
      return "err set table OFFSET HEXBYTES (within 192 bytes)";
    }
    PutBytes(model_.table, *offset, *bytes);
    return "ok";
  }
  if (what == "autocal") {
    const auto v = ParseNumber(rest);
    if (!v || *v > 0xFFFF) return "err set autocal REGISTER (180 on, 0 off)";
    model_.autoCalRegister = static_cast<uint16_t>(*v);
    return "ok";
  }
  if (what == "pressure") {
    const auto v = ParseNumber(rest);
    if (!v || *v > 0xFFFF) return "err set pressure HPA";
    // Stored as the pair of words the logger holds; "get pressure" returns those words, not the
    // hPa value given here.
    model_.pressure = PressureToWords(static_cast<int>(*v));
    return "ok";
  }
  if (what == "history") {
    std::string hex;
    const std::string which = FirstWord(rest, &hex);
    const auto bytes = ParseHex(hex);
    // The exact size is required, so the write at offset 0 replaces the whole block and leaves no
    // old bytes behind.
    if ((which != "1" && which != "2") || !bytes || bytes->size() != wire::kHistoryBlockSize) {
      return "err set history 1|2 HEXBYTES (80 bytes)";
    }
    PutBytes(which == "1" ? std::span<uint8_t>(model_.historyCh1) : std::span<uint8_t>(model_.historyCh2Ch3), 0,
             *bytes);
    return "ok";
  }
  return "err set name|current|battery|table|autocal|pressure|history";
}

// Compares the full text instead of splitting it, so "history 1" is a single key including its
// space.
std::string Simulator::ControlGet(const std::string& what) {
  if (what == "table") return "ok " + ToHex(model_.table);
  if (what == "records") {
    // Takes the records that have fallen due since the last pass of the loop, so the count matches
    // the clock at this moment.
    model_.Advance(DeviceNow());
    return "ok " + std::to_string(model_.records().size());
  }
  if (what == "state") {
    model_.Advance(DeviceNow());
    return std::string("ok ") + StateName(model_.state());
  }
  if (what == "clock") return "ok " + std::to_string(static_cast<int64_t>(std::floor(DeviceNow())));
  // The logger's own settings, so tests check what the logger holds rather
  // than what it answered: names, LCD and button lock, sensor register,
  // air-pressure words.
  if (what == "names") {
    // Each name in hex up to its first zero byte, "-" for an empty one:
    // the device name, then the channel names.
    const auto field = [](std::span<const uint8_t> bytes) {
      // Stops at the end of the field as well, so a name that fills it without a zero byte is
      // returned in full.
      std::size_t n = 0;
      while (n < bytes.size() && bytes[n] != 0) ++n;
      // The dash keeps the place of an empty name, so the reply splits at spaces into the same
      // four names whatever is set.
      return n == 0 ? std::string("-") : ToHex(bytes.first(n));
    };
    const Bytes name = model_.Name();
    std::string out = "ok " + field(name);
    for (std::size_t i = 0; i < 3; ++i) {
      out += " " + field(std::span<const uint8_t>(model_.channelNames).subspan(i * wire::kNameHalfSize,
                                                                               wire::kNameHalfSize));
    }
    return out;
  }
  if (what == "lcd") {
    return "ok unit=" + std::to_string(model_.table[wire::table::kLcdUnit]) +
           " display=" + std::to_string(model_.table[wire::table::kLcdDisplay]) +
           " lock=" + std::to_string(model_.table[wire::table::kLock]);
  }
  if (what == "autocal") return "ok " + std::to_string(model_.autoCalRegister);
  // The adjustment history blocks as the logger holds them: 1 the CO2 block,
  // 2 the temperature and humidity block.
  if (what == "history 1") return "ok " + ToHex(model_.historyCh1);
  if (what == "history 2") return "ok " + ToHex(model_.historyCh2Ch3);
  if (what == "pressure") {
    // The first word is printed as signed, so 0xFFFF shows as -1; the second stays unsigned.
    return "ok " + std::to_string(static_cast<int16_t>(model_.pressure.a)) + " " + std::to_string(model_.pressure.b);
  }
  return "err get table|records|state|clock|names|lcd|autocal|history 1|history 2|pressure";
}

}  // namespace aq50sim
