#include "platform/pit.h"

#include <utility>

namespace vpc {

Pit::Pit(Scheduler& scheduler, std::function<void()> raise_line0)
    : scheduler_(scheduler), raise_line0_(std::move(raise_line0)) {
  Start();  // the BIOS leaves channel 0 running at divisor 65536 (18.2 Hz)
}

void Pit::Start() {
  scheduler_.Cancel(event_);
  running_ = true;
  period_start_ = scheduler_.Now();
  period_index_ = 0;
  ArmNext();
}

void Pit::ArmNext() {
  // Pulse k comes k * divisor input clocks after the reload; computing each from the reload time
  // keeps the rate exact over hours of virtual time.
  const std::int64_t next = period_index_ + 1;
  const Nanos when = PeriodTime(period_start_, next, static_cast<std::int64_t>(divisor_) * kSecond,
                                kInputHz);
  event_ = scheduler_.At(when, [this] {
    ++period_index_;
    ++pulses_;
    raise_line0_();
    ArmNext();
  });
}

std::uint16_t Pit::CountNow() const {
  if (!running_) return static_cast<std::uint16_t>(divisor_);
  const Nanos since = scheduler_.Now() - PeriodTime(period_start_, period_index_,
                                                    static_cast<std::int64_t>(divisor_) * kSecond,
                                                    kInputHz);
  const std::int64_t clocks = static_cast<std::int64_t>(
      (static_cast<Wide>(since) * kInputHz) / kSecond);
  return static_cast<std::uint16_t>(divisor_ - static_cast<std::uint32_t>(clocks % divisor_));
}

std::uint8_t Pit::In(std::uint16_t port) {
  if (port != 0x40) return 0xFF;
  const std::uint16_t count = latched_ ? latch_ : CountNow();
  const bool high = read_high_next_;
  read_high_next_ = !read_high_next_;
  if (high) latched_ = false;
  return static_cast<std::uint8_t>(high ? count >> 8 : count);
}

void Pit::Out(std::uint16_t port, std::uint8_t value) {
  if (port == 0x43) {
    if ((value >> 6) != 0) return;  // channels 1 and 2 are not wired to anything we model
    if (((value >> 4) & 3) == 0) {  // counter latch command
      latch_ = CountNow();
      latched_ = true;
      read_high_next_ = false;
      return;
    }
    // A mode write stops the counter until a new count is loaded.
    scheduler_.Cancel(event_);
    event_ = 0;
    running_ = false;
    high_next_ = false;
    read_high_next_ = false;
    return;
  }
  if (port != 0x40) return;
  if (!high_next_) {
    low_byte_ = value;
    high_next_ = true;
    return;
  }
  high_next_ = false;
  const std::uint32_t count = static_cast<std::uint32_t>(low_byte_) | (value << 8);
  divisor_ = count == 0 ? 65536 : count;
  Start();
}

Nanos Pit::NextChange(std::uint16_t port, Nanos now) {
  // The count moves with every input clock.
  if (port == 0x40 && running_ && !latched_) return now + 1;
  return kNever;
}

}  // namespace vpc
