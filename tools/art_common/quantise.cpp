/*
 * Reduces floating-point pictures to DAC colours. ChooseColours splits the pixels into boxes,
 * refines the box means as cluster centres and rounds them to DAC steps; MapToPalette then gives
 * each pixel the index of its nearest allowed entry. Both work in 0..63 floats and share one
 * weighted distance.
 */
#include "tools/art_common/quantise.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace art {

namespace {

struct P3 {
  float c[3];
};

// Green matters most to the eye, blue least.
constexpr float kWeight[3] = {3.0f, 4.0f, 2.0f};

float Distance(const P3& a, const P3& b) {
  float d = 0;
  for (int i = 0; i < 3; ++i) d += kWeight[i] * (a.c[i] - b.c[i]) * (a.c[i] - b.c[i]);
  return d;
}

P3 ToP3(Rgb c) { return {{Clamp01(c.r) * 63, Clamp01(c.g) * 63, Clamp01(c.b) * 63}}; }
P3 ToP3(Dac c) { return {{float(c.r), float(c.g), float(c.b)}}; }

Dac Round(const P3& p) {
  auto q = [](float v) { return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 63L)); };
  return {q(p.c[0]), q(p.c[1]), q(p.c[2])};
}

// A group of pixels and the axis it would be split on. Measure must run again whenever pts
// changes, because axis and spread are stored.
struct Box {
  std::vector<P3> pts;
  int axis = 0;
  float spread = 0;
  void Measure() {
    spread = 0;
    for (int a = 0; a < 3; ++a) {
      float lo = 1e9f, hi = -1e9f;
      for (const P3& p : pts) lo = std::min(lo, p.c[a]), hi = std::max(hi, p.c[a]);
      // The weights count here too: red from 10 to 30 gives 60, green from 5 to 22 gives 68, so
      // green becomes the axis. An empty box gives a negative value and keeps spread 0.
      const float s = (hi - lo) * kWeight[a];
      if (s > spread) spread = s, axis = a;
    }
  }
  P3 Mean() const {
    P3 m{{0, 0, 0}};
    for (const P3& p : pts)
      for (int a = 0; a < 3; ++a) m.c[a] += p.c[a];
    for (int a = 0; a < 3; ++a) m.c[a] /= static_cast<float>(std::max<size_t>(1, pts.size()));
    return m;
  }
};

}  // namespace

std::vector<Dac> ChooseColours(const std::vector<Rgb>& pixels, int count) {
  std::vector<Box> boxes(1);
  for (const Rgb& c : pixels) boxes[0].pts.push_back(ToP3(c));
  boxes[0].Measure();
  while (static_cast<int>(boxes.size()) < count) {
    // Split where the product of spread and population is largest: big boxes of common colours
    // get the most entries.
    size_t best = 0;
    float score = -1;
    for (size_t i = 0; i < boxes.size(); ++i) {
      // Population enters by its square root: spread 40 with 100 points scores 400 and beats
      // spread 90 with 16 points, which scores 360.
      const float s = boxes[i].spread * std::sqrt(static_cast<float>(boxes[i].pts.size()));
      if (boxes[i].pts.size() > 1 && s > score) score = s, best = i;
    }
    // No box is left with two different colours, so a further split would gain nothing.
    if (score <= 0) break;
    Box& b = boxes[best];
    const int axis = b.axis;
    std::sort(b.pts.begin(), b.pts.end(),
              [axis](const P3& l, const P3& r) { return l.c[axis] < r.c[axis]; });
    Box upper;
    upper.pts.assign(b.pts.begin() + b.pts.size() / 2, b.pts.end());
    b.pts.resize(b.pts.size() / 2);
    b.Measure();
    upper.Measure();
    // This may move the boxes in memory, so b must not be used after it.
    boxes.push_back(std::move(upper));
  }
  std::vector<P3> centres;
  for (const Box& b : boxes) centres.push_back(b.Mean());
  std::vector<P3> all;
  for (const Rgb& c : pixels) all.push_back(ToP3(c));
  // Each pass assigns the pixels to their nearest centre, the lower index winning a tie, and moves
  // each centre to the mean of its pixels. A centre without pixels stays where it is.
  for (int pass = 0; pass < 6; ++pass) {
    std::vector<P3> sum(centres.size(), P3{{0, 0, 0}});
    std::vector<int> n(centres.size(), 0);
    for (const P3& p : all) {
      size_t k = 0;
      float best = std::numeric_limits<float>::max();
      for (size_t i = 0; i < centres.size(); ++i) {
        const float d = Distance(p, centres[i]);
        if (d < best) best = d, k = i;
      }
      for (int a = 0; a < 3; ++a) sum[k].c[a] += p.c[a];
      ++n[k];
    }
    for (size_t i = 0; i < centres.size(); ++i)
      if (n[i] > 0)
        for (int a = 0; a < 3; ++a) centres[i].c[a] = sum[i].c[a] / static_cast<float>(n[i]);
  }
  std::vector<Dac> out;
  for (const P3& c : centres) out.push_back(Round(c));
  while (static_cast<int>(out.size()) < count) out.push_back(out.empty() ? Dac{} : out.back());
  return out;
}

std::vector<uint8_t> MapToPalette(const RgbImage& image, const Palette& palette,
                                  const std::vector<int>& allowed, float dither) {
  static constexpr int kBayer[4][4] = {
      {0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  std::vector<P3> cands;
  for (int i : allowed) cands.push_back(ToP3(palette[i]));
  std::vector<uint8_t> out(static_cast<size_t>(image.Width()) * image.Height());
  for (int y = 0; y < image.Height(); ++y) {
    for (int x = 0; x < image.Width(); ++x) {
      P3 p = ToP3(image.At(x, y));
      // Thresholds 0..15 become -0.46875..0.46875, so with dither 1 the offset reaches 0.9375
      // either way. All three channels get the same offset.
      const float t = (kBayer[y & 3][x & 3] + 0.5f) / 16.0f - 0.5f;
      for (float& c : p.c) c += t * dither * 2.0f;
      size_t k = 0;
      float best = std::numeric_limits<float>::max();
      for (size_t i = 0; i < cands.size(); ++i) {
        const float d = Distance(p, cands[i]);
        if (d < best) best = d, k = i;
      }
      // k counts within allowed, so it is turned back into a palette index; allowed must hold at
      // least one entry.
      out[static_cast<size_t>(y) * image.Width() + x] = static_cast<uint8_t>(allowed[k]);
    }
  }
  return out;
}

}  // namespace art
