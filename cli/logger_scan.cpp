/*
 * Identifies the loggers on several bridge ports at the same time, a thread for each port opened,
 * and keeps the claims of those the command wants. Find sets aside the ports this user may not
 * open and gives the others to PortLook, which takes the claim, asks the logger who it is and
 * fills in one IdentifiedPort. The threads write to separate elements, and the claims move into
 * claims_ once the threads are done. Calls to the link library go through CallWhileBusy, which
 * decides between waiting, trying again and giving up.
 */
#include "logger_scan.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <array>
#include <thread>

#include "KvAq50Com.h"
#include "output.h"
#include "port_holder.h"
#include "port_registry.h"
#include "text_codec.h"

namespace aq50::cli {
namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kPauseAfterFailure = std::chrono::milliseconds(100);
constexpr auto kBusyStep = std::chrono::milliseconds(20);
// A wait shorter than this goes unmentioned.
constexpr auto kSayWaitingAfter = std::chrono::milliseconds(500);
// The CH2/CH3 correction history block.
constexpr size_t kHistoryBlockBytes = 80;

// canonicalFilePath is empty for a path that does not exist; the path as given is kept then, so it
// can still be compared.
QString Canonical(const QString& path) {
  const QString real = QFileInfo(path).canonicalFilePath();
  return real.isEmpty() ? path : real;
}

QString NameText(const ScannedPort& scan) { return text::FromShiftJis(QByteArray(scan.name.data())); }

// The program's name comes from /proc and ends in a line feed, hence the trim. When the process is
// gone or the file cannot be read, the pid alone is shown.
QString NoteHolderText(const ClaimNote& note) {
  if (note.pid <= 0) return {};
  QFile comm(QStringLiteral("/proc/%1/comm").arg(note.pid));
  const QString program = comm.open(QIODevice::ReadOnly) ? QString::fromUtf8(comm.readAll()).trimmed() : QString();
  return program.isEmpty() ? QStringLiteral("pid %1").arg(note.pid)
                           : QStringLiteral("%1, pid %2").arg(program).arg(note.pid);
}

// One port, on a thread of its own: claim, identify, and read what is asked.
class PortLook {
 public:
  // Both are kept as references, so the request and the result element must outlive the look.
  PortLook(const FindRequest& request, IdentifiedPort& out) : request_(request), out_(out) {}

  // Returns the claim when a wanted logger of ours answered and the request keeps claims;
  // otherwise null, with the reason, if there is one, in out_.
  std::unique_ptr<PortClaim> Run() {
    auto claim = std::make_unique<PortClaim>(out_.device);
    // A monitor keeps a note on its ports between its rounds.
    if (const std::optional<ClaimNote> note = claim->Holder(); note && note->monitor && Unwanted(*note)) {
      LeaveAlone(*note);
      return nullptr;
    }
    // One clock covers both waits: if taking the claim used 3 s of a 10 s wait, the identity query
    // has 7 s left.
    const Clock::time_point start = Clock::now();
    bool said = false;
    bool underParent = false;
    // The callback answers true to go on waiting and false to give up. It sees the holder's note
    // anew, so a port whose holder turns out to have an unwanted logger is dropped before the time
    // is up.
    const bool taken = claim->Take(request_.wait, [&](const std::optional<ClaimNote>& note) {
      if (!note) return true;
      // A note of this run's own is no conflict: the wait ends and the look goes on without having
      // taken the claim itself.
      if (PortClaim::IsOwnNote(*note)) {
        underParent = true;
        return false;
      }
      if (Unwanted(*note)) return false;
      if (!said && Clock::now() - start >= kSayWaitingAfter) {
        said = true;
        SayWaiting(NoteHolderText(*note), note->id);
      }
      return true;
    });
    if (!taken && !underParent) {
      // The note is read again because the holder may have named its logger, or changed, since the
      // last look.
      const std::optional<ClaimNote> note = claim->Holder();
      if (note && Unwanted(*note)) {
        LeaveAlone(*note);
      } else {
        out_.result = KVAQ50_ERR_PORT_BUSY;
        if (note) {
          out_.holder = NoteHolderText(*note);
          out_.heldId = note->id;
        }
      }
      return nullptr;
    }
    ScannedPort& scan = out_.scan;
    scan.port = out_.port;
    bool saidDevice = said;
    // The claim does not keep out programs that know nothing of claims, so the port can still be
    // busy here. A wait that was already announced is not announced a second time.
    out_.result = CallWhileBusy(
        [&] {
          const int32_t rc = KvAq50Com_GetConctMachInfoTbl(out_.port, &scan.id, &scan.model, scan.name.data(),
                                                           scan.table.data());
          if (rc == KVAQ50_ERR_PORT_BUSY && !saidDevice && Clock::now() - start >= kSayWaitingAfter) {
            saidDevice = true;
            SayWaiting(PortHolderText(out_.device), std::nullopt);
          }
          return rc;
        },
        std::max(request_.wait - std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start),
                 std::chrono::milliseconds(0)));
    scan.result = out_.result;
    out_.id = scan.id;
    out_.model = scan.model;
    if (out_.result == KVAQ50_ERR_PORT_BUSY) out_.holder = PortHolderText(out_.device);
    // The table of a stranger or an unwanted logger is wiped and read stays false, but the ID and
    // model already copied to out_ remain.
    if (!scan.IsOurs() || (request_.wanted && !request_.wanted(out_.port, scan.id, NameText(scan)))) {
      scan.table.fill(0);
      return nullptr;
    }
    scan.read = true;
    scan.tableResult = KVAQ50_OK;
    // Published before the extras are read, so that another run meeting this claim can tell by ID
    // and name whether it needs to wait.
    claim->Publish({0, scan.id, NameText(scan), false});
    if (request_.extras) ReadExtras(scan);
    if (!request_.keepClaims) return nullptr;
    return claim;
  }

 private:
  // A note without an ID, or a request without a filter, gives false: the port may hold a wanted
  // logger and is waited for. The filter is called from several port threads at once, so it must
  // not change shared state unguarded.
  bool Unwanted(const ClaimNote& note) const {
    return note.id && request_.wanted && !request_.wanted(out_.port, *note.id, note.name);
  }

  void LeaveAlone(const ClaimNote& note) {
    out_.result = KVAQ50_ERR_PORT_BUSY;
    out_.leftAlone = true;
    out_.heldId = note.id;
    out_.holder = NoteHolderText(note);
  }

  void SayWaiting(const QString& holder, std::optional<uint32_t> id) const {
    const QString who = holder.isEmpty() ? QStringLiteral("another program") : holder;
    const QString logger = id ? QStringLiteral(" with %1").arg(device::LoggerIdText(*id)) : QString();
    PrintError(QStringLiteral("%1%2: in use by %3; waiting up to %4 s")
                   .arg(out_.name, logger, who)
                   .arg(static_cast<double>(request_.wait.count()) / 1000.0));
  }

  // What the main program's search reads of a logger beyond its identity:
  // its table by the table command, the correction history state, the
  // battery; and the records it holds.
  void ReadExtras(ScannedPort& scan) {
    // A failed record count leaves heldRecords empty and the rest goes on. A failed table ends the
    // extras, so history and battery are not asked for.
    const uint32_t id = scan.id;
    uint16_t held = 0;
    if (CallWhileBusy([&] { return KvAq50Com_GetRecNum(id, &held); }, request_.wait) == KVAQ50_OK) {
      out_.heldRecords = held;
    }
    scan.tableResult = CallWhileBusy([&] { return KvAq50Com_GetRecTbl(id, scan.table.data()); }, request_.wait);
    if (scan.tableResult != KVAQ50_OK) {
      scan.table.fill(0);
      return;
    }
    std::array<uint8_t, kHistoryBlockBytes> history{};
    scan.historyResult = CallWhileBusy([&] { return KvAq50Com_GetHistoryCh2Ch3(id, history.data()); }, request_.wait);
    uint16_t voltage = 0;
    uint16_t second = 0;
    if (CallWhileBusy([&] { return KvAq50Com_GetBattery(id, &voltage, &second); }, request_.wait) == KVAQ50_OK) {
      scan.batteryVoltage = voltage;
    }
  }

  const FindRequest& request_;
  IdentifiedPort& out_;
};

}  // namespace

// Busy answers are limited by time and other failures by number, each without using up the other's
// allowance. The deadline is looked at after a call, so even a wait of 0 makes one attempt.
int32_t CallWhileBusy(const std::function<int32_t()>& call, std::chrono::milliseconds wait, int calls) {
  const Clock::time_point deadline = Clock::now() + wait;
  int failures = 0;
  for (;;) {
    const int32_t rc = call();
    if (rc >= 0) return rc;
    if (rc == KVAQ50_ERR_PORT_BUSY) {
      if (Clock::now() >= deadline) return rc;
      std::this_thread::sleep_for(kBusyStep);
      continue;
    }
    // With calls = 3, the third failure is returned after two pauses; with calls = 1, the first is
    // returned at once.
    if (++failures >= calls) return rc;
    std::this_thread::sleep_for(kPauseAfterFailure);
  }
}

std::vector<IdentifiedPort> PortFinder::Find(const FindRequest& request) {
  std::vector<int> numbers = request.ports.empty() ? device::BridgePortNumbers() : request.ports;
  // Sorted and without repeats, since two threads on one port would compete for its claim: 5, 3, 5
  // becomes 3, 5.
  std::sort(numbers.begin(), numbers.end());
  numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
  QSet<QString> denied;
  for (const QString& path : device::BridgeDevicesWithoutAccess()) denied.insert(Canonical(path));

  // Sized before the threads start and not resized while they run, because they hold references
  // into it.
  std::vector<IdentifiedPort> found(numbers.size());
  std::vector<std::unique_ptr<PortClaim>> claims(numbers.size());
  std::vector<size_t> looked;  // the ports opened, a thread each
  for (size_t i = 0; i < numbers.size(); ++i) {
    IdentifiedPort& port = found[i];
    port.port = numbers[i];
    port.name = device::PortName(port.port);
    port.device = device::PortDevicePath(port.port);
    port.scan.port = port.port;
    if (!port.device.isEmpty() && denied.contains(Canonical(port.device))) {
      port.denied = true;
      port.result = KVAQ50_ERR_NOT_FOUND;
      port.scan.result = port.result;
      continue;
    }
    looked.push_back(i);
  }
  // k counts the opened ports and i is the place in the result: with ports 3, 4, 5 and 4 denied,
  // looked is 0, 2 and k = 1 fills found[2].
  RunSideBySide(looked.size(), [&](size_t k) {
    const size_t i = looked[k];
    claims[i] = PortLook(request, found[i]).Run();
  });
  for (size_t i = 0; i < numbers.size(); ++i) {
    if (claims[i]) claims_.emplace_back(numbers[i], std::move(claims[i]));
  }
  return found;
}

// An empty list lets go of every claim.
void PortFinder::KeepClaimsOf(const std::vector<int>& ports) {
  std::erase_if(claims_, [&](const auto& claim) {
    return std::find(ports.begin(), ports.end(), claim.first) == ports.end();
  });
}

// The pointer stays good while claims_ grows, as the claim lives behind a unique_ptr, but not
// after KeepClaimsOf drops its port.
PortClaim* PortFinder::ClaimOf(int port) {
  for (auto& [number, claim] : claims_) {
    if (number == port) return claim.get();
  }
  return nullptr;
}

QString HolderText(const IdentifiedPort& port) { return port.holder; }

// COM1 to COM999 match; COM0 and COM1000 do not, nor does a relative path without the leading
// "./".
bool LooksLikePort(const QString& text) {
  static const QRegularExpression comName(QStringLiteral("^COM[1-9][0-9]{0,2}$"),
                                          QRegularExpression::CaseInsensitiveOption);
  return text.startsWith(QLatin1Char('/')) || text.startsWith(QLatin1String("./")) || comName.match(text).hasMatch();
}

const IdentifiedPort* FindPort(const std::vector<IdentifiedPort>& ports, const QString& text) {
  // Empty for text that is no existing path, such as a logger's name. The tests below check for
  // that, or it would match a device whose own path cannot be resolved.
  const QString real = QFileInfo(text).canonicalFilePath();
  for (const IdentifiedPort& port : ports) {
    if (port.name.compare(text, Qt::CaseInsensitive) == 0) return &port;
    if (!port.device.isEmpty() &&
        (port.device == text || (!real.isEmpty() && QFileInfo(port.device).canonicalFilePath() == real))) {
      return &port;
    }
  }
  return nullptr;
}

// Lists the ports afresh on each call, so it works before any search was made.
int PortNumberOf(const QString& text) {
  const QString real = QFileInfo(text).canonicalFilePath();
  for (const int port : device::BridgePortNumbers()) {
    const QString device = device::PortDevicePath(port);
    if (device::PortName(port).compare(text, Qt::CaseInsensitive) == 0) return port;
    if (!device.isEmpty() && (device == text || (!real.isEmpty() && QFileInfo(device).canonicalFilePath() == real))) {
      return port;
    }
  }
  return 0;
}

QString PermissionDeniedText(const QString& device) {
  // The device itself, not the port folder's link to it: its rights are the ones to change.
  return QStringLiteral("cannot open %1: permission denied \u2014 see docs/udev.md").arg(Canonical(device));
}

}  // namespace aq50::cli
