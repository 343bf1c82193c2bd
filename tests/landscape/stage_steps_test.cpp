// The per-frame and per-tick steps of the landscape's stages, each on its own: the wipe's rows,
// the lens's blue palette copy, the morph's rounding, the layers' slide and the cross's growth.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "parts/landscape/finale_ticks.h"
#include "parts/landscape/landscape_tables.h"
#include "parts/landscape/lens_bounce.h"
#include "parts/landscape/palette_morph.h"
#include "parts/landscape/sine_wipe.h"
#include "platform/cpu.h"
#include "platform/machine.h"
#include "screen/palette_buffer.h"
#include "screen/screen_library.h"
#include "support/lambda_program.h"

namespace {

using Rgb = std::array<int, 3>;

// Runs `body` on a PC in mode 13h.
void OnPc(const std::function<void(vpc::Cpu&, screen::ScreenLibrary&)>& body) {
  vpc::Machine machine;
  vpc::Cpu cpu(machine);
  testing_support::LambdaProgram program([&] {
    screen::ScreenLibrary screen(cpu);
    screen.SetVideoMode(0x13);
    body(cpu, screen);
  });
  machine.Run(program, "steps", "");
  ASSERT_EQ(machine.faults().SeriousCount(), 0u);
}

Rgb ReadEntry(vpc::Cpu& cpu, int index) {
  cpu.Out8(0x3C7, static_cast<std::uint8_t>(index));
  const int r = cpu.In8(0x3C9), g = cpu.In8(0x3C9), b = cpu.In8(0x3C9);
  return {r, g, b};
}

std::vector<int> BlackRows(vpc::Cpu& cpu) {
  std::vector<int> rows;
  for (int y = 0; y < 200; ++y) {
    if (cpu.Read8(0xA000, static_cast<std::uint16_t>(y * 320 + 17)) == 0) rows.push_back(y);
  }
  return rows;
}

TEST(SineWipe, EachFrameBlackensTheSinesRowAndTheTwoAbove) {
  landscape::Tables t;
  landscape::BuildTables(t);
  struct Case {
    int frame;
    std::vector<int> rows;
  };
  // r = (Sin[4i] x 100) div 256: frame 0 gives row 0 alone, frame 10 Sin[40] = 62 row 24, frame
  // 64 the quarter turn row 100, frame 127 Sin[508] = 6 row 2.
  const Case cases[] = {{0, {0}}, {10, {22, 23, 24}}, {64, {98, 99, 100}}, {127, {0, 1, 2}}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.frame);
    OnPc([&](vpc::Cpu& cpu, screen::ScreenLibrary&) {
      cpu.Fill(0xA000, 0, 255, 64000);
      landscape::BlackenWipeRows(cpu, t, k.frame);
      EXPECT_EQ(BlackRows(cpu), k.rows);
    });
  }
  // The whole wipe: rows 0..100 exactly, the rest untouched.
  OnPc([&](vpc::Cpu& cpu, screen::ScreenLibrary&) {
    cpu.Fill(0xA000, 0, 255, 64000);
    for (int i = 0; i < landscape::kWipeFrames; ++i) landscape::BlackenWipeRows(cpu, t, i);
    const std::vector<int> rows = BlackRows(cpu);
    ASSERT_EQ(rows.size(), 101u);
    EXPECT_EQ(rows.front(), 0);
    EXPECT_EQ(rows.back(), 100);
  });
}

TEST(LensPalette, BlueCopyDimsRedAndGreenAndLiftsBlue) {
  // Red and green (c x 7) shr 3, blue ((b + 6) x 5) div 3, entry i into entry 128 + i.
  struct Case {
    int entry;
    Rgb colour, copy;
  };
  const Case cases[] = {{0, {0, 0, 0}, {0, 0, 10}},
                        {5, {63, 9, 16}, {55, 7, 36}},
                        {64, {1, 8, 7}, {0, 7, 21}},
                        {127, {48, 16, 8}, {42, 14, 23}}};
  OnPc([&](vpc::Cpu& cpu, screen::ScreenLibrary& screen) {
    for (const Case& k : cases) {
      screen.SetDacEntry(k.entry, k.colour[0], k.colour[1], k.colour[2]);
    }
    landscape::WriteBlueCopy(cpu);
    for (const Case& k : cases) {
      EXPECT_EQ(ReadEntry(cpu, 128 + k.entry), k.copy) << "entry " << k.entry;
      EXPECT_EQ(ReadEntry(cpu, k.entry), k.colour) << "entry " << k.entry;
    }
  });
}

TEST(PaletteMorph, ShowsTargetMinusTheFlooredShareOfTheDelta) {
  struct Case {
    int start, target, level, shown;
  };
  // target - floor((target - start) x level / 256): a falling channel stays on the start's side,
  // a rising one shows start + 1 at level 255; level 0 is the target exactly.
  const Case cases[] = {{10, 5, 255, 10}, {10, 5, 128, 8}, {10, 5, 1, 6},
                        {5, 10, 255, 6},  {5, 10, 128, 8}, {63, 0, 255, 63},
                        {0, 63, 255, 1},  {30, 7, 0, 7},   {7, 7, 200, 7}};
  OnPc([&](vpc::Cpu& cpu, screen::ScreenLibrary&) {
    screen::PaletteBuffer palette{};
    const int n = static_cast<int>(std::size(cases));
    for (int e = 0; e < n; ++e) {
      palette[e][0] = static_cast<std::uint8_t>(cases[e].start);
      palette[e + 128][0] = static_cast<std::uint8_t>(cases[e].target);
    }
    landscape::TakeDeltas(palette, 0, n);
    for (int e = 0; e < n; ++e) {
      landscape::WriteMorph(cpu, palette, e, 1, cases[e].level);
      EXPECT_EQ(ReadEntry(cpu, e)[0], cases[e].shown)
          << cases[e].start << " to " << cases[e].target << " at level " << cases[e].level;
    }
  });
}

TEST(FinaleTicks, LayersStepEveryFourTicksTwoTicksApart) {
  landscape::FlightState flight{.layer_offset1 = 0x1234, .layer_offset2 = 0xFFFF};
  std::vector<std::pair<int, int>> steps;  // (tick, which layer)
  for (int tick = 1; tick <= 8; ++tick) {
    const landscape::FlightState before = flight;
    landscape::LayerTick(flight);
    if (flight.layer_offset1 != before.layer_offset1) {
      EXPECT_EQ(static_cast<std::uint16_t>(flight.layer_offset1 - before.layer_offset1), 255);
      steps.emplace_back(tick, 1);
    }
    if (flight.layer_offset2 != before.layer_offset2) {
      EXPECT_EQ(static_cast<std::uint16_t>(flight.layer_offset2 - before.layer_offset2), 1);
      steps.emplace_back(tick, 2);
    }
  }
  EXPECT_EQ(steps, (std::vector<std::pair<int, int>>{{2, 2}, {4, 1}, {6, 2}, {8, 1}}));
  EXPECT_EQ(flight.layer_offset1, 0x1234 + 2 * 255);
  EXPECT_EQ(flight.layer_offset2, 1);  // wrapped
}

TEST(FinaleTicks, CrossGrowsOnEveryEvenCounter) {
  // Entered with an odd counter, the first tick makes it even and grows.
  landscape::FlightState flight{.counter_a = 5, .counter_b = 5};
  landscape::CrossBands bands;
  landscape::CrossGrowthTick(flight, bands);
  EXPECT_EQ(bands.horizontal, 1);
  landscape::CrossGrowthTick(flight, bands);
  EXPECT_EQ(bands.horizontal, 1);
  for (int tick = 0; tick < 2 * 253; ++tick) landscape::CrossGrowthTick(flight, bands);
  EXPECT_EQ(bands.horizontal, 254);
  EXPECT_EQ(bands.vertical, 0);
  // The growth tick that completes the horizontal band starts the vertical one.
  landscape::CrossGrowthTick(flight, bands);
  landscape::CrossGrowthTick(flight, bands);
  EXPECT_EQ(bands.horizontal, 255);
  EXPECT_EQ(bands.vertical, 1);
  for (int tick = 0; tick < 2 * 200; ++tick) landscape::CrossGrowthTick(flight, bands);
  EXPECT_EQ(bands.horizontal, 255);
  EXPECT_EQ(bands.vertical, 103);
}

}  // namespace
