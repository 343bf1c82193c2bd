#pragma once

#include <cstdint>
#include <vector>

namespace credits_art {

// The zoomer's 256 x 256 texture, row by row, texels 3..248. It tiles without a seam (the zoomer
// wraps both coordinates at 256).
std::vector<std::uint8_t> PaintZoomTexture();

}  // namespace credits_art
