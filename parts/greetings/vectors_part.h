// The cube effect's driver: the sequence, palettes, page flips, mode switches and timing around
// the object engine, which transforms and draws the cube on the record, tables and blocks the
// driver lends it. States 1..5 draw into the hidden one of two unchained pages (offsets 0 and
// 32000) at 60 ticks a second; states 6..9 draw through a work buffer onto the chained screen
// at 70. Every state change flashes the cube's colours in from white.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "engine/object_engine.h"
#include "engine/object_record.h"
#include "parts/frame/part_frame.h"
#include "parts/greetings/greetings_scene.h"
#include "platform/cpu.h"
#include "player/player.h"
#include "screen/palette_buffer.h"
#include "screen/screen_library.h"

namespace greetings {

inline constexpr std::uint16_t kWorkBufferParagraphs = 0x0FA0;
inline constexpr std::uint16_t kFaceTextureParagraphs = 0x0800;
inline constexpr std::uint16_t kSecondPageOffset = 32000;

// The cube as the effect fills the record from it: 8 corners of a 20-unit cube about the origin,
// 6 faces of 4 corners each, and the faces' flat colours.
const engine::ObjectDefinition& CubeDefinition();

class VectorsPart {
 public:
  VectorsPart(vpc::Cpu& cpu, screen::ScreenLibrary& screen, player::Player& player,
              frame::PartFrame& frame, screen::PaletteBuffer& palette,
              std::function<void(Scene)> enter_scene);
  VectorsPart(const VectorsPart&) = delete;
  VectorsPart& operator=(const VectorsPart&) = delete;

  // The whole effect; ends with the timer removed, the screen white and the player stopped.
  void RunVectorsPart();

  // --- The driver's own operations ---
  // Shows the back page once the display is active again, waits for the retrace that latches it,
  // and makes the other page the back page.
  void FlipPage();
  void StepObjectAngles(engine::ObjectRecord& obj);
  void StepTexturePhases();
  void SetPlanarMode();
  void SetChainedMode();
  // A linear ramp into PaletteBuffer in the inverted form; the Odd form writes odd entries only.
  void RampPaletteBuffer(int first, int last, int r1, int g1, int b1, int r2, int g2, int b2);
  void RampPaletteBufferOdd(int first, int last, int r1, int g1, int b1, int r2, int g2, int b2);
  // TexturePathColumn and TexturePathRow, the engine's sine, cosine and row tables, and the
  // texture offset and delta of the starting phases.
  void BuildTables();
  // Attribute register 11h: the border colour.
  void SetOverscanColour(std::uint8_t colour);
  // DAC entries 0 .. count - 1 at the flash level: level 0 white, 32 the palette itself.
  void WriteFlash(int count);

  // --- Read-only view for tests ---
  int render_state() const { return render_state_; }
  int flash_level() const { return flash_level_; }
  std::uint8_t page_flag() const { return page_flag_; }
  std::uint16_t back_page_offset() const { return back_page_offset_; }
  const engine::ObjectRecord& object() const { return object_; }
  const engine::SineTable2048& sine_table() const { return sine_table_; }
  const engine::SineTable2048& cosine_table() const { return cosine_table_; }
  const std::array<std::uint8_t, 256>& texture_path_column() const { return path_column_; }
  const std::array<std::uint8_t, 256>& texture_path_row() const { return path_row_; }
  std::uint16_t texture_offset() const { return texture_offset_; }
  std::uint16_t texture_delta() const { return texture_delta_; }
  const screen::PaletteBuffer& ramp_palette_copy() const { return ramp_palette_copy_; }

 private:
  void SetUp();
  void SetUpPalette();
  void FillObjectRecord();
  void CopyBackdropToPages();
  void WaitForSong(std::uint16_t position, std::uint16_t row);
  void RunPagedStates();
  void SwitchPagedState(std::uint16_t position);
  void SwitchToChainedMode();
  void RunChainedStates();
  void SwitchChainedState(std::uint16_t position);
  void RunEnding();
  void EnterState(int state);
  void SequencerWrite(std::uint8_t index, std::uint8_t value);
  void CrtcWrite(std::uint8_t index, std::uint8_t value);

  vpc::Cpu& cpu_;
  screen::ScreenLibrary& screen_;
  player::Player& player_;
  frame::PartFrame& frame_;
  screen::PaletteBuffer& palette_;  // PaletteBuffer, every component held xor 63 here
  std::function<void(Scene)> enter_scene_;

  // The engine's tables and variables, lent to it for its whole life.
  engine::SineTable2048 sine_table_{};               // SineTable2048
  engine::SineTable2048 cosine_table_{};             // CosineTable2048
  engine::RowTable row_offset_table_{};              // RowOffsetTable: y * 320
  engine::RowTable planar_row_offset_table_{};       // PlanarRowOffsetTable: y * 80
  std::uint8_t page_flag_ = 0;                       // PageFlag: the page being drawn
  std::uint16_t back_page_offset_ = 0;               // BackPageOffset
  engine::BankPaletteSource bank_palette_source_{};  // BankPaletteSource
  engine::ObjectRecord object_{};                    // ObjectRecord
  engine::ObjectEngine engine_;

  screen::PaletteBuffer ramp_palette_copy_{};    // RampPaletteCopy
  std::array<std::uint8_t, 256> path_column_{};  // TexturePathColumn
  std::array<std::uint8_t, 256> path_row_{};     // TexturePathRow
  std::uint8_t texture_phase1_ = 0;
  std::uint8_t texture_phase2_ = 0;
  std::uint16_t texture_offset_ = 0;
  std::uint16_t texture_delta_ = 0;
  int render_state_ = 0;              // RenderState 1..9
  int flash_level_ = 0;               // 0 (white) .. 32 (the palette), 33 once a flash has ended
  std::uint16_t work_buffer_ = 0;     // WorkBuffer segment
  std::uint16_t face_texture_ = 0;    // FaceTexture segment
  std::uint16_t mirrored_field_ = 0;  // MirroredField segment
};

}  // namespace greetings
