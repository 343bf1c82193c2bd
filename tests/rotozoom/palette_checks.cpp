#include "tests/rotozoom/palette_checks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <optional>
#include <set>
#include <utility>

#include "assets/rotozoom/rotozoom_assets.h"
#include "screen/palette_buffer.h"
#include "parts/rotozoom/palette_ramps.h"
#include "parts/rotozoom/rotozoom_tables.h"

namespace rotozoom_test {

namespace {

using rotozoom::Colour;
using rotozoom::Effect;
using rotozoom::kBlack;
using rotozoom::Ramp;

Palette FromRamps(std::initializer_list<Ramp> ramps) {
  screen::PaletteBuffer buffer{};
  for (const Ramp& r : ramps) rotozoom::SetBufferRamp(buffer, r.first, r.last, r.a, r.b);
  Palette p{};
  for (int c = 0; c < 256; ++c) p[c] = {buffer[c].red, buffer[c].green, buffer[c].blue};
  return p;
}

Palette Greys(int (*level)(int entry)) {
  Palette p{};
  for (int c = 0; c < 256; ++c) {
    const auto v = static_cast<std::uint8_t>(level(c));
    p[c] = {v, v, v};
  }
  return p;
}

// The frames of one effect, without its first: that one still shows what the effect before left.
std::vector<const PaletteFrame*> FramesOf(const std::vector<PaletteFrame>& frames, Effect effect,
                                          bool keep_first = false) {
  std::vector<const PaletteFrame*> of;
  for (const PaletteFrame& f : frames) {
    if (f.effect == effect) of.push_back(&f);
  }
  if (!keep_first && !of.empty()) of.erase(of.begin());
  return of;
}

// Index of the first frame from `from` on that shows `palette`, or frames.size().
std::size_t FirstShowing(const std::vector<const PaletteFrame*>& frames, const Palette& palette,
                         std::size_t from = 0) {
  for (std::size_t i = from; i < frames.size(); ++i) {
    if (frames[i]->dac == palette) return i;
  }
  return frames.size();
}

// A fade from white over `colours` at `level` of 2^shift: each component is
// 63 - (((63 - colour) * level) >> shift).
Palette FadedFromWhite(const Palette& colours, int level, int shift) {
  Palette p{};
  for (int c = 0; c < 256; ++c) {
    for (int k = 0; k < 3; ++k) {
      p[c][k] = static_cast<std::uint8_t>(63 - (((63 - colours[c][k]) * level) >> shift));
    }
  }
  return p;
}

// ---- Title ----

constexpr int kGreyPulse[8] = {0, 16, 32, 16, 0, 12, 24, 12};

// Entries 1..255 between their group's grey and the found colour: grey - floor((grey - found) *
// level / 256).
bool IsGreyFade(const Palette& dac, const Palette& start, int level, int pulse) {
  for (int c = 1; c < 256; ++c) {
    const int grey = kGreyPulse[(pulse + c / 32) & 7];
    for (int k = 0; k < 3; ++k) {
      const double product = static_cast<double>((grey - start[c][k]) * level);
      const int expected = grey - static_cast<int>(std::floor(product / 256));
      if (dac[c][k] != expected) return false;
    }
  }
  return true;
}

bool OnlyBlackAndWhite(const Palette& dac) {
  for (const auto& e : dac) {
    for (const std::uint8_t v : e) {
      if (v != 0 && v != 63) return false;
    }
  }
  return true;
}

}  // namespace

void ExpectTitlePalettes(const std::vector<PaletteFrame>& frames, const Palette& start) {
  std::vector<const PaletteFrame*> title = FramesOf(frames, Effect::kTitle, true);
  ASSERT_FALSE(title.empty());
  // The last sweep step is written after the last retrace of the title: the next effect's first
  // frame shows it.
  const std::vector<const PaletteFrame*> next = FramesOf(frames, Effect::kPatternRotozoom, true);
  ASSERT_FALSE(next.empty());
  title.push_back(next.front());

  // Until row 3: every entry but 0 between the found colour and its group's grey, the level
  // falling by one a tick at 60 Hz and the wave moving one group a frame.
  std::size_t i = 0;
  int fading_frames = 0;
  int last_pulse = -1;  // unknown
  int repeats = 0;      // frames that show the frame before again
  for (; i < title.size() && !OnlyBlackAndWhite(title[i]->dac); ++i) {
    const Palette& dac = title[i]->dac;
    EXPECT_EQ(dac[0], start[0]) << "entry 0, frame " << i;
    // A frame the program's loop did not get to before the next retrace repeats the last one;
    // a wave moved per tick (60 a second) would repeat every seventh frame.
    if (i > 0 && dac == title[i - 1]->dac && dac != start) {
      ++repeats;
      continue;
    }
    std::set<int> levels, pulses;
    for (int level = 0; level <= 256; ++level) {
      for (int pulse = 0; pulse < 8; ++pulse) {
        if (IsGreyFade(dac, start, level, pulse)) {
          levels.insert(level);
          pulses.insert(pulse);
        }
      }
    }
    if (levels.empty()) {
      ADD_FAILURE() << "title frame " << i << " is no grey-fade step of the found palette";
      last_pulse = -1;
      continue;
    }
    if (*levels.begin() > 0) ++fading_frames;
    if (pulses.size() == 1) {
      if (last_pulse >= 0) {
        EXPECT_EQ(*pulses.begin(), (last_pulse + 1) & 7) << "frame " << i;
      }
      last_pulse = *pulses.begin();
    } else {
      last_pulse = -1;
    }
  }
  EXPECT_LE(repeats, 3);
  // 256 ticks at 60 Hz, seen by frames at 70.086 Hz.
  EXPECT_NEAR(fading_frames + repeats, 256 * 70.086 / 60, 3);

  // From row 3 only black and white: the first layer's opening palette, then after each sweep
  // the layers by bit 7, 6, 5, 4, alternately black on white and white on black.
  const Palette opening = Greys([](int c) { return ((c & 15) == 0 && (c & 0x80) != 0) ? 63 : 0; });
  const Palette layers[4] = {
      Greys([](int c) { return (c & 0x80) != 0 ? 0 : 63; }),
      Greys([](int c) { return (c & 0x40) != 0 ? 63 : 0; }),
      Greys([](int c) { return (c & 0x20) != 0 ? 0 : 63; }),
      Greys([](int c) { return (c & 0x10) != 0 ? 63 : 0; }),
  };
  std::size_t at = FirstShowing(title, opening, i);
  EXPECT_LT(at, title.size()) << "the first layer's opening palette";
  for (int layer = 0; layer < 4; ++layer) {
    at = FirstShowing(title, layers[layer], at);
    EXPECT_LT(at, title.size()) << "the palette after the sweep of bit " << 7 - layer;
  }
  for (; i < title.size(); ++i) EXPECT_TRUE(OnlyBlackAndWhite(title[i]->dac)) << "frame " << i;
  EXPECT_TRUE(title.back()->dac == layers[3]) << "the title ends with bit 4 white, all else black";
}

void ExpectPatternRotozoomPalettes(const std::vector<PaletteFrame>& frames) {
  const std::vector<const PaletteFrame*> pattern = FramesOf(frames, Effect::kPatternRotozoom);
  ASSERT_FALSE(pattern.empty());
  const Colour ice{50, 60, 63};
  const Palette source =
      FromRamps({{0, 127, kBlack, kBlack}, {128, 191, kBlack, ice}, {192, 255, ice, kBlack}});
  const Colour green{20, 40, 0};
  const Palette set1 = FromRamps({{0, 63, kBlack, green},
                                  {64, 127, green, kBlack},
                                  {128, 191, kBlack, ice},
                                  {192, 255, ice, kBlack}});
  const Palette set2 = FromRamps({{0, 31, kBlack, kBlack},
                                  {32, 95, kBlack, {63, 50, 50}},
                                  {96, 127, {63, 50, 50}, kBlack},
                                  {128, 191, kBlack, {50, 50, 63}},
                                  {192, 255, {50, 50, 63}, kBlack}});
  const Palette set3 = FromRamps({{0, 31, kBlack, kBlack},
                                  {32, 95, kBlack, {33, 50, 50}},
                                  {96, 127, {33, 50, 50}, kBlack},
                                  {128, 191, kBlack, {50, 50, 33}},
                                  {192, 255, {50, 50, 33}, kBlack}});
  const auto flash = [&](int f) {
    const Colour peak{static_cast<std::uint8_t>(f + 20), static_cast<std::uint8_t>(f / 2 + 40),
                      static_cast<std::uint8_t>(f)};
    Palette p = FromRamps({{0, 63, kBlack, peak}, {64, 127, peak, kBlack}});
    for (int c = 128; c < 256; ++c) p[c] = set1[c];
    return p;
  };
  const auto fade_in = [&](int step) {  // step of 124: Z - 124
    Palette p{};
    for (int c = 0; c < 256; ++c) {
      for (int k = 0; k < 3; ++k) p[c][k] = static_cast<std::uint8_t>(source[c][k] * step / 124);
    }
    return p;
  };

  bool set1_seen = false;
  std::set<int> flashes;
  std::optional<std::uint16_t> set2_from, set3_from;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (i == 0) continue;  // the title's last sweep step
    const PaletteFrame& f = *pattern[i];
    if (f.dac == set1) {
      set1_seen = true;
      continue;
    }
    if (f.dac == set2) {
      if (!set2_from) set2_from = f.position;
      continue;
    }
    if (f.dac == set3) {
      if (!set3_from) set3_from = f.position;
      continue;
    }
    bool known = false;
    for (int step = 1; step <= 123 && !set1_seen && !known; ++step) known = f.dac == fade_in(step);
    // 40 on a frame without a tick.
    for (int level = 4; level <= 40 && set1_seen && !known; level += 4) {
      if (f.dac == flash(level)) {
        known = true;
        flashes.insert(level);
        EXPECT_GE(f.position, 4) << "a flash before position 4";
        EXPECT_LE(f.position, 8) << "a flash after position 7";
      }
    }
    EXPECT_TRUE(known) << "pattern rotozoom frame " << i << " at position " << f.position
                       << " shows no fade step, palette set or flash";
  }
  EXPECT_TRUE(set1_seen);
  // F starts at 40 and falls by 4 a tick before it is written.
  EXPECT_EQ(flashes.count(36), 1u);
  EXPECT_GE(flashes.size(), 5u);
  EXPECT_EQ(set2_from, std::optional<std::uint16_t>(26));
  EXPECT_EQ(set3_from, std::optional<std::uint16_t>(30));
  EXPECT_TRUE(pattern.back()->dac == set3);
}

void ExpectPlasmaPalettes(const std::vector<PaletteFrame>& frames) {
  const std::vector<const PaletteFrame*> plasma = FramesOf(frames, Effect::kPlasma);
  ASSERT_FALSE(plasma.empty());
  const Colour teal{30, 40, 40}, rose{40, 30, 30};
  const Palette colours = FromRamps({{0, 63, kBlack, teal},
                                     {64, 127, teal, rotozoom::kWhite},
                                     {128, 191, rotozoom::kWhite, rose},
                                     {192, 255, rose, kBlack}});
  int whites = 0, full = 0;
  for (std::size_t i = 0; i < plasma.size(); ++i) {
    int found = -1;
    for (int level = 0; level <= 32 && found < 0; ++level) {
      if (plasma[i]->dac == FadedFromWhite(colours, level, 5)) found = level;
    }
    EXPECT_GE(found, 0) << "plasma frame " << i << " is no fade step of the plasma's colours";
    whites += found == 0;
    full += found == 32;
  }
  EXPECT_GE(whites, 2) << "each stage starts white";
  EXPECT_GT(full, 0);
}

namespace {

// The grid's generated palette: entry 16a + b + 1 is a green of level b for b below 8, else a
// red of level a for a below 8, else black; entry 0 black.
Palette GeneratedGrid() {
  Palette p{};
  for (int e = 1; e < 256; ++e) {
    const int a = (e - 1) / 16, b = (e - 1) % 16;
    if (b < 8) {
      p[e] = {static_cast<std::uint8_t>(63 * b / 16), static_cast<std::uint8_t>(63 * b / 8),
              static_cast<std::uint8_t>(63 * b / 16)};
    } else if (a < 8) {
      p[e] = {static_cast<std::uint8_t>(63 * a / 8), static_cast<std::uint8_t>(63 * a / 16),
              static_cast<std::uint8_t>(63 * a / 16)};
    }
  }
  return p;
}

// The offset off (0..255) at which `dac` shows `colours` rotated, c showing colours[(c + off) mod
// 256] faded from white at level 16 or 32 of 32; nothing when none or several fit.
std::optional<int> GridOffset(const Palette& dac, const Palette& colours) {
  std::optional<int> found;
  for (const int level : {16, 32}) {
    const Palette faded = FadedFromWhite(colours, level, 5);
    for (int off = 0; off < 256; ++off) {
      bool fits = true;
      for (int c = 0; c < 256 && fits; ++c) fits = dac[c] == faded[(c + off) & 255];
      if (!fits) continue;
      if (found) return std::nullopt;
      found = off;
    }
  }
  return found;
}

// The offsets 16 (y mod 16) + (x mod 16) one to three ticks after (1, 1), taking step 0 and then
// step 1 from any tick on.
std::set<int> FirstGridOffsets() {
  std::set<int> offsets;
  for (int ticks = 1; ticks <= 3; ++ticks) {
    for (int switch_at = 0; switch_at <= ticks; ++switch_at) {
      int x = 1, y = 1;
      for (int t = 0; t < ticks; ++t) {
        const int step = t < switch_at ? 0 : 1;
        x -= rotozoom::GridStepX[step];
        y -= rotozoom::GridStepY[step];
      }
      offsets.insert((y & 15) * 16 + (x & 15));
    }
  }
  return offsets;
}

}  // namespace

void ExpectGridPalettes(const std::vector<PaletteFrame>& frames) {
  const std::vector<const PaletteFrame*> grid = FramesOf(frames, Effect::kGridPicture);
  ASSERT_FALSE(grid.empty());
  const Palette generated = GeneratedGrid();
  const auto picture = rotozoom::GridPicture();
  Palette stored{};
  for (int c = 0; c < 256; ++c) {
    for (int k = 0; k < 3; ++k) stored[c][k] = picture[rotozoom::kPicturePixels + 3 * c + k];
  }
  // Stage B shows the stored palette as if it were inverted: 63 minus each component at full level.
  Palette stored_inverted{};
  for (int c = 0; c < 256; ++c) {
    for (int k = 0; k < 3; ++k)
      stored_inverted[c][k] = static_cast<std::uint8_t>(63 - stored[c][k]);
  }
  Palette white{};
  for (auto& e : white) e = {63, 63, 63};

  int stage_a = 0, stage_b = 0;
  for (std::size_t i = 0; i < grid.size(); ++i) {
    const PaletteFrame& f = *grid[i];
    if (f.dac == white) continue;
    if (stage_b == 0) {
      if (const std::optional<int> off = GridOffset(f.dac, generated)) {
        // The first coloured frame comes one to three ticks after the start at (1, 1), with
        // steps of entry 0 or, from the boundary row the stage starts on, entry 1: that pins
        // the offset, so a grid built shifted by an entry does not pass as a rotation.
        if (stage_a == 0) {
          EXPECT_EQ(FirstGridOffsets().count(*off), 1u) << "offset " << *off;
        }
        ++stage_a;
        continue;
      }
    }
    const bool shown = GridOffset(f.dac, stored_inverted).has_value();
    EXPECT_TRUE(shown) << "grid frame " << i << " at position " << f.position
                       << " shows neither palette rotated and faded";
    stage_b += shown;
  }
  EXPECT_GT(stage_a, 100);
  EXPECT_GT(stage_b, 100);
}

void ExpectStripePalettes(const std::vector<PaletteFrame>& frames) {
  const std::vector<const PaletteFrame*> stripes = FramesOf(frames, Effect::kStripeRotozoom);
  ASSERT_FALSE(stripes.empty());
  const Colour green{20, 40, 30}, blue{20, 30, 40}, pale{55, 55, 60};
  const Palette plain = FromRamps({{0, 24, kBlack, kBlack},
                                   {25, 56, kBlack, green},
                                   {57, 72, green, pale},
                                   {73, 104, pale, green},
                                   {105, 127, green, kBlack},
                                   {128, 152, kBlack, kBlack},
                                   {153, 184, kBlack, blue},
                                   {185, 200, blue, pale},
                                   {201, 232, pale, blue},
                                   {233, 255, blue, kBlack}});
  const Colour red{40, 25, 25}, pink{60, 55, 55};
  const Palette reds = FromRamps({{0, 49, kBlack, kBlack},
                                  {50, 113, kBlack, red},
                                  {114, 145, red, pink},
                                  {146, 209, pink, red},
                                  {210, 255, red, kBlack}});
  std::optional<std::uint16_t> reds_from;
  for (std::size_t i = 0; i < stripes.size(); ++i) {
    const PaletteFrame& f = *stripes[i];
    if (f.dac == reds) {
      if (!reds_from) reds_from = f.position;
      continue;
    }
    EXPECT_TRUE(f.dac == plain) << "stripe frame " << i << " at position " << f.position;
    EXPECT_FALSE(reds_from.has_value()) << "plain stripes after the red ones, frame " << i;
  }
  EXPECT_EQ(reds_from, std::optional<std::uint16_t>(55));
  EXPECT_TRUE(stripes.back()->dac == reds);
}

}  // namespace rotozoom_test
