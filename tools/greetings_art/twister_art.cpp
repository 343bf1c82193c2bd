// The twister's texture: every face carries a column of tiles, each with a diamond inlay in the
// next colour band and a dark outline; thin dark gaps between the tiles and along the face edges
// make the twist readable. Only the five band tops may appear: the program shades by subtracting
// from them, and 31 falls into the background band.
#include <cmath>

#include "art.h"

namespace greetings_art {

std::vector<uint8_t> PaintTwisterTexture() {
  constexpr int kRows = 200, kColumns = 64, kFace = 32, kTile = 25;
  constexpr uint8_t kGap = 31;
  constexpr uint8_t kBands[4] = {63, 95, 127, 159};
  std::vector<uint8_t> t(kRows * kColumns, kGap);
  for (int y = 0; y < kRows; ++y) {
    for (int x = 0; x < kColumns; ++x) {
      const int face = x / kFace, u = x % kFace;
      // The two halves are offset by half a tile so the tiles spiral round the bar.
      const int yy = y + face * (kTile / 2);
      const int tile = yy / kTile, ly = yy % kTile;
      if (u == 0 || u == kFace - 1 || ly < 2) continue;
      const float d = std::fabs(u - 15.5f) / 13.0f + std::fabs(ly - 13.0f) / 10.5f;
      uint8_t v = kBands[(tile + 2 * face) % 4];
      if (d < 0.62f) v = kBands[(tile + 2 * face + 1) % 4];
      if (d >= 0.62f && d < 0.80f) v = kGap;
      t[static_cast<size_t>(y) * kColumns + x] = v;
    }
  }
  return t;
}

}  // namespace greetings_art
