// The cube's nine render states: the paged states 1..5 while the song is at positions 9..16, the
// switch to chained mode, the work-buffer states 6..9 until position 24 row 60, and the ending.
#include <algorithm>

#include "assets/greetings/greetings_assets.h"
#include "parts/frame/vga_registers.h"
#include "parts/greetings/vectors_part.h"

namespace greetings {

namespace {
constexpr int kFlashTop = 32;  // fade shift 5
// Both ends are inclusive: RunPagedStates goes on while the position is 9 to 16 and leaves at 17.
constexpr std::uint16_t kLastPagedPosition = 16, kFirstPagedPosition = 9;
constexpr std::uint16_t kEndPosition = 24, kEndRow = 60;
constexpr int kEndingCountdown = 120;
constexpr int kBurnOutFrames = 24;
// Equals kEndingCountdown >> 1 (120 >> 1 = 60), so RunEnding starts with the colour state 9
// already draws in and the lines don't jump.
constexpr std::uint8_t kFadingLineColour = 60;
// State 4's face banks: opposite faces share one of three 64-entry banks.
constexpr std::array<std::uint8_t, 6> kTexturedFaceBanks = {0, 64, 0, 64, 128, 128};
}  // namespace

// Putting the level back to 0 makes the frame loops write the palette again, from the start of the
// flash.
void VectorsPart::EnterState(int state) {
  render_state_ = state;
  flash_level_ = 0;
  enter_scene_(CubeStateScene(state));
}

// The state check makes each setup run once, however many frames its position lasts. Positions
// without a test, such as 14, keep the current state.
void VectorsPart::SwitchPagedState(std::uint16_t position) {
  if (position == 11 && render_state_ != 2) EnterState(2);
  if (position == 12 && render_state_ != 3) EnterState(3);
  if (position == 13 && render_state_ != 4) {
    const auto texture = CubeTextureData();
    for (int i = 0; i < 128; ++i) {
      // Rows of 128 bytes land 256 apart, so the texture takes the left half of each 256-byte row:
      // row 1 starts at 256, row 127 at 32512.
      cpu_.WriteBlock(face_texture_, static_cast<std::uint16_t>(256 * i), texture.data() + 128 * i,
                      128);
    }
    const auto colours = CubeTexturePaletteData();
    for (int bank = 0; bank < 3; ++bank) {
      for (int i = 0; i < 64; ++i) {
        const std::uint8_t* c = colours.data() + 4 * i;
        // All three banks get the same 64 colours, so entries 5, 69 and 133 start out equal.
        bank_palette_source_[static_cast<std::size_t>(64 * bank + i)] =
            screen::PaletteEntry{c[0], c[1], c[2], c[3]};
      }
    }
    object_.face_bytes = kTexturedFaceBanks;
    EnterState(4);
  }
  if (position == 15 && render_state_ != 5) {
    // Puts back the first 192 entries, which state 4 replaced with its texture banks; face_bytes
    // stays as state 4 set it.
    std::copy_n(ramp_palette_copy_.begin(), 192, bank_palette_source_.begin());
    EnterState(5);
  }
}

// The state is switched before the palette write and the draw, so the frame that sees a new
// position already uses the new renderer and colours. State 1 is announced without EnterState, so
// render_state_ and flash_level_ keep the values they had on entry.
void VectorsPart::RunPagedStates() {
  enter_scene_(CubeStateScene(1));
  std::uint16_t position = 0;
  do {
    engine_.TransformObject(object_);
    engine_.ClearDirtyRect(object_);
    SwitchPagedState(player_.PlayerGetPosition());
    if ((render_state_ < 4 && flash_level_ <= kFlashTop) || render_state_ >= 4) WriteFlash(192);
    if (render_state_ == 5) {
      // Overwrites the texture that state 4 loaded, and must come before the default case below
      // draws from it.
      engine_.BuildPlasmaTexture(texture_offset_, texture_delta_, face_texture_, mirrored_field_);
    }
    switch (render_state_) {
      case 1:
        engine_.DrawFacesFlat(object_);
        break;
      case 2:
        engine_.DrawFacesDepthShaded(object_);
        break;
      case 3:
        engine_.DrawFacesGouraud(object_);
        break;
      default:
        engine_.DrawFacesTextured(object_, face_texture_);
        break;
    }
    FlipPage();
    // A frame that took three ticks turns the cube three steps, so its speed doesn't depend on the
    // drawing time.
    for (std::uint16_t n = screen_.TakeTicks(); n > 0; --n) {
      StepObjectAngles(object_);
      if (render_state_ == 5) StepTexturePhases();
      // States 1..3 let the level pass 32 once and stop writing; 4 and 5 stay at 32 and write on,
      // because the textured renderer reshades its banks every frame.
      if (render_state_ < 4 && flash_level_ <= kFlashTop) ++flash_level_;
      if (render_state_ >= 4 && flash_level_ < kFlashTop) ++flash_level_;
    }
    position = player_.PlayerGetPosition();
  } while (position >= kFirstPagedPosition && position <= kLastPagedPosition);
}

void VectorsPart::SwitchToChainedMode() {
  // With all 256 entries the same white, the backdrop copied below can't show its own colours
  // until the palette is written again.
  screen_.SetDacGradient(0, 255, 63, 63, 63, 63, 63, 63);
  SequencerWrite(0x01, 0x21);  // screen off while the mode changes
  SetChainedMode();
  engine_.CopyToScreen(VectorBackdropData().data());
  SequencerWrite(0x01, 0x01);
  screen_.SetTimerRate(70);
  EnterState(6);
  // Phase 2's cube colours on the odd entries (the additive renderers land there); the even
  // entries keep theirs, 192..252 the backdrop's.
  RampPaletteBufferOdd(0, 63, 0, 0, 0, 20, 20, 40);
  RampPaletteBufferOdd(64, 127, 20, 20, 40, 10, 20, 50);
  RampPaletteBufferOdd(128, 191, 10, 20, 50, 50, 60, 63);
  RampPaletteBufferOdd(192, 255, 50, 60, 63, 0, 0, 0);
  // Entry 254 has to be black because state 8 points the border at it; the ramps of states 7 and 8
  // end below it.
  RampPaletteBuffer(254, 255, 0, 0, 0, 0, 0, 0);
  flash_level_ = 0;
}

void VectorsPart::SwitchChainedState(std::uint16_t position) {
  if (position == 19 && render_state_ != 7) {
    // Neighbouring ramps share an end entry and its colour, here 45 and 95, so the joins show no
    // step.
    RampPaletteBuffer(5, 45, 36, 36, 52, 20, 28, 36);
    RampPaletteBuffer(45, 95, 20, 28, 36, 1, 2, 12);
    RampPaletteBuffer(95, 140, 1, 2, 12, 0, 0, 0);
    EnterState(7);
  }
  if (position == 21 && render_state_ != 8) {
    SetOverscanColour(254);
    RampPaletteBuffer(0, 10, 0, 0, 0, 30, 0, 0);
    RampPaletteBuffer(10, 30, 30, 0, 0, 62, 40, 0);
    RampPaletteBuffer(30, 60, 62, 40, 0, 63, 63, 63);
    // RunChainedStates no longer clears the buffer from state 8 on, so whatever state 7 left has
    // to go here, once, over the full 320 by 200 bytes.
    cpu_.Fill(work_buffer_, 0, 0, 64000);
    EnterState(8);
  }
  if (position == 23 && render_state_ != 9) {
    // The ramps now run downward, from white at entry 0 to black at entry 60, so lines drawn in
    // kFadingLineColour are black on white.
    RampPaletteBuffer(0, 10, 63, 63, 63, 33, 63, 63);
    RampPaletteBuffer(10, 30, 33, 63, 63, 1, 23, 63);
    RampPaletteBuffer(30, 60, 1, 23, 63, 0, 0, 0);
    RampPaletteBuffer(192, 255, 63, 63, 63, 63, 63, 63);
    RampPaletteBuffer(61, 62, 0, 0, 0, 0, 0, 0);
    SetOverscanColour(61);
    engine_.ClearObjectWindow(frame::kVideoSegment);
    EnterState(9);
  }
}

void VectorsPart::RunChainedStates() {
  for (;;) {
    engine_.TransformObject(object_);
    // States 8 and 9 skip this and draw over what the last frame left in the buffer.
    if (render_state_ < 8) engine_.ClearObjectWindow(work_buffer_);
    SwitchChainedState(player_.PlayerGetPosition());
    if (flash_level_ <= kFlashTop) {
      WriteFlash(render_state_ == 7 ? 192 : 256);
      // The tick loop below stops at 32, so the full level is written exactly once before 33 ends
      // the writes: level 31 plus three ticks gives 32, one write, then 33.
      if (flash_level_ == kFlashTop) flash_level_ = kFlashTop + 1;
    }
    switch (render_state_) {
      case 6:
        engine_.DrawFacesAdditiveTextured(object_, mirrored_field_, work_buffer_);
        break;
      case 7:
        engine_.DrawFacesAdditiveGouraud(object_, work_buffer_);
        break;
      case 8:
        engine_.DrawBurningWireframe(object_, work_buffer_);
        break;
      default:
        engine_.DrawFadingWireframe(object_, work_buffer_, kFadingLineColour);
        break;
    }
    screen_.WaitRetrace();
    for (std::uint16_t n = screen_.TakeTicks(); n > 0; --n) {
      StepObjectAngles(object_);
      if (flash_level_ < kFlashTop) ++flash_level_;
    }
    // The row counts only at position 24 itself.
    const std::uint16_t position = player_.PlayerGetPosition();
    // A later position ends the loop whatever its row; without this test, position 25 at row 0
    // would keep it running.
    if (position > kEndPosition) break;
    if (position == kEndPosition && player_.PlayerGetRow() >= kEndRow) break;
  }
}

void VectorsPart::RunEnding() {
  enter_scene_(Scene::kCubeEnding);
  // The line colour falls from 60 by one every two ticks while the cube turns on.
  int countdown = kEndingCountdown;
  do {
    engine_.TransformObject(object_);
    engine_.DrawFadingWireframe(object_, work_buffer_, static_cast<std::uint16_t>(countdown >> 1));
    screen_.WaitRetrace();
    for (std::uint16_t n = screen_.TakeTicks(); n > 0; --n) {
      StepObjectAngles(object_);
      // The stop at 0 is what ends the loop: three ticks at countdown 2 would otherwise step past
      // 0, and the test for exactly 0 would miss it.
      if (countdown > 0) --countdown;
    }
  } while (countdown != 0);
  // The cube stands still while its fire burns out.
  for (int i = 0; i < kBurnOutFrames; ++i) {
    // With no TransformObject call the wireframe stays in its last pose. This loop counts frames,
    // not ticks.
    engine_.DrawFadingWireframe(object_, work_buffer_, 0);
    screen_.WaitRetrace();
  }
  screen_.RemoveTimer();
  cpu_.Fill(frame::kVideoSegment, 0, 255, 64000);
  // Entry 0 was white in state 9, so it turns black before the border switches to it. The picture
  // is unaffected, as the fill above left only pixels of value 255.
  screen_.SetDacEntry(0, 0, 0, 0);
  SetOverscanColour(0);
  frame_.StopMusic();
}

}  // namespace greetings
