/*
 * Sleeps the calling thread until a virtual time falls due on the steady clock, using one offset,
 * origin_, to translate between the two clocks.
 */
#include "host/pacer.h"

#include <chrono>
#include <thread>

namespace host {

vpc::Nanos WallClock::Now() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void Pacer::WaitUntil(vpc::Nanos virtual_time) {
  const vpc::Nanos now = WallClock::Now();
  if (!anchored_) {
    anchored_ = true;
    origin_ = now - virtual_time;
  }
  const vpc::Nanos due = origin_ + virtual_time;
  last_lag_ = now > due ? now - due : 0;
  if (last_lag_ > kMaxLag) {
    // Makes this virtual time due right now, so the lost time is not made up.
    origin_ = now - virtual_time;
    ++resyncs_;
    return;
  }
  if (due > now) {
    std::this_thread::sleep_until(
        std::chrono::steady_clock::time_point(std::chrono::nanoseconds(due)));
  }
}

}  // namespace host
