#include "host/interrupt_watch.h"

#include <ctime>

namespace host {

InterruptWatch::InterruptWatch() {
  sigemptyset(&watched_);
  sigaddset(&watched_, SIGINT);
  sigaddset(&watched_, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &watched_, &previous_);
}

InterruptWatch::~InterruptWatch() {
  // A signal taken here is not delivered again when the mask is restored.
  pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

void InterruptWatch::Present(const vpc::VideoFrame&) {
  sigset_t pending;
  if (sigpending(&pending) != 0) return;
  if (!sigismember(&pending, SIGINT) && !sigismember(&pending, SIGTERM)) return;
  const timespec now{0, 0};
  const int signal = sigtimedwait(&watched_, nullptr, &now);
  if (signal <= 0) return;
  caught_ = signal;
  throw vpc::StopRequested("interrupted");
}

}  // namespace host
