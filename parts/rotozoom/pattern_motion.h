// The pattern rotozoom's motion, one tick at a time: the zoom index runs through its half sine,
// each pass through 0 counts a turn, and the angles spin faster as the turns add up. The song row
// is read only where the rule needs it.
#pragma once

#include <array>
#include <cstdint>

#include "parts/rotozoom/rotozoom_tables.h"

namespace rotozoom {

struct PatternMotion {
  int a = 124, b = 124;  // sine and cosine indices; they move together
  int z = 124;           // zoom index into the half sine
  std::uint16_t u = 0x8F00, v = 0x6100;
  int turns = 0;   // T: ticks that ended with Z = 0
  int passes = 0;  // P: ticks that ended with Z = 0 or 1
  int speed = 1;   // G
  std::array<std::int16_t, 4> saved_cosine{};
};

// While turns 2 and 3 pass angle 0..3 the cosine nearly vanishes: the view collapses into a
// magnified quarter-turned smear for a tick. Saves entries 0..3 and stores 0..3 in their place;
// the tick mends them from turn 4 on.
inline void PatchCosine(PatternMotion& s, std::array<std::int16_t, 256>& cosine) {
  for (int i = 0; i < 4; ++i) {
    s.saved_cosine[i] = cosine[i];
    cosine[i] = static_cast<std::int16_t>(i);
  }
}

// The angles stand still for two turns, then fall by T shr 1 a tick, and by 2T once P passes 7;
// from then on row 16 of every pattern holds the widest view. `row` reads the song row.
template <typename Row>
void PatternTick(PatternMotion& s, std::array<std::int16_t, 256>& cosine, Row&& row) {
  if (s.turns > 3) s.speed = 2;
  const int spin = s.passes > 7 ? 2 * s.turns : s.turns >> 1;
  s.a -= spin;
  s.b -= spin;
  if (s.turns == 4) {
    for (int i = 0; i < 4; ++i) cosine[i] = s.saved_cosine[i];
  }
  s.z += s.speed;
  if (s.passes > 7 && row() == 16) s.z = 124;
  s.a = WrapTurn(s.a), s.b = WrapTurn(s.b), s.z = WrapTurn(s.z);
  s.v = static_cast<std::uint16_t>(s.v + 64);
  s.u = static_cast<std::uint16_t>(s.u - 32);
  if (s.z == 0) ++s.turns;
  if (s.z == 0 || s.z == 1) ++s.passes;
}

}  // namespace rotozoom
