// The finale: the last flight frame's sky fades and its terrain turns violet to beige; then a
// fixed camera over two copies of the terrain sliding past each other, morphing to a glow, a
// blue cross growing over it, and fades to black.
#include <array>

#include "parts/frame/vga_registers.h"
#include "parts/landscape/finale_ticks.h"
#include "parts/landscape/landscape_part.h"
#include "parts/landscape/palette_morph.h"
#include "parts/landscape/voxel_renderers.h"

namespace landscape {

namespace {
constexpr std::uint16_t kTwoLayerEndPosition = 17;
constexpr std::uint16_t kCrossEndPosition = 19;
constexpr std::uint16_t kCrossEndRow = 16;
constexpr int kNoMorph = -1;

// MorphPalette64: violet through to beige, 6-bit red, green, blue.
constexpr std::array<std::uint8_t, 192> kMorphPalette64 = {
    0,  0,  0,  0,  0,  1,  1,  1,  2,  1,  1,  3,  2,  2,  5,  3,  2,  6,  3,  3,  7,  4,  4,  9,
    5,  4,  10, 6,  5,  12, 6,  5,  13, 7,  6,  14, 8,  7,  16, 9,  8,  17, 10, 8,  19, 10, 9,  20,
    11, 10, 21, 12, 10, 23, 13, 11, 24, 13, 12, 26, 14, 12, 27, 15, 13, 29, 16, 14, 30, 17, 14, 31,
    17, 15, 33, 18, 16, 34, 19, 16, 36, 20, 17, 37, 20, 18, 38, 21, 18, 40, 22, 19, 41, 23, 20, 43,
    25, 21, 43, 28, 22, 44, 30, 23, 45, 32, 24, 45, 35, 25, 46, 37, 26, 47, 39, 28, 48, 41, 29, 48,
    43, 30, 49, 45, 31, 50, 47, 32, 50, 49, 34, 51, 51, 35, 52, 53, 36, 52, 53, 38, 52, 54, 39, 52,
    55, 40, 52, 55, 42, 52, 56, 43, 52, 57, 45, 52, 57, 46, 52, 58, 48, 52, 59, 49, 53, 60, 51, 54,
    60, 50, 53, 60, 50, 51, 60, 49, 50, 60, 49, 49, 60, 50, 48, 60, 51, 48, 60, 52, 47, 61, 53, 47};

int Lower(int level, std::uint16_t ticks) { return level > ticks ? level - ticks : 0; }
}  // namespace

void LandscapeProgram::DrawFinaleFrame(int morph_level, bool mark_full_cross) {
  ClearSkyRows(buffers_);
  RenderVoxelFixed(work_fixed_, buffers_, tables_);
  screen_.WaitRetrace();
  if (morph_level != kNoMorph) WriteMorph(cpu_, palette_, 0, 128, morph_level);
  PresentFrame(cpu_, buffers_);
  // The next frame's maps, outside the time between the retrace and the copy.
  SumTwoLayers(buffers_, flight_.layer_offset1, flight_.layer_offset2);
  if (mark_full_cross) MarkCross(buffers_);
}

void LandscapeProgram::FadeSkyAndMorphTerrain() {
  EnterScene(Scene::kFadeSkyAndMorphTerrain);
  ReadDacRun(cpu_, palette_, 0, 128);
  int level = 255;
  screen_.SetTickCount(1);
  do {
    level = Lower(level, screen_.TakeTicks());
    cpu_.Out8(frame::kDacWriteIndex, 64);
    for (int e = 64; e < 128; ++e) {
      for (int ch = 0; ch < 3; ++ch) {
        cpu_.Out8(frame::kDacData, static_cast<std::uint8_t>((palette_[e][ch] * level) >> 8));
      }
    }
    screen_.WaitRetrace();
  } while (level != 0);
  cpu_.Out8(frame::kDacWriteIndex, 128);
  for (const std::uint8_t v : kMorphPalette64) cpu_.Out8(frame::kDacData, v);
  ReadDacRun(cpu_, palette_, 128, 64);
  TakeDeltas(palette_, 0, 64);
  level = 255;
  screen_.SetTickCount(1);
  do {
    level = Lower(level, screen_.TakeTicks());
    WriteMorph(cpu_, palette_, 0, 64, level);
    screen_.WaitRetrace();
  } while (level != 0);
}

void LandscapeProgram::SetGlowRamp() {
  screen_.SetDacGradient(128, 151, 0, 0, 0, 63, 63, 56);
  screen_.SetDacGradient(152, 191, 63, 63, 56, 0, 0, 0);
}

void LandscapeProgram::SetCrossRamp() { screen_.SetDacGradient(192, 255, 0, 0, 0, 24, 24, 63); }

void LandscapeProgram::PrepareTwoLayerStage() {
  ReadDacRun(cpu_, palette_, 0, 64);
  SetGlowRamp();
  SetCrossRamp();
  ReadDacRun(cpu_, palette_, 128, 128);
  // Entries 64..127 still hold the sky read before its fade: no pixel shows them before the
  // cross, by which time the morph is done.
  TakeDeltas(palette_, 0, 128);
  BuildFixedCamera(tables_, 80896, -4);
  // Two halved layers plus one each add up to at most 232 within a byte.
  for (int i = 0; i < kMapBytes; ++i) {
    buffers_.height_map[i] = static_cast<std::uint8_t>((buffers_.height_map[i] >> 1) + 1);
  }
}

void LandscapeProgram::RunTwoLayerLandscape() {
  EnterScene(Scene::kTwoLayerLandscape);
  flight_.layer_offset1 = static_cast<std::uint16_t>((camera_.y & 0xFF00) + (camera_.x >> 8));
  flight_.layer_offset2 = flight_.layer_offset1;
  SumTwoLayers(buffers_, flight_.layer_offset1, flight_.layer_offset2);
  flight_.counter_a = flight_.counter_b = 0;
  do {
    for (std::uint16_t n = screen_.TakeTicks(); n > 0; --n) LayerTick(flight_);
    DrawFinaleFrame(kNoMorph, false);
  } while (!AtPosition(kTwoLayerEndPosition));
}

void LandscapeProgram::MorphToGlowPalette() {
  EnterScene(Scene::kMorphToGlowPalette);
  int level = 255;
  do {
    for (std::uint16_t n = screen_.TakeTicks(); n > 0; --n) {
      level = Lower(level, 1);
      LayerTick(flight_);
    }
    DrawFinaleFrame(level, false);
  } while (level != 0);
}

void LandscapeProgram::GrowMarkedCross() {
  EnterScene(Scene::kGrowMarkedCross);
  CrossBands bands;
  while (true) {
    for (std::uint16_t n = screen_.TakeTicks(); n > 0; --n) CrossGrowthTick(flight_, bands);
    DrawFinaleFrame(kNoMorph, false);
    MarkGrownCross(buffers_, bands.horizontal, bands.vertical);
    if (AtPosition(kCrossEndPosition) && player_.PlayerGetRow() >= kCrossEndRow) break;
  }
}

void LandscapeProgram::FadeLandscape(Scene scene, bool keep_cross) {
  EnterScene(scene);
  ReadDacRun(cpu_, palette_, 0, 128);
  screen_.SetDacGradient(128, 191, 0, 0, 0, 0, 0, 0);
  if (keep_cross) {
    SetCrossRamp();
  } else {
    screen_.SetDacGradient(192, 255, 0, 0, 0, 0, 0, 0);
  }
  ReadDacRun(cpu_, palette_, 128, 128);
  TakeDeltas(palette_, 0, 128);
  int level = 255;
  do {
    for (std::uint16_t n = screen_.TakeTicks(); n > 0; --n) {
      level = Lower(level, 1);
      LayerTick(flight_);
    }
    DrawFinaleFrame(level, true);
  } while (level != 0);
}

}  // namespace landscape
