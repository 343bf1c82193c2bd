// The opening: a dot object fading in, a notice typed over it, both fading out; the logo sliding
// in and flashing in from white, its text typed while the view scrolls down; the end picture
// flashing in; then a wait for a row of the music. The later scenes start on points of the song.
#pragma once

#include <cstdint>
#include <functional>

#include "parts/frame/part_frame.h"
#include "parts/frame/random_numbers.h"
#include "parts/opening/dot_object.h"
#include "parts/opening/glyph_writer.h"
#include "parts/opening/logo_screens.h"
#include "parts/opening/opening_tables.h"
#include "platform/cpu.h"
#include "platform/program.h"
#include "player/player.h"
#include "screen/palette_buffer.h"
#include "screen/screen_library.h"

namespace opening {

enum class Scene {
  kStartUp,
  kDotsFadeIn,
  kNotice,
  kDotsFadeOut,
  kLogoSwitch,
  kMusicWait,
  kLogoSlide,
  kLogoFlash,
  kLogoText,
  kEndPicture,
  kEndWait,
  kDone,
};

class OpeningProgram : public vpc::Program {
 public:
  explicit OpeningProgram(vpc::Cpu& cpu);

  void Main() override { RunDotObjectPart(); }
  // The program from its command line to its exit.
  void RunDotObjectPart();
  // Code, the built-in pictures, font and texts, the dot history and the stack.
  std::uint32_t ImageBytes() const override { return 176 * 1024; }

  // Told at the start of every scene, for tools and tests (reads only).
  void SetSceneObserver(std::function<void(Scene)> observer) { observer_ = std::move(observer); }

  Scene scene() const { return scene_; }
  const player::Player& player() const { return player_; }
  player::Player& player() { return player_; }
  const screen::PaletteBuffer& palette_buffer() const { return palette_; }
  const GlyphWriters& writers() const { return writers_; }
  const LogoScreens& screens() const { return screens_; }
  std::uint16_t scroll_counter() const { return scroll_counter_; }

 private:
  void EnterScene(Scene scene);
  void InitDotObjectPart();
  void StartUp();
  void DotsFadeIn();
  void DotsWithNotice();
  void DotsFadeOut();
  void SwitchToLogoScreen();
  void WaitForLogo();
  void SlideLogoIn();
  void FlashLogoIn();
  void TypeLogoText();
  void FlashEndPictureIn();
  void ShutDown();

  vpc::Cpu& cpu_;
  screen::ScreenLibrary screen_;
  player::Player player_;
  frame::PartFrame frame_;
  frame::RandomNumbers random_;
  screen::PaletteBuffer palette_{};  // PaletteBuffer
  SineTables tables_;
  DotObject dots_;
  GlyphWriters writers_;
  LogoScreens screens_;
  std::uint16_t dot_tables_ = 0;      // DotTables segment
  std::uint16_t scroll_counter_ = 0;  // ScrollCounter
  Scene scene_ = Scene::kStartUp;
  std::function<void(Scene)> observer_;
};

}  // namespace opening
