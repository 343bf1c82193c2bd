// What the DAC held at the start of every retrace of a rotozoom run, and the checks of each
// effect's palettes against the colours and fade rules the effects are built from.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "parts/rotozoom/rotozoom_part.h"

namespace rotozoom_test {

using Palette = std::array<std::array<std::uint8_t, 3>, 256>;

struct PaletteFrame {
  rotozoom::Effect effect;
  std::uint16_t position, row;  // the song's, as the frame began
  Palette dac;
};

// `start` is the DAC the program found (what the title fades from).
void ExpectTitlePalettes(const std::vector<PaletteFrame>& frames, const Palette& start);
void ExpectPatternRotozoomPalettes(const std::vector<PaletteFrame>& frames);
void ExpectPlasmaPalettes(const std::vector<PaletteFrame>& frames);
void ExpectGridPalettes(const std::vector<PaletteFrame>& frames);
void ExpectStripePalettes(const std::vector<PaletteFrame>& frames);

}  // namespace rotozoom_test
