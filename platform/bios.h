// The ROM BIOS as far as the show meets it: the vectors it leaves at boot (timer with the time of
// day at 0040:006Ch, keyboard, IRQ 9 passed on to INT 0Ah, a plain return for everything else)
// and the video service INT 10h.
#pragma once

#include <cstdint>

#include "platform/machine.h"

namespace vpc {

class Bios {
 public:
  static constexpr std::uint32_t kTimeOfDay = 0x46C;  // 0040:006Ch, ticks since midnight
  static constexpr std::uint32_t kVideoMode = 0x449;  // 0040:0049h, current video mode

  explicit Bios(Machine& machine);

  // The time-of-day count (read from the BIOS data area, as a program would).
  std::uint32_t TimeOfDay() const;

 private:
  void Timer();
  void Keyboard();
  // IRQ 9: a card on the bus's line 2, passed on to the vector that programs hook for line 2.
  void BusLine2(Registers& regs);
  void Video(Registers& regs);

  Machine& machine_;
};

}  // namespace vpc
