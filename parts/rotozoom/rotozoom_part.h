// The second program of the show: from the opening's last screen into a title, then a pattern
// rotozoom, a texture plasma, a palette-scrolling grid, a stripe rotozoom and the closing
// picture. All but the last end on points of the song; the last one counts retraces.
#pragma once

#include <cstdint>
#include <functional>

#include "parts/frame/part_frame.h"
#include "parts/rotozoom/rotozoom_context.h"
#include "parts/rotozoom/rotozoom_tables.h"
#include "platform/cpu.h"
#include "platform/program.h"
#include "player/player.h"
#include "screen/palette_buffer.h"
#include "screen/screen_library.h"

namespace rotozoom {

enum class Effect {
  kStartUp,
  kTitle,
  kPatternRotozoom,
  kPlasma,
  kGridPicture,
  kStripeRotozoom,
  kClosingPicture,
  kDone,
};

class RotozoomProgram : public vpc::Program {
 public:
  explicit RotozoomProgram(vpc::Cpu& cpu);

  void Main() override { RunRotozoomPart(); }
  // The program from its command line to its exit.
  void RunRotozoomPart();
  // Code, the built-in textures and pictures (about 221 KB) and the stack.
  std::uint32_t ImageBytes() const override { return 256 * 1024; }

  // Told at the start of every effect, for tools and tests (reads only).
  void SetEffectObserver(std::function<void(Effect)> observer) { observer_ = std::move(observer); }

  Effect effect() const { return effect_; }
  player::Player& player() { return player_; }
  const RotozoomTables& tables() const { return tables_; }

 private:
  void EnterEffect(Effect effect);

  vpc::Cpu& cpu_;
  screen::ScreenLibrary screen_;
  player::Player player_;
  frame::PartFrame frame_;
  RotozoomTables tables_;
  screen::PaletteBuffer palette_{};  // PaletteBuffer
  RotozoomContext context_;
  Effect effect_ = Effect::kStartUp;
  std::function<void(Effect)> observer_;
};

}  // namespace rotozoom
