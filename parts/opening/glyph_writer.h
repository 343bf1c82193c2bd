// The two glyph writers: the notice typed over the dot object (added onto the chained screen so
// it mixes with the dots) and the logo text stored into the unchained 400-line memory (each
// glyph row on two scan lines). One glyph per 8 ticks, proportional spacing, centred lines.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "assets/opening/opening_assets.h"
#include "platform/cpu.h"

namespace opening {

// GlyphWriterState.
struct GlyphWriterState {
  std::int16_t position = 0;  // code being drawn in the line, 1-based once advanced
  std::int16_t line = 0;
  std::int16_t x = 0;      // pen, in pixels
  std::int16_t delay = 0;  // ticks to wait before the next glyph
};

// Where a text's lines start: 160 - (S >> 1), S the sum of (width + 1) over the line's codes.
std::vector<std::uint16_t> ComputeLineStartX(std::span<const std::uint8_t> slots,
                                             const std::array<std::uint8_t, kGlyphCount>& widths);

class GlyphWriters {
 public:
  static constexpr std::int16_t kNoticeDelay = 128;
  static constexpr std::int16_t kLogoTextDelay = 8;
  static constexpr int kNoticeLines = 9;
  static constexpr int kLogoTextLines = 7;

  explicit GlyphWriters(vpc::Cpu& cpu) : cpu_(cpu) {}

  // Copies the font and widths into place and computes LineStartX of both texts.
  void Init();

  // The set-up before a text: first line, its start, the given delay.
  void Begin(Text text, std::int16_t delay);

  // One tick of the notice writer (chained screen, added) and of the logo-text writer
  // (unchained memory, stored; the sequencer index must already be 02h, the map mask).
  void StepGlyphWriter();
  void StepPlanarGlyphWriter();

  const GlyphWriterState& state() const { return state_; }
  const std::vector<std::uint16_t>& line_start_x(Text text) const {
    return text == Text::kNotice ? notice_start_x_ : logo_start_x_;
  }

 private:
  // Advances to the next code; returns its glyph index and width.
  template <typename Draw>
  void Step(std::span<const std::uint8_t> slots, const std::vector<std::uint16_t>& start_x,
            Draw draw);

  vpc::Cpu& cpu_;
  std::array<std::uint8_t, kGlyphCount * kGlyphBytes> font_{};
  std::array<std::uint8_t, kGlyphCount> widths_{};
  std::vector<std::uint16_t> notice_start_x_;
  std::vector<std::uint16_t> logo_start_x_;
  GlyphWriterState state_;
};

}  // namespace opening
