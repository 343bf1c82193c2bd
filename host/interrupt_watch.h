// Ctrl-C (or SIGTERM) during a recording: the signals are held back (blocked) while the PC runs and
// looked for at each frame, so the run stops between two frames and the files are finished
// properly instead of being cut off. A wait that can outlast a frame (a pipe into an encoder that
// takes nothing, the encoder finishing its file) watches fd() as well, so a signal ends it too.
// A window run needs none of this: SDL turns Ctrl-C into a close of the window.
#pragma once

#include <signal.h>

#include "platform/sinks.h"

namespace host {

class InterruptWatch : public vpc::DisplaySink {
 public:
  // Blocks SIGINT and SIGTERM in the calling thread until destroyed.
  InterruptWatch();
  ~InterruptWatch() override;
  InterruptWatch(const InterruptWatch&) = delete;
  InterruptWatch& operator=(const InterruptWatch&) = delete;

  bool WantsPixels() const override { return false; }
  // Throws StopRequested when one of the signals has arrived.
  void Present(const vpc::VideoFrame& frame) override;
  // Readable (poll's POLLIN) while one of the signals waits to be taken; -1 if there is none.
  int fd() const { return fd_; }
  // Takes a signal that has arrived, if one has; true if it did.
  bool Take();
  // The signal that stopped the run, or 0.
  int caught() const { return caught_; }

 private:
  sigset_t watched_;
  sigset_t previous_;
  int fd_ = -1;
  int caught_ = 0;
};

}  // namespace host
