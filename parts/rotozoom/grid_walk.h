// The grid picture's walk through its 16 x 16 palette grid, one tick at a time, and the flash
// level that rides on it. The song row is read anew at every test, as the music may move on
// between two of them.
#pragma once

#include <algorithm>
#include <cstdint>

#include "parts/rotozoom/rotozoom_tables.h"

namespace rotozoom {

struct GridWalk {
  std::int16_t x = 1, y = 1;  // grid position; the palette offset is 16 (y mod 16) + (x mod 16)
  int step = 0;               // index into GridStepX and GridStepY
  bool latch = false;         // the step index has moved on for this 32-row boundary
  int level = 0;              // fade level, 0 (white) to 32
};

enum class GridStage { kA, kB };

inline constexpr int kLastGridStep = static_cast<int>(GridStepX.size()) - 1;

// One tick. At a 32-row boundary the step index moves on by one (stage A) or by the frame's
// tick count (stage B), never past the last step; on rows that are multiples of 8 a level above
// 24 drops to white; then the position takes a step: backward in stage A, in stage B forward on
// rows with bit 3 clear and backward on the others. `row` reads the song row.
template <typename Row>
void GridTick(GridWalk& s, GridStage stage, std::uint16_t frame_ticks, Row&& row) {
  if ((row() & 31) == 0 && !s.latch) {
    s.step = std::min(kLastGridStep, s.step + (stage == GridStage::kA ? 1 : frame_ticks));
    s.latch = true;
  }
  if (((row() - 1) & 31) == 0) s.latch = false;
  if ((row() & 7) == 0 && s.level > 24) s.level = 0;
  const bool forward = stage == GridStage::kB && (row() & 8) == 0;
  const int sign = forward ? 1 : -1;
  s.x = static_cast<std::int16_t>(s.x + sign * GridStepX[s.step]);
  s.y = static_cast<std::int16_t>(s.y + sign * GridStepY[s.step]);
}

}  // namespace rotozoom
