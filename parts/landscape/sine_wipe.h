// One frame of the opening wipe, straight into video memory: the sine's rows r - 2, r - 1 and r
// turn black, r = (Sin[4i] x 100) div 256. Three rows are enough, since r never climbs by more.
#pragma once

#include "parts/landscape/landscape_tables.h"
#include "platform/cpu.h"

namespace landscape {

inline constexpr int kWipeFrames = 128;

// Frame i of the wipe (0..127); rows outside the screen are skipped.
void BlackenWipeRows(vpc::Cpu& cpu, const Tables& t, int i);

}  // namespace landscape
