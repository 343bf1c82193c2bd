// The greetings program: the twister bar beside the greetings scrolled through a perspective
// map, the two-layer plasma, and the cube in nine render states. It starts the music right after
// loading it; each effect takes its own DOS blocks, builds its own tables and installs and
// removes the timer itself, and the greetings and plasma effects give their blocks back.
#pragma once

#include <cstdint>
#include <functional>

#include "parts/frame/part_frame.h"
#include "parts/greetings/greetings_scene.h"
#include "parts/greetings/plasma.h"
#include "parts/greetings/scroller.h"
#include "parts/greetings/twister.h"
#include "parts/greetings/vectors_part.h"
#include "platform/cpu.h"
#include "platform/program.h"
#include "player/player.h"
#include "screen/palette_buffer.h"
#include "screen/screen_library.h"

namespace greetings {

class GreetingsProgram : public vpc::Program {
 public:
  explicit GreetingsProgram(vpc::Cpu& cpu);

  void Main() override { RunGreetingsProgram(); }
  // The program from its command line to its exit.
  void RunGreetingsProgram();
  // Code, the built-in textures, font, map, fields and backdrop, the twister rows and the stack.
  std::uint32_t ImageBytes() const override { return 208 * 1024; }

  // Told at the start of every scene, for tools and tests (reads only).
  void SetSceneObserver(std::function<void(Scene)> observer) { observer_ = std::move(observer); }

  Scene scene() const { return scene_; }
  const player::Player& player() const { return player_; }
  player::Player& player() { return player_; }
  const screen::PaletteBuffer& palette_buffer() const { return palette_; }
  const TwisterTables& twister_tables() const { return twister_; }
  const GreetingsScroller& scroller() const { return scroller_; }
  const VectorsPart& vectors() const { return vectors_; }

  // The three effects, each complete with its blocks, tables, timer and palette.
  void RunGreetingsPart();
  void RunPlasmaPart();
  void RunVectorsPart() { vectors_.RunVectorsPart(); }

 private:
  void EnterScene(Scene scene);
  void SetGreetingsPalette();
  void SetPlasmaPalette();

  vpc::Cpu& cpu_;
  screen::ScreenLibrary screen_;
  player::Player player_;
  frame::PartFrame frame_;
  screen::PaletteBuffer palette_{};  // PaletteBuffer
  TwisterTables twister_;            // TwisterWaveTable, TwisterRows
  std::array<std::uint8_t, 200 * kTwisterColumns> twister_texture_{};  // working copy
  std::array<std::uint8_t, 30 * kGlyphRows * kGlyphColumns> font_{};   // GlyphFont8x10
  std::array<std::uint8_t, 30> extents_{};                             // GlyphExtents
  GreetingsScroller scroller_;
  PlasmaTables plasma_;
  VectorsPart vectors_;
  Scene scene_ = Scene::kStartUp;
  std::function<void(Scene)> observer_;
};

}  // namespace greetings
