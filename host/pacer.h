// The one place that reads the host's clock. Live, the pacer holds the PC's virtual clock to the
// wall clock: the machine runs a frame's worth of time as fast as it can, then the pacer sleeps
// until the wall clock has caught up with the frame's retrace. Recording and tests never pace.
#pragma once

#include <cstdint>

#include "platform/time.h"

namespace host {

class WallClock {
 public:
  // Monotonic host time in nanoseconds, from an arbitrary origin.
  static vpc::Nanos Now();
};

class Pacer {
 public:
  // Beyond this lag the host has stalled (a dragged window, a slow machine); rushing to catch up
  // would only flood the audio queue, so the pacer starts over from the present moment.
  static constexpr vpc::Nanos kMaxLag = 200 * vpc::kMillisecond;

  // Sleeps until the wall clock reaches `virtual_time` (anchored at the first call).
  void WaitUntil(vpc::Nanos virtual_time);
  // Moves the anchor: positive slows the PC down against the wall clock by that much.
  void Shift(vpc::Nanos delta) { origin_ += delta; }
  // How far the wall clock was ahead of the virtual clock at the last wait (0 when on time).
  vpc::Nanos last_lag() const { return last_lag_; }
  std::uint64_t resyncs() const { return resyncs_; }

 private:
  bool anchored_ = false;
  vpc::Nanos origin_ = 0;  // wall time of virtual time 0
  vpc::Nanos last_lag_ = 0;
  std::uint64_t resyncs_ = 0;
};

}  // namespace host
