// The tunnel: a flight down a tunnel that turns with the music, its walls changing material
// slice by slice, its rows narrowing and widening on a fixed schedule and later twisting in
// phases; it fades out on a point of the song, or ends early on Escape.
#pragma once

#include <cstdint>
#include <functional>

#include "parts/frame/part_frame.h"
#include "parts/tunnel/tunnel_ring.h"
#include "parts/tunnel/tunnel_schedule.h"
#include "platform/cpu.h"
#include "platform/program.h"
#include "player/player.h"
#include "screen/screen_library.h"

namespace tunnel {

enum class Scene {
  kStartUp,
  kMusicWait,  // the previous program's screen, its last-faded colours black
  kFlight,
  kFadeOut,  // the first frame that writes the faded palette
  kDone,
};

// The effect's state; 8-bit values wrap as bytes.
struct TunnelState {
  std::uint8_t angle = 128;
  std::uint8_t depth = 0;
  std::uint8_t width_index = 64;
  std::uint8_t column = 0;
  std::uint8_t phase = 0;
  std::uint16_t total = 0;  // update ticks since the timer started
  std::uint8_t fade = 128;
  std::uint16_t slice_position = 4;  // into kSliceSequence, kept within 0..7
  std::uint8_t slice_latch = 0;      // 0: the next tick takes the next slice
  std::uint16_t pending_ticks = 1;
};

class TunnelProgram : public vpc::Program {
 public:
  explicit TunnelProgram(vpc::Cpu& cpu);

  void Main() override { RunTunnelPart(); }
  // The program from its command line to its exit.
  void RunTunnelPart();
  // Code, the built-in map, shading, slices and palette (130 KB), and the stack.
  std::uint32_t ImageBytes() const override { return 176 * 1024; }

  // Told at the start of every scene, for tools and tests (reads only).
  void SetSceneObserver(std::function<void(Scene)> observer) { observer_ = std::move(observer); }

  Scene scene() const { return scene_; }
  const TunnelState& state() const { return state_; }
  const player::Player& player() const { return player_; }
  player::Player& player() { return player_; }
  const TunnelPaletteBytes& palette() const { return palette_; }
  const TunnelRenderer& renderer() const { return renderer_; }

 private:
  // One update tick of the flight.
  void UpdateTick();
  void EnterScene(Scene scene);
  void StartUp();
  void Fly();
  void ShutDown();
  void BuildCurrentRow();
  void WritePalette(std::uint8_t level);

  vpc::Cpu& cpu_;
  screen::ScreenLibrary screen_;
  player::Player player_;
  frame::PartFrame frame_;
  TunnelRenderer renderer_;
  TunnelPaletteBytes palette_{};  // TunnelPalette
  WidthTable widths_{};           // WidthTable
  TunnelState state_;
  Scene scene_ = Scene::kStartUp;
  std::function<void(Scene)> observer_;
};

}  // namespace tunnel
