// The last program of the show: the credits rolling over a wobbling rotozoomer, then (unless the
// third argument is "1") the end scroller, then the music faded out. Nothing here waits for a
// point of the song: the scenes end on their texts, on fade levels and on Escape.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "credits_assets.h"
#include "parts/credits/end_scroller.h"
#include "parts/credits/wobble_zoomer.h"
#include "parts/frame/part_frame.h"
#include "platform/cpu.h"
#include "platform/program.h"
#include "player/player.h"
#include "screen/palette_buffer.h"
#include "screen/screen_library.h"

namespace credits {

enum class Scene {
  kStartUp,
  kCreditsFadeIn,
  kCreditsRunning,
  kCreditsFadeOut,
  kEndScroller,
  kMusicFade,
  kDone,
};

// Credits loop states, as the loop keeps them.
enum class CreditsState : std::uint8_t { kRunning = 0, kFadingOut = 1, kFadingIn = 2 };

inline constexpr int kMusicFadeRetraces = 8;  // per volume step, 64 down to 0

class CreditsProgram : public vpc::Program {
 public:
  explicit CreditsProgram(vpc::Cpu& cpu);

  // RunZoomerAndScrollerPart.
  void Main() override { RunZoomerAndScrollerPart(); }
  // The program from its command line to its exit.
  void RunZoomerAndScrollerPart();
  // Code, the texture, both fonts and both texts, and the stack.
  std::uint32_t ImageBytes() const override { return 144 * 1024; }

  // Told at the start of every scene, for tools and tests (reads only).
  void SetSceneObserver(std::function<void(Scene)> observer) { observer_ = std::move(observer); }

  Scene scene() const { return scene_; }
  bool skip_end_scroller() const { return frame_.arguments().skip_end_scroller; }
  std::uint8_t level() const { return level_; }
  const player::Player& player() const { return player_; }
  player::Player& player() { return player_; }
  const WobbleZoomer& zoomer() const { return zoomer_; }
  const EndScroller& scroller() const { return scroller_; }
  const screen::PaletteBuffer& palette_buffer() const { return palette_; }
  // The zoomer's centre, turn and wave phase, as the loop hands them to the renderer.
  struct Motion {
    std::uint16_t u, v, angle, phase;
  };
  Motion motion() const { return {u_, v_, angle_, phase_}; }

 private:
  void EnterScene(Scene scene);
  void StartUp();
  void WriteCreditsPalette();
  void RunCredits();
  void TickStep();
  void WriteLevelledPalette();
  void FadeMusic();

  vpc::Cpu& cpu_;
  screen::ScreenLibrary screen_;
  player::Player player_;
  frame::PartFrame frame_;
  screen::PaletteBuffer palette_{};  // PaletteBuffer
  WobbleZoomer zoomer_;
  EndScroller scroller_;
  // Working copies of the built-in fonts and texts; the texts are converted in place.
  std::vector<std::uint8_t> glyph_font_12x20_, overlay_widths_, overlay_text_;
  std::vector<std::uint8_t> glyph_font_13x17_, scroller_widths_, scroller_text_;
  // Credits loop state.
  CreditsState state_ = CreditsState::kFadingIn;
  std::uint8_t level_ = 1;         // 0..128
  std::uint8_t tick_divider_ = 2;  // the text writer runs when it comes round to 0
  std::uint16_t u_ = 0x8000, v_ = 0x8000, angle_ = 0, phase_ = 0;
  Scene scene_ = Scene::kStartUp;
  std::function<void(Scene)> observer_;
};

}  // namespace credits
