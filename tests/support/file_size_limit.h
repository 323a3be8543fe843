// While alive, no file of this process may grow beyond the given size: a
// write past it fails part way, as on a disk that fills up in the middle of a
// save (SIGXFSZ is ignored meanwhile, so the write returns an error).
#pragma once

#include <sys/resource.h>

#include <csignal>

namespace aq50::test {

class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &before_);
    handler_ = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limited = before_;
    limited.rlim_cur = bytes;
    ok_ = ::setrlimit(RLIMIT_FSIZE, &limited) == 0;
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &before_);
    std::signal(SIGXFSZ, handler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;
  bool ok() const { return ok_; }

 private:
  struct rlimit before_ = {};
  void (*handler_)(int) = nullptr;
  bool ok_ = false;
};

}  // namespace aq50::test
