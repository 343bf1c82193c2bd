// The plasma's two windows along their paths, one tick of the wobbling stage at a time: the
// first window turns back at song position 36.
#pragma once

#include <cstdint>

#include "parts/rotozoom/rotozoom_tables.h"

namespace rotozoom {

struct PlasmaWalk {
  int p1 = 0, p2 = 124;  // path points of the two windows
  int w = 0;             // wobble index, even
};

inline constexpr std::uint16_t kPlasmaReversePosition = 36;

// The second window takes a second step whenever the first lands on an even point: one and a
// half steps a tick, whichever way the first one runs. `position` is the song position.
inline void WobbleTick(PlasmaWalk& s, std::uint16_t position) {
  s.p1 += position < kPlasmaReversePosition ? 1 : -1;
  s.p2 += (s.p1 & 1) == 0 ? 2 : 1;
  s.w += 2;
  s.p1 = WrapTurn(s.p1), s.p2 = WrapTurn(s.p2), s.w = WrapTurn(s.w);
}

}  // namespace rotozoom
