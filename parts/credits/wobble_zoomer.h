// The credits effect: a rotozoomer over a 256 x 256 texture whose rows a travelling sine wave
// pushes sideways, and the credits text rolling up over it.
//
// The zoomer draws into an off-screen frame of 320 x 200 bytes, two screen pixels per texel
// step. The text is written one pixel row at a time into a 64 KB ring of 320-byte rows; a
// 320 x 200 window of the ring is added onto the frame, lifting every pixel under a glyph by 128
// into the palette's upper half. The ring scrolls by moving the window's start, so no text is
// ever moved. Three DOS blocks hold the texture, the ring and the frame.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "platform/cpu.h"

namespace credits {

inline constexpr int kSineSteps = 1024;  // a turn
inline constexpr int kFrameWidth = 320, kFrameHeight = 200;
inline constexpr std::uint16_t kFrameBytes = kFrameWidth * kFrameHeight;  // 64000
inline constexpr std::uint8_t kDashCode = 91;

// The writer's place in the text and in the ring.
struct OverlayWriter {
  std::uint16_t ring_offset = 0;    // S: the window's first ring byte
  std::uint16_t text_position = 0;  // start of the current line
  std::uint16_t line_width = 0;     // W: pixels the line is laid out over
  std::uint8_t glyph_row = 0;       // g: pixel row of the line written next, 0..19
  std::int8_t line_length = -2;     // characters before the line's carriage return
  bool finished = false;            // the end marker was found
};

class WobbleZoomer {
 public:
  explicit WobbleZoomer(vpc::Cpu& cpu) : cpu_(cpu) {}

  // Segments of the three 64 KB blocks.
  void SetBlocks(std::uint16_t zoom_texture, std::uint16_t text_ring_buffer,
                 std::uint16_t frame_buffer);
  // The program's working copies of the overlay font and of the converted text.
  void SetFont(std::span<const std::uint8_t> glyphs, std::span<const std::uint8_t> widths);
  void SetText(std::span<const std::uint8_t> text) { text_ = text; }

  // The sine table and its cosine twin: amplitude 4096, rounded.
  void BuildSineTables();
  void LoadZoomTexture();
  void RenderRotoZoom(std::uint16_t u, std::uint16_t v, std::uint16_t angle, std::uint16_t phase,
                      std::uint16_t step);
  void AddTextOverlay();
  void CopyFrameToScreen();
  // Returns true on the call that finds the end marker (the caller starts its fade-out).
  bool StepOverlayTextLine();
  void ResetWriter() { writer_ = OverlayWriter{}; }

  const OverlayWriter& writer() const { return writer_; }
  const std::array<std::int16_t, kSineSteps>& sine_table_1024() const { return sine_table_1024_; }
  const std::array<std::int16_t, kSineSteps>& cosine_table_1024() const {
    return cosine_table_1024_;
  }
  const std::array<std::int16_t, kFrameHeight>& row_start_table() const { return row_start_table_; }

 private:
  std::uint8_t* Block(std::uint16_t segment) { return cpu_.Conventional(segment, 0, 65536); }
  std::uint8_t Width(std::uint8_t code) const { return widths_[code - 64]; }
  void MeasureLine();

  vpc::Cpu& cpu_;
  std::uint16_t zoom_texture_ = 0, text_ring_buffer_ = 0, frame_buffer_ = 0;  // 64 KB blocks
  std::span<const std::uint8_t> glyphs_, widths_, text_;
  std::array<std::int16_t, kSineSteps> sine_table_1024_{};
  std::array<std::int16_t, kSineSteps> cosine_table_1024_{};
  std::array<std::int16_t, kFrameHeight> row_start_table_{};  // each row's u, wobble included
  OverlayWriter writer_;
};

}  // namespace credits
