#include "parts/landscape/landscape_part.h"

#include <cstring>

#include "assets/landscape/landscape_assets.h"
#include "parts/frame/vga_registers.h"
#include "parts/landscape/lens_bounce.h"
#include "parts/landscape/palette_morph.h"
#include "parts/landscape/sine_wipe.h"
#include "parts/landscape/voxel_renderers.h"

namespace landscape {

namespace {
constexpr std::uint16_t kMapParagraphs = 0x1000;
constexpr std::uint16_t kWindowParagraphs = 0x0D20;
constexpr std::uint16_t kFrameParagraphs = 0x0FA0;
constexpr int kHoldRetraces = 41;
constexpr int kShutDownRetraces = 64;
// Music points: the lens comes at row 43, the flight at the next row 16; the ball shrinks away
// at position 2.
constexpr std::uint16_t kLensRow = 43;
constexpr std::uint16_t kFlightRow = 16;
constexpr std::uint16_t kLensEndPosition = 2;
constexpr std::uint8_t kWhite = 255;
}  // namespace

LandscapeProgram::LandscapeProgram(vpc::Cpu& cpu)
    : cpu_(cpu),
      screen_(cpu),
      player_(cpu, player::PlayerBuild{.offset_without_note = false}),
      frame_(cpu, screen_, player_, frame::PartProgram::kLandscape) {}

void LandscapeProgram::EnterScene(Scene scene) {
  scene_ = scene;
  if (observer_) observer_(scene);
}

void LandscapeProgram::RunLandscapePart() {
  StartUp();
  HoldAndWhiteScreen();
  SineWipe();
  Rise();
  WaitForRow(kLensRow);
  RunLensBounce();
  PresentFrame(cpu_, buffers_);
  EnterScene(Scene::kFlightWait);
  WaitForRow(kFlightRow);
  DescendCamera();
  FlyWithSway();
  SwingForwardAndBack();
  FlyBackwards();
  SwingBack();
  TurnOnTheSpot();
  FlyDampedPitch();
  FlyWobblingTurns();
  ClimbWithTurns();
  ReturnHeadingToZero();
  FadeSkyAndMorphTerrain();
  PrepareTwoLayerStage();
  RunTwoLayerLandscape();
  MorphToGlowPalette();
  GrowMarkedCross();
  FadeLandscapeKeepCross();
  FadeAllToBlack();
  ShutDown();
}

void LandscapeProgram::SetTerrainGradient() {
  screen_.SetDacGradient(0, 31, 0, 0, 0, 30, 20, 0);
  screen_.SetDacGradient(32, 63, 30, 20, 0, 50, 40, 16);
}

void LandscapeProgram::SetSkyGradient() { screen_.SetDacGradient(64, 127, 0, 0, 0, 48, 16, 8); }

void LandscapeProgram::StartUp() {
  EnterScene(Scene::kStartUp);
  frame_.StartUp();
  // Horizontal pel panning 0. Reading the input status puts the attribute controller's flip-flop
  // on its index; 33h is register 13h with bit 5 set, which keeps the display on.
  cpu_.In8(0x3DA);
  cpu_.Out8(0x3C0, 0x33);
  cpu_.Out8(0x3C0, 0);
  // All five first, then the tests.
  const std::uint16_t segments[5] = {
      screen_.AllocDosMemory(kMapParagraphs), screen_.AllocDosMemory(kMapParagraphs),
      screen_.AllocDosMemory(kMapParagraphs), screen_.AllocDosMemory(kWindowParagraphs),
      screen_.AllocDosMemory(kFrameParagraphs)};
  for (const std::uint16_t s : segments) frame_.RequireBlock(s);
  buffers_.height_map = cpu_.Conventional(segments[0], 0, kMapBytes);
  buffers_.derived_height_map = cpu_.Conventional(segments[1], 0, kMapBytes);
  buffers_.shade_map = cpu_.Conventional(segments[2], 0, kMapBytes);
  buffers_.rotated_window = cpu_.Conventional(segments[3], 0, kWindowBytes);
  buffers_.frame_buffer = cpu_.Conventional(segments[4], 0, kFrameBytes);
  PrepareTerrain(buffers_);
  BuildTables(tables_);
  SetTerrainGradient();
  SetSkyGradient();
  // The terrain colours held inverted, for the rise from white; the sky's as they are.
  ReadDacRun(cpu_, palette_, 0, 128);
  for (int e = 0; e < 64; ++e) {
    for (int ch = 0; ch < 3; ++ch) palette_[e][ch] ^= 63;
  }
}

void LandscapeProgram::HoldAndWhiteScreen() {
  EnterScene(Scene::kHold);
  for (int i = 0; i < kHoldRetraces; ++i) screen_.WaitRetrace();
  screen_.SetDacGradient(1, 255, 63, 63, 63, 63, 63, 63);
  screen_.SetDacGradient(64, 127, 0, 0, 0, 0, 0, 0);
  cpu_.Fill(frame::kVideoSegment, 0, kWhite, kFrameBytes);
  camera_ = Camera{.x = 0, .y = 0, .horizon = 60, .heading = 0, .height = 65536};
  frame_.StartMusic();
  DrawSkyGradient(buffers_, camera_);
  ScaleHeights(buffers_, 0);
  RenderVoxelFixed(work_fixed_, buffers_, tables_);
}

void LandscapeProgram::SineWipe() {
  EnterScene(Scene::kWipe);
  for (int i = 0; i < kWipeFrames; ++i) {
    screen_.WaitRetrace();
    BlackenWipeRows(cpu_, tables_, i);
  }
  // The upper half takes the sky's indices while they are black and the lower half the flat
  // ground's while its colours are white: nothing changes on screen.
  cpu_.Fill(frame::kVideoSegment, 0, 0, 36 * kScreenWidth);
  for (int y = 36; y < 100; ++y) {
    cpu_.Fill(frame::kVideoSegment, static_cast<std::uint16_t>(y * kScreenWidth),
              static_cast<std::uint8_t>(y + 28), kScreenWidth);
  }
  cpu_.WriteBlock(frame::kVideoSegment, 32000, buffers_.frame_buffer + 32000, 32000);
}

void LandscapeProgram::Rise() {
  EnterScene(Scene::kRise);
  screen_.InstallTimer(70);
  // t ticks of 256: the ground grows and the colours come in, the terrain's from white.
  int t = 0;
  while (t <= 255) {
    screen_.WaitRetrace();
    cpu_.Out8(frame::kDacWriteIndex, 1);
    for (int e = 1; e < 128; ++e) {
      for (int ch = 0; ch < 3; ++ch) {
        const int v = (palette_[e][ch] * t) >> 8;
        cpu_.Out8(frame::kDacData, static_cast<std::uint8_t>(e < 64 ? v ^ 63 : v));
      }
    }
    ScaleHeights(buffers_, static_cast<std::uint16_t>(t));
    RenderVoxelFixed(work_fixed_, buffers_, tables_);
    PresentFrame(cpu_, buffers_);
    t += screen_.TakeTicks();
  }
  // One level past the rise's last: the exact gradients, and renderer A takes over.
  screen_.WaitRetrace();
  SetTerrainGradient();
  SetSkyGradient();
  RenderVoxelStraight(work_straight_, buffers_, tables_, camera_);
  PresentFrame(cpu_, buffers_);
  EnterScene(Scene::kLensWait);
}

void LandscapeProgram::WaitForRow(std::uint16_t row) {
  cpu_.SpinUntil([&] { return player_.PlayerGetRow() >= row; });
}

void LandscapeProgram::RunLensBounce() {
  EnterScene(Scene::kLens);
  const auto bytes = LensTableBytes();
  for (std::size_t i = 0; i < lens_table_.size(); ++i) {
    lens_table_[i] = static_cast<std::uint16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
  }
  WriteBlueCopy(cpu_);
  LensMotion lens;
  screen_.SetTickCount(1);
  while (true) {
    for (std::uint16_t n = screen_.TakeTicks(); n > 0; --n) lens.Tick();
    if (AtPosition(kLensEndPosition)) lens.state = LensState::kShrinking;
    const LensBox box = lens.Box(tables_);
    BlitLens(cpu_, buffers_.frame_buffer, lens_table_, 160, box.y, box.w, box.h);
    screen_.WaitRetrace();
    if (lens.size == 1) break;
  }
}

void LandscapeProgram::ShutDown() {
  EnterScene(Scene::kShutDown);
  screen_.RemoveTimer();
  // The music plays on for a second over the black screen.
  for (int i = 0; i < kShutDownRetraces; ++i) screen_.WaitRetrace();
  frame_.StopMusic();
  EnterScene(Scene::kDone);
  frame_.Exit(0);
}

}  // namespace landscape
