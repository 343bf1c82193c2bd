// Channel 0 of the 8253/8254 interval timer (input clock 1193180 Hz) wired to interrupt line 0.
// Only what the PC's programs use: the mode/command port 43h and the data port 40h with low/high
// byte access. Every mode runs as the rate generator (mode 2): a pulse each `divisor` input clocks.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/port_device.h"
#include "platform/scheduler.h"

namespace vpc {

class Pit : public PortDevice {
 public:
  static constexpr std::int64_t kInputHz = 1193180;

  Pit(Scheduler& scheduler, std::function<void()> raise_line0);

  std::uint8_t In(std::uint16_t port) override;
  void Out(std::uint16_t port, std::uint8_t value) override;
  Nanos NextChange(std::uint16_t port, Nanos now) override;

  // Divisor in force (65536 for a programmed 0) and the number of pulses since the PC started.
  std::uint32_t divisor() const { return divisor_; }
  std::uint64_t pulses() const { return pulses_; }

 private:
  void Start();
  void ArmNext();
  std::uint16_t CountNow() const;

  Scheduler& scheduler_;
  std::function<void()> raise_line0_;
  std::uint32_t divisor_ = 65536;
  bool running_ = false;
  Nanos period_start_ = 0;     // time of the count reload the pulse sequence is measured from
  std::int64_t period_index_ = 0;
  Scheduler::EventId event_ = 0;
  std::uint64_t pulses_ = 0;
  // Write state of the data port: expecting the low byte (false) or the high byte (true).
  bool high_next_ = false;
  std::uint8_t low_byte_ = 0;
  // Read state: latched count and which byte comes next.
  bool latched_ = false;
  std::uint16_t latch_ = 0;
  bool read_high_next_ = false;
};

}  // namespace vpc
