// The stripe rotozoom's motion, one tick at a time: the angles turn by twice the spin speed, and
// each time the stripe counter comes round to 0 the spin gains a step.
#pragma once

#include <cstdint>

#include "parts/rotozoom/rotozoom_tables.h"

namespace rotozoom {

struct StripeSpin {
  int a = 124, b = 124;  // sine and cosine indices
  int d = 124;           // stripe counter, 5 a tick
  int speed = 14;        // W: the angles turn by 2W a tick
  std::uint16_t u = 0x7000, v = 0x6000;
};

// D comes round to 0 every 248 / 5 turns of its own, every 248 ticks: each time the spin gains
// two angle steps a tick, from the tick after.
inline void StripeTick(StripeSpin& s) {
  s.a = (s.a + 2 * s.speed) % kTurn;
  s.b = (s.b + 2 * s.speed) % kTurn;
  s.d = (s.d + 5) % kTurn;
  s.v = static_cast<std::uint16_t>(s.v + 78);
  s.u = static_cast<std::uint16_t>(s.u + 36);
  if (s.d == 0) ++s.speed;
}

}  // namespace rotozoom
