// A claim on one bridge port for the length of a command: a lock file per
// port device in the user's runtime folder, so that aq50ctl runs beside each
// other never open a port another run is working on. The link library opens
// and closes a port for every single exchange; between two exchanges of one
// command another program could open it, and the command's next call would
// find it busy. A run that claims a port first keeps every other run away
// from it until its sequence of calls is over.
//
// The holder writes what it knows into the file: its process ID, the logger
// on the port once identified, and whether it is a monitor. A run looking for
// another logger reads that and leaves the port alone; a monitor's note stays
// while the monitor lives, also between its rounds, so that the ports of the
// monitored loggers are not identified again by every other run.
#pragma once

#include <QString>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

namespace aq50::cli {

// What a claim's file says about its holder.
struct ClaimNote {
  long pid = 0;
  std::optional<uint32_t> id;  // the logger on the port, once identified
  QString name;                // its name as text, when the id is known
  bool monitor = false;        // a monitor that claims the port round by round
};

// The note of a claim file's text; nullopt when the text is no note.
std::optional<ClaimNote> ParseClaimNote(const QByteArray& text);
QByteArray ClaimNoteText(const ClaimNote& note);

class PortClaim {
 public:
  // The claim of the port whose device is devicePath (any link to it names
  // the same claim). Takes nothing yet.
  explicit PortClaim(const QString& devicePath);
  ~PortClaim();
  PortClaim(const PortClaim&) = delete;
  PortClaim& operator=(const PortClaim&) = delete;

  // Takes the claim when nobody holds it; true when this run now holds it.
  bool TryTake();
  // Tries until the claim is taken, `keepTrying` says stop (it sees the
  // holder's note, when there is one), or the time is over.
  bool Take(std::chrono::milliseconds wait, const std::function<bool(const std::optional<ClaimNote>&)>& keepTrying);
  bool held() const { return fd_ >= 0; }

  // Writes this run's note (the pid is filled in); only while held.
  void Publish(ClaimNote note);
  // Lets the port go. A monitor's note stays behind for the others to read;
  // every other note is cleared.
  void Release();
  // A monitor that ends takes its note away (waiting for the claim at most
  // this long).
  void Forget(std::chrono::milliseconds wait);

  // The holder's note while somebody else holds the claim, or a monitor's note
  // whose process still runs; nullopt when the port is free of both. The
  // note of the process that started this one counts as held by this run.
  std::optional<ClaimNote> Holder() const;
  // True when the note is this run's own: written by this process or by the
  // one that started it (a download's worker runs under its parent's claim).
  static bool IsOwnNote(const ClaimNote& note);

  const QString& path() const { return path_; }

 private:
  QString path_;
  int fd_ = -1;
  bool monitor_ = false;
  // A monitor's note found when the claim was taken: put back on release, so
  // that the monitored port stays known to the other runs.
  std::optional<ClaimNote> monitorNote_;
};

// The folder of the claim files.
QString ClaimFolder();

}  // namespace aq50::cli
