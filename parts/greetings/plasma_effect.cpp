// The two-layer plasma: per tick the two path phases and the row wave move and the fade level
// follows the song; per frame the windows' offsets, the retrace, the 80 rows, the faded palette.
#include "assets/greetings/greetings_assets.h"
#include "parts/frame/vga_registers.h"
#include "parts/greetings/greetings_palette.h"
#include "parts/greetings/greetings_part.h"
#include "parts/greetings/mirrored_field.h"

namespace greetings {

namespace {
constexpr std::uint8_t kMaxScanLine80Rows = 0x44;   // each pixel row five scan lines
constexpr std::uint8_t kMaxScanLine200Rows = 0x41;  // each pixel row two scan lines
constexpr std::uint16_t kFadeOutPosition = 8;
constexpr std::uint16_t kFadeOutRow = 32;
}  // namespace

void GreetingsProgram::SetPlasmaPalette() {
  // Later ramps overwrite earlier ones: of the first two only entry 0 (black) is left.
  screen_.SetDacGradient(0, 127, 0, 0, 0, 63, 63, 63);
  screen_.SetDacGradient(128, 255, 63, 63, 63, 0, 0, 0);
  screen_.SetDacGradient(1, 49, 63, 63, 63, 0, 20, 40);
  screen_.SetDacGradient(50, 99, 0, 20, 40, 10, 20, 50);
  screen_.SetDacGradient(100, 149, 10, 20, 50, 30, 50, 63);
  screen_.SetDacGradient(150, 199, 30, 50, 63, 63, 63, 63);
  screen_.SetDacGradient(200, 255, 63, 63, 63, 63, 63, 63);
  ReadPaletteFromDac(cpu_, palette_, 0, 256, false);
  screen_.SetDacGradient(0, 255, 0, 0, 0, 0, 0, 0);
}

void GreetingsProgram::RunPlasmaPart() {
  EnterScene(Scene::kPlasma);
  cpu_.Fill(frame::kVideoSegment, 0, 0, 64000);
  BuildPlasmaTables(plasma_);
  frame::WriteIndexed(cpu_, frame::kCrtcIndex, 0x09, kMaxScanLine80Rows);
  const std::uint16_t plasma_layer_texture =
      frame_.RequireBlock(player_.DosAlloc(kMirroredFieldParagraphs));
  BuildMirroredField(cpu_, plasma_layer_texture, PlasmaSourceData());
  SetPlasmaPalette();

  PlasmaTickState state;
  screen_.InstallTimer(70);
  const auto fading = [this] {
    const std::uint16_t position = player_.PlayerGetPosition();
    return position > kFadeOutPosition ||
           (position == kFadeOutPosition && player_.PlayerGetRow() >= kFadeOutRow);
  };
  do {
    for (std::uint16_t n = screen_.TakeTicks(); n > 0; --n) PlasmaTick(state, fading);
    const std::uint16_t s = PathOffset(plasma_, state.phase1);
    const std::uint16_t d = static_cast<std::uint16_t>(PathOffset(plasma_, state.phase2) - s);
    screen_.WaitRetrace();
    DrawPlasmaFrame(cpu_, plasma_, s, d, state.t, plasma_layer_texture);
    WriteFadedPalette(cpu_, palette_, state.fade_level, 7);
  } while (state.fade_level != 0);

  screen_.RemoveTimer();
  player_.DosFree(plasma_layer_texture);
  frame::WriteIndexed(cpu_, frame::kCrtcIndex, 0x09, kMaxScanLine200Rows);
}

}  // namespace greetings
