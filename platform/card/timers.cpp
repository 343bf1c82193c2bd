#include "platform/card/timers.h"

#include <algorithm>
#include <utility>

namespace vpc {

CardTimers::CardTimers(Scheduler& scheduler, std::function<void(int)> overflow)
    : scheduler_(scheduler), overflow_(std::move(overflow)) {}

CardTimers::~CardTimers() {
  Stop(0);
  Stop(1);
}

void CardTimers::WriteData(std::uint8_t value) {
  if (index_ != 0x04) return;  // the other AdLib registers belong to an FM chip this card lacks
  if ((value & 0x80) != 0) {
    // As on the AdLib, the reset bit only clears the flags; the other bits are ignored.
    flags_ = 0;
    return;
  }
  const std::uint8_t previous = control_;
  control_ = value;
  for (int t = 0; t < 2; ++t) {
    // A second identical write changes nothing: only a 0 to 1 edge of the start bit loads the
    // counter.
    const bool was = (previous & kStart[t]) != 0;
    const bool now = (value & kStart[t]) != 0;
    if (now && !was) Start(t);
    if (!now && was) Stop(t);
  }
}

std::uint8_t CardTimers::Status() const {
  return static_cast<std::uint8_t>(flags_ | (flags_ != 0 ? 0x80 : 0));
}

Nanos CardTimers::NextStatusChange() const {
  Nanos next = kNever;
  for (int t = 0; t < 2; ++t) {
    if ((control_ & kMask[t]) == 0) next = std::min(next, NextOverflow(t));
  }
  return next;
}

void CardTimers::SetHeld(bool held) {
  if (held == held_) return;
  held_ = held;
  if (held) {
    Stop(0);
    Stop(1);
    control_ = 0;
    flags_ = 0;
    return;
  }
  // Start bits written while held take effect when the chip runs again.
  for (int t = 0; t < 2; ++t) {
    if ((control_ & kStart[t]) != 0) Start(t);
  }
}

void CardTimers::Start(int timer) {
  Stop(timer);
  if (held_) return;
  // The counter loads when the timer starts; ticks are counted from that moment.
  last_overflow_[timer] = scheduler_.Now();
  Arm(timer);
}

void CardTimers::Stop(int timer) {
  if (event_[timer] == 0) return;
  scheduler_.Cancel(event_[timer]);
  event_[timer] = 0;
}

void CardTimers::Arm(int timer) {
  // A count written while the timer runs takes effect here, at the next reload.
  const Nanos when = last_overflow_[timer] + (256 - count_[timer]) * kTickNanos[timer];
  next_overflow_[timer] = when;
  event_[timer] = scheduler_.At(when, [this, timer, when] {
    event_[timer] = 0;
    last_overflow_[timer] = when;
    if ((control_ & kMask[timer]) == 0) flags_ |= kFlag[timer];
    Arm(timer);
    overflow_(timer);
  });
}

}  // namespace vpc
