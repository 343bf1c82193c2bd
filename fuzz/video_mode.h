// The video mode the engine is run in, set the same way on every PC the fuzz target drives:
// mode 13h, and for the page renderers chain-4 off with byte addressing (four planes of 80-byte
// rows, two pages).
#pragma once

#include "platform/cpu.h"

namespace fuzz {

inline void SetEngineMode(vpc::Cpu& cpu, bool unchained) {
  vpc::Registers regs;
  regs.ax = 0x13;
  cpu.Int(0x10, regs);
  if (unchained) {
    cpu.Out16(0x3C4, 0x0604);
    cpu.Out16(0x3D4, 0x0014);
    cpu.Out16(0x3D4, 0xE317);
  }
}

}  // namespace fuzz
