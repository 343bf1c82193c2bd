// The card's two timers behind an AdLib-style interface: timer 1 counts 80 microsecond ticks,
// timer 2 320 microsecond ticks, each from its count register (46h, 47h) up past FFh, then
// reloads and signals. 2x8 selects an AdLib register (04h: timer control) and reads the AdLib
// status; 2x9 writes the selected register. Overflows are events on the machine's scheduler, each
// computed from the previous one, so the rate is exact over any length of virtual time.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "platform/scheduler.h"

namespace vpc {

class CardTimers {
 public:
  static constexpr Nanos kTickNanos[2] = {80 * kMicrosecond, 320 * kMicrosecond};

  // `overflow(timer)` is called at the moment timer 0 (timer 1) or 1 (timer 2) overflows.
  CardTimers(Scheduler& scheduler, std::function<void(int timer)> overflow);
  ~CardTimers();
  CardTimers(const CardTimers&) = delete;
  CardTimers& operator=(const CardTimers&) = delete;

  void SetCount(int timer, std::uint8_t count) { count_[timer] = count; }
  std::uint8_t count(int timer) const { return count_[timer]; }

  void WriteIndex(std::uint8_t index) { index_ = index; }  // 2x8
  void WriteData(std::uint8_t value);                      // 2x9
  std::uint8_t Status() const;                             // 2x8 read

  // The chip's reset: while held, no timer runs; entering it stops both and clears the flags.
  void SetHeld(bool held);

  bool running(int timer) const { return event_[timer] != 0; }
  // Time of the timer's next overflow, or kNever if it is stopped.
  Nanos NextOverflow(int timer) const { return running(timer) ? next_overflow_[timer] : kNever; }
  // Earliest time the AdLib status could change by itself: an overflow whose flag is not masked.
  Nanos NextStatusChange() const;

 private:
  static constexpr std::uint8_t kStart[2] = {0x01, 0x02};
  static constexpr std::uint8_t kMask[2] = {0x40, 0x20};
  static constexpr std::uint8_t kFlag[2] = {0x40, 0x20};

  void Start(int timer);
  void Stop(int timer);
  void Arm(int timer);

  Scheduler& scheduler_;
  std::function<void(int)> overflow_;
  std::array<std::uint8_t, 2> count_{};  // 46h, 47h: reloaded at each overflow
  std::uint8_t index_ = 0;               // AdLib register selected through 2x8
  std::uint8_t control_ = 0;             // last value written to AdLib register 04h
  std::uint8_t flags_ = 0;               // AdLib status bits 6 and 5
  bool held_ = false;
  std::array<Nanos, 2> last_overflow_{};  // time the current period began
  std::array<Nanos, 2> next_overflow_{};  // time the armed event fires
  std::array<Scheduler::EventId, 2> event_{};
};

}  // namespace vpc
