// The two cascaded 8259A interrupt controllers: master at 20h/21h (lines 0-7, vector base 08h),
// slave at A0h/A1h (lines 8-15, vector base 70h) on the master's line 2. Edge triggered, fully
// nested, fixed priority (line 0 highest; the slave's lines rank where line 2 does).
#pragma once

#include <cstdint>

#include "platform/port_device.h"

namespace vpc {

class Pic : public PortDevice {
 public:
  Pic();

  // A rising edge on line 0-15: latches the request until it is serviced.
  void Raise(int line);

  // Vector of the highest-priority request that may be serviced now, or -1. Does not change state.
  int PendingVector() const;
  // Services that request: moves it from requested to in service and returns its vector.
  int Acknowledge();

  // Ends the service of `vector` without a program's end of interrupt: used when an interrupt had
  // nowhere to go, so that one fault does not block its line (and all below it) for good.
  void Dismiss(int vector);

  std::uint8_t In(std::uint16_t port) override;
  void Out(std::uint16_t port, std::uint8_t value) override;

  // Register snapshot, for tests.
  struct Chip {
    std::uint8_t irr = 0;   // requests latched, not yet serviced
    std::uint8_t isr = 0;   // in service until end of interrupt
    std::uint8_t imr = 0;   // masked lines
    std::uint8_t base = 0;  // vector of line 0 (ICW2)
    int init_step = 0;      // 0 = operational; 1..3 = expecting ICW2..ICW4
    bool needs_icw4 = false;
    bool read_isr = false;  // OCW3: port reads return ISR instead of IRR
  };
  const Chip& master() const { return chips_[0]; }
  const Chip& slave() const { return chips_[1]; }

 private:
  // Highest-priority requested, unmasked line of a chip that no equal or higher in-service line
  // blocks; -1 if none.
  static int Candidate(const Chip& chip);
  void Command(Chip& chip, std::uint8_t value);
  void Data(Chip& chip, std::uint8_t value);
  void UpdateCascade();

  Chip chips_[2];
};

}  // namespace vpc
