#include "host/interrupt_watch.h"

#include <sys/signalfd.h>
#include <unistd.h>

namespace host {

InterruptWatch::InterruptWatch() {
  sigemptyset(&watched_);
  sigaddset(&watched_, SIGINT);
  sigaddset(&watched_, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &watched_, &previous_);
  fd_ = signalfd(-1, &watched_, SFD_NONBLOCK | SFD_CLOEXEC);
}

InterruptWatch::~InterruptWatch() {
  if (fd_ >= 0) close(fd_);
  // A signal taken here is not delivered again when the mask is restored. One that comes after
  // the run has said how it ended is taken too: the exit status is already decided.
  const int caught = caught_;
  while (Take()) {
  }
  caught_ = caught;
  pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

bool InterruptWatch::Take() {
  sigset_t pending;
  if (sigpending(&pending) != 0) return false;
  if (!sigismember(&pending, SIGINT) && !sigismember(&pending, SIGTERM)) return false;
  const timespec now{0, 0};
  const int signal = sigtimedwait(&watched_, nullptr, &now);
  if (signal <= 0) return false;
  caught_ = signal;
  return true;
}

void InterruptWatch::Present(const vpc::VideoFrame&) {
  if (Take()) throw vpc::StopRequested("interrupted");
}

}  // namespace host
