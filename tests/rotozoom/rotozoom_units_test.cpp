// The rotozoom program's pieces on a fresh PC: the tables' worked values, the ramps' rounding,
// the renderer's geometry, the mirrored textures, the built-in pictures' colour ranges, and the
// out-of-memory exit after the music has started.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <set>
#include <vector>

#include "assets/rotozoom/rotozoom_assets.h"
#include "parts/rotozoom/grid_walk.h"
#include "parts/rotozoom/palette_ramps.h"
#include "parts/rotozoom/renderers.h"
#include "parts/rotozoom/rotozoom_part.h"
#include "parts/rotozoom/rotozoom_tables.h"
#include "parts/rotozoom/textures.h"
#include "platform/card/card.h"
#include "platform/machine.h"
#include "platform/pic.h"
#include "screen/screen_library.h"
#include "support/lambda_program.h"

namespace {

using rotozoom::Colour;

TEST(RotozoomTables, HoldTheWorkedValues) {
  rotozoom::RotozoomTables t;
  rotozoom::BuildRotozoomTables(t);
  EXPECT_EQ(t.sine_table_248[1], 103);
  EXPECT_EQ(t.sine_table_248[2], 207);
  EXPECT_EQ(t.sine_table_248[3], 311);
  EXPECT_EQ((std::array<int, 4>{t.cosine_table_248[0], t.cosine_table_248[1], t.cosine_table_248[2],
                                t.cosine_table_248[3]}),
            (std::array<int, 4>{4095, 4094, 4090, 4084}));
  // Truncated quarter turns hold one less than the amplitude.
  EXPECT_EQ(t.sine_table_248[62], 4095);
  EXPECT_EQ(t.cosine_table_248[124], -4095);
  EXPECT_EQ(t.zoom_table_248[124], 127);
  EXPECT_EQ(t.zoom_table_248[62], 90);
  EXPECT_EQ(t.plasma_path_x[62], 97);
  EXPECT_EQ(t.plasma_path_y[0], 117);
  EXPECT_EQ(t.wobble_table_512[31], 15);
  EXPECT_EQ((std::vector<int>(t.wobble_table_512.begin(), t.wobble_table_512.begin() + 8)),
            (std::vector<int>{0, 0, 1, 2, 3, 4, 4, 5}));
  // The offsets come after the truncation: -49 + 48 at the bottom of the path, not -2 + ...
  EXPECT_EQ(*std::min_element(t.plasma_path_x.begin(), t.plasma_path_x.begin() + 248), -1);
  EXPECT_EQ(*std::min_element(t.plasma_path_y.begin(), t.plasma_path_y.begin() + 248), 39);
}

TEST(SetDacRamp, TruncatesTowardTheFirstColour) {
  struct Case {
    std::uint8_t first, last;
    Colour a, b;
    std::vector<std::pair<int, int>> entries;  // (entry, red) pairs to check
  };
  const std::vector<Case> cases = {
      {0, 31, {0, 0, 0}, {63, 63, 63}, {{0, 0}, {1, 2}, {30, 60}, {31, 63}}},
      {0, 31, {63, 63, 63}, {0, 0, 0}, {{0, 63}, {1, 61}, {30, 3}, {31, 0}}},
      {0, 63, {0, 0, 0}, {20, 20, 20}, {{3, 0}, {4, 1}, {6, 1}, {7, 2}, {62, 19}, {63, 20}}},
      {10, 10, {5, 6, 7}, {60, 60, 60}, {{10, 5}}},
  };
  for (const Case& c : cases) {
    vpc::Machine machine;
    vpc::Cpu cpu(machine);
    rotozoom::SetDacRamp(cpu, c.first, c.last, c.a, c.b);
    for (const auto& [entry, red] : c.entries) {
      cpu.Out8(0x3C7, static_cast<std::uint8_t>(entry));
      EXPECT_EQ(cpu.In8(0x3C9), red) << int(c.first) << ".." << int(c.last) << " entry " << entry;
    }
  }
  screen::PaletteBuffer buffer{};
  rotozoom::SetBufferRamp(buffer, 0, 31, {63, 63, 63}, {0, 0, 0});
  EXPECT_EQ(buffer[1].green, 61);
  EXPECT_EQ(buffer[31].blue, 0);
}

// A texture whose texel at (u, v) is (u + 7v) mod 256 shows where each pair read from.
struct RendererPc {
  RendererPc() : cpu(machine) {
    segment = 0x3000;
    std::uint8_t* t = cpu.Conventional(segment, 0, 65536);
    for (int v = 0; v < 256; ++v)
      for (int u = 0; u < 256; ++u) t[v * 256 + u] = static_cast<std::uint8_t>(u + 7 * v);
  }
  // Runs `body` as a program in mode 13h, the chained screen the renderers draw into.
  void Run(const std::function<void()>& body) {
    testing_support::LambdaProgram program([&] {
      screen::ScreenLibrary screen(cpu);
      screen.SetVideoMode(0x13);
      body();
    });
    machine.Run(program, "piece", "");
  }
  std::uint8_t Pair(int row, int k) {
    const std::uint8_t a = cpu.Read8(0xA000, static_cast<std::uint16_t>(row * 320 + 2 * k));
    EXPECT_EQ(a, cpu.Read8(0xA000, static_cast<std::uint16_t>(row * 320 + 2 * k + 1)));
    return a;
  }
  vpc::Machine machine;
  vpc::Cpu cpu;
  std::uint16_t segment;
};

TEST(DrawRotozoomToScreen, CentreTexelZeroZoomAndHalfTurn) {
  RendererPc pc;
  pc.Run([&] {
    const std::uint16_t u = 0x1234, v = 0xFE80;  // texel (0x12, 0xFE)
    const std::uint8_t centre = static_cast<std::uint8_t>(0x12 + 7 * 0xFE);
    pc.cpu.Fill(0xA000, 0, 0x55, 32000);
    rotozoom::DrawRotozoomToScreen(pc.cpu, u, v, 0, 4095, 0, pc.segment);
    std::set<int> colours;
    for (int r = 0; r < 100; ++r)
      for (int k = 0; k < 160; k += 7) colours.insert(pc.Pair(r, k));
    EXPECT_EQ(colours, std::set<int>{centre});

    // One texel a pair, unturned: pair 79 of row 50 is the centre, a pair right is u + 1, a row
    // down v + 1.
    rotozoom::DrawRotozoomToScreen(pc.cpu, u, v, 0, 4095, 4100, pc.segment);
    EXPECT_EQ(pc.Pair(50, 79), centre);
    EXPECT_EQ(pc.Pair(50, 80), static_cast<std::uint8_t>(centre + 1));
    EXPECT_EQ(pc.Pair(51, 79), static_cast<std::uint8_t>(centre + 7));
    // Zoom -z is the same picture turned half a turn about that pair.
    rotozoom::DrawRotozoomToScreen(pc.cpu, u, v, 0, 4095, -4100, pc.segment);
    EXPECT_EQ(pc.Pair(50, 79), centre);
    EXPECT_EQ(pc.Pair(50, 78), static_cast<std::uint8_t>(centre + 1));
    EXPECT_EQ(pc.Pair(49, 79), static_cast<std::uint8_t>(centre + 7));
    // Coordinates wrap: the view at u = 0 continues the one at u = 0xFF00 one texel on.
    rotozoom::DrawRotozoomToScreen(pc.cpu, 0xFF00, v, 0, 4095, 4100, pc.segment);
    const std::uint8_t left = pc.Pair(50, 80);
    rotozoom::DrawRotozoomToScreen(pc.cpu, 0x0000, v, 0, 4095, 4100, pc.segment);
    EXPECT_EQ(pc.Pair(50, 79), left);
  });
}

TEST(PlasmaRenderers, WobbleOfZeroIsBandsOfStepZeroAndWindowsWrap) {
  RendererPc pc;
  pc.Run([&] {
    rotozoom::RotozoomTables t;  // all-zero wobble
    rotozoom::DrawPlasmaWobble(pc.cpu, t, 0xFFF0, 0x0123, 0, pc.segment);
    std::vector<std::uint8_t> wobble(32000);
    pc.cpu.ReadBlock(0xA000, 0, wobble.data(), wobble.size());
    rotozoom::DrawPlasmaBands(pc.cpu, 0xFFF0, 0x0123, 0, pc.segment);
    std::vector<std::uint8_t> bands(32000);
    pc.cpu.ReadBlock(0xA000, 0, bands.data(), bands.size());
    EXPECT_EQ(wobble, bands);
    // Pair 16 of row 0 reads offsets 0 and 0x0123 (the window ran past the end of the block).
    EXPECT_EQ(pc.Pair(0, 16), static_cast<std::uint8_t>(0 + (0x23 + 7 * 0x01)));
    rotozoom::DrawPlasmaBands(pc.cpu, 0, 0, 16, pc.segment);
    EXPECT_EQ(pc.Pair(3, 5), static_cast<std::uint8_t>(2 * (5 + 7 * 3) + 48));
  });
}

TEST(Textures, AreMirroredIntoAllFourQuarters) {
  vpc::Machine machine;
  vpc::Cpu cpu(machine);
  for (const auto quarter : {rotozoom::PatternQuarter(), rotozoom::PlasmaQuarter()}) {
    rotozoom::MirrorQuarter(cpu, 0x3000, quarter);
    const std::uint8_t* t = cpu.Conventional(0x3000, 0, 65536);
    int asymmetric = 0;
    for (int r = 0; r < 256; ++r) {
      for (int c = 0; c < 256; ++c) {
        const std::uint8_t b = t[r * 256 + c];
        asymmetric += b != t[r * 256 + 255 - c] || b != t[(255 - r) * 256 + c];
      }
    }
    EXPECT_EQ(asymmetric, 0);
    EXPECT_EQ(t[5 * 256 + 9], quarter[5 * 128 + 9]);
  }
}

TEST(Pictures, KeepTheirColourRanges) {
  const auto grid = rotozoom::GridPicture();
  EXPECT_EQ(std::set<std::uint8_t>(grid.begin(), grid.begin() + rotozoom::kPicturePixels).size(),
            256u);
  const auto closing = rotozoom::ClosingPicture();
  const auto pixels = closing.first<rotozoom::kPicturePixels>();
  EXPECT_LE(*std::max_element(pixels.begin(), pixels.end()), 158);
  // Both late groups are on screen: the names fade in last.
  EXPECT_TRUE(std::any_of(pixels.begin(), pixels.end(), [](int c) { return c >= 96 && c <= 111; }));
  EXPECT_TRUE(std::any_of(pixels.begin(), pixels.end(), [](int c) { return c >= 80 && c <= 95; }));
  for (std::size_t i = 0; i < rotozoom::kPaletteBytes; ++i)
    EXPECT_LE(closing[rotozoom::kPicturePixels + i], 63);
}

// The step index moves on once per 32-row boundary (stage B by the frame's tick count) and stops
// at its last entry, whose steps are (2, 3): the show's own song gets there too.
TEST(GridWalk, StepIndexStopsAtItsLastEntry) {
  using rotozoom::GridStage;
  struct Case {
    GridStage stage;
    int from;
    std::uint16_t frame_ticks;
    std::vector<int> steps;  // after each boundary
  };
  const Case cases[] = {
      {GridStage::kA, 14, 2, {15, 16, 17, 17, 17}},
      {GridStage::kB, 8, 1, {9, 10, 11, 12, 13, 14, 15, 16, 17, 17, 17}},
      {GridStage::kB, 12, 2, {14, 16, 17, 17}},
  };
  for (const Case& c : cases) {
    rotozoom::GridWalk walk;
    walk.step = c.from;
    for (std::size_t b = 0; b < c.steps.size(); ++b) {
      // A boundary row, then the row after it, which opens the latch for the next boundary.
      for (const std::uint16_t row : {32, 33}) {
        rotozoom::GridTick(walk, c.stage, c.frame_ticks, [row] { return row; });
      }
      EXPECT_EQ(walk.step, c.steps[b]) << "from " << c.from << ", boundary " << b;
    }
    // At the last entry a tick moves the grid by (2, 3): forward in stage B on a row with bit 3
    // clear, backward otherwise.
    for (const std::uint16_t row : {34, 40}) {
      const rotozoom::GridWalk before = walk;
      rotozoom::GridTick(walk, c.stage, c.frame_ticks, [row] { return row; });
      const int sign = c.stage == GridStage::kB && (row & 8) == 0 ? 1 : -1;
      EXPECT_EQ(walk.x - before.x, 2 * sign) << "row " << row;
      EXPECT_EQ(walk.y - before.y, 3 * sign) << "row " << row;
    }
  }
}

TEST(RotozoomProgram, RefusedTextureBlockStopsTheMusicBeforeTheMessage) {
  vpc::MachineConfig config;
  config.dos_folder = SHOW_DATA_FOLDER;
  // Room for the program (256 KB), the module's patterns and the loader's staging block, not for
  // both 64 KB textures as well.
  config.free_paragraphs = 16384 + 12288;
  vpc::Machine machine(config);
  vpc::Cpu cpu(machine);
  constexpr std::uint8_t kCardVector = 0x68 + 11;  // line 11
  const vpc::FarPtr card_vector = machine.GetVector(kCardVector);
  const std::uint8_t card_mask = machine.pic().slave().imr & 0x08;
  rotozoom::RotozoomProgram program(cpu);
  const vpc::RunResult result = machine.Run(program, "rotozoom", "f o");
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.console, "Not enough memory, damned!\r\n");
  EXPECT_EQ(program.effect(), rotozoom::Effect::kStartUp);
  // Text mode: the BIOS mode byte reads 3.
  EXPECT_EQ(cpu.Read8(0x40, 0x49), 3);

  // The music had started (the card's interrupt is routed to line 11) and was stopped: its
  // vector and mask are back, its timer raises nothing, its voices are silent.
  ASSERT_GT(program.player().load_result(), 3) << "the module found no memory: no music to stop";
  EXPECT_EQ(machine.card().routed_line(), 11);
  EXPECT_EQ(machine.GetVector(kCardVector), card_vector);
  EXPECT_EQ(machine.pic().slave().imr & 0x08, 0x08);
  EXPECT_EQ(card_mask, 0x08);
  cpu.Out8(0x220 + 0x103, 0x45);
  EXPECT_EQ(cpu.In8(0x220 + 0x105), 0x00) << "timer control";
  for (int v = 0; v < 14; ++v) EXPECT_EQ(machine.card().voice(v).control & 0x03, 0x03) << v;
  EXPECT_EQ(machine.faults().SeriousCount(), 0u);
}

}  // namespace
