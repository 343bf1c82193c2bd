// The two texture quarters. Both are seen only through ramps that rise from black to a colour
// and fall back over 64 entries, so brightness is a texel's distance into its 64-entry band,
// not its value.
#include <algorithm>
#include <cmath>

#include "art.h"

namespace art::rotozoom {

namespace {

constexpr float kTau = 6.2831853f;

uint8_t Band(int first, float brightness) {
  // The rising half of a band: brightness 0 is black, 1 its peak colour.
  return static_cast<uint8_t>(first + std::lround(63.0f * Clamp01(brightness)));
}

// Anti-aliased ring coverage: 1 inside a band of half-width w around radius r.
float Ring(float d, float r, float w) { return Clamp01(w - std::fabs(d - r) + 0.5f); }

}  // namespace

std::vector<uint8_t> PaintPatternQuarter() {
  // In texture space the quarter's corner (127, 127) is the middle of the mirrored texture: a
  // glowing ring is centred there, small rings sit in the corners, and a woven lattice in the
  // lower band fills the rest.
  std::vector<uint8_t> q(kQuarter * kQuarter);
  constexpr int kSuper = 4;
  for (int y = 0; y < kQuarter; ++y) {
    for (int x = 0; x < kQuarter; ++x) {
      float ring = 0, lattice = 0;
      for (int sy = 0; sy < kSuper; ++sy) {
        for (int sx = 0; sx < kSuper; ++sx) {
          const float px = x + (sx + 0.5f) / kSuper, py = y + (sy + 0.5f) / kSuper;
          const float dc = std::hypot(px - 128.0f, py - 128.0f);
          const float d0 = std::hypot(px - 24.0f, py - 24.0f);
          float r = std::max({Ring(dc, 84, 9) * (0.55f + 0.45f * std::cos((dc - 84) / 9 * 1.5f)),
                              Ring(dc, 40, 5), Ring(d0, 16, 4)});
          r = std::max(r, Ring(dc, 112, 2.5f) * 0.8f);
          ring += r;
          // A weave of two crossing diagonal threads, one over, one under.
          const float a = 0.5f + 0.5f * std::sin((px + py) * kTau / 32.0f);
          const float b = 0.5f + 0.5f * std::sin((px - py) * kTau / 32.0f);
          const float over = (std::fmod(std::floor((px + py) / 16.0f), 2.0f) == 0) ? a : b;
          lattice += 0.25f + 0.75f * over * over;
        }
      }
      ring /= kSuper * kSuper;
      lattice /= kSuper * kSuper;
      // Rings show in the bright upper band, the weave in the lower one; where a ring's edge
      // fades out the weave takes over, darkened toward the ring.
      q[y * kQuarter + x] =
          ring > 0.12f ? Band(128, 0.15f + 0.85f * ring) : Band(0, lattice * (1.0f - 2.5f * ring));
    }
  }
  return q;
}

std::vector<uint8_t> PaintPlasmaQuarter() {
  // Smooth overlapping waves over the whole 0..255 range; the plasma adds two windows of it
  // modulo 256 and its palette wraps without a seam, so only smoothness matters.
  std::vector<uint8_t> q(kQuarter * kQuarter);
  for (int y = 0; y < kQuarter; ++y) {
    for (int x = 0; x < kQuarter; ++x) {
      const float fx = static_cast<float>(x), fy = static_cast<float>(y);
      const float v = std::sin(fx * kTau / 128.0f) + std::sin(fy * kTau / 96.0f + 1.0f) +
                      std::sin((fx + fy) * kTau / 181.0f) +
                      std::sin(std::hypot(fx - 40.0f, fy - 70.0f) * kTau / 64.0f);
      q[y * kQuarter + x] = static_cast<uint8_t>(std::lround((v + 4.0f) * 31.8f) & 255);
    }
  }
  return q;
}

}  // namespace art::rotozoom
