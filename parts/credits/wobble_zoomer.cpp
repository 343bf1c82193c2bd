#include "parts/credits/wobble_zoomer.h"

#include <algorithm>

#include "credits_assets.h"
#include "parts/frame/float_tables.h"
#include "parts/frame/vga_registers.h"

namespace credits {

namespace {
constexpr std::uint16_t kRingRowBytes = kFrameWidth;
constexpr int kGlyphRows = static_cast<int>(kOverlayGlyphRows);
constexpr int kGlyphColumns = static_cast<int>(kOverlayGlyphColumns);
constexpr std::uint8_t kCarriageReturn = 0x0D;
// The row's middle: a line of width W starts W / 2 to its left.
constexpr std::uint16_t kRowCentre = 159;
}  // namespace

void WobbleZoomer::SetBlocks(std::uint16_t zoom_texture, std::uint16_t text_ring_buffer,
                             std::uint16_t frame_buffer) {
  zoom_texture_ = zoom_texture;
  text_ring_buffer_ = text_ring_buffer;
  frame_buffer_ = frame_buffer;
}

void WobbleZoomer::SetFont(std::span<const std::uint8_t> glyphs,
                           std::span<const std::uint8_t> widths) {
  glyphs_ = glyphs;
  widths_ = widths;
}

void WobbleZoomer::BuildSineTables() {
  frame::BuildTable(sine_table_1024_, frame::Wave::kSine, kSineSteps / 2, 4096, 0,
                    frame::Conversion::kRound);
  frame::BuildTable(cosine_table_1024_, frame::Wave::kCosine, kSineSteps / 2, 4096, 0,
                    frame::Conversion::kRound);
}

// The stored texels lie in 3..248; halved they fall in 0..127, the palette's lower half, and
// leave the upper half for the pixels a glyph lifts by 128.
void WobbleZoomer::LoadZoomTexture() {
  std::uint8_t* texture = Block(zoom_texture_);
  for (int half = 0; half < 2; ++half) {
    const auto stored = ZoomTextureHalf(half);
    std::uint8_t* out = texture + half * kTextureHalfBytes;
    for (std::size_t i = 0; i < kTextureHalfBytes; ++i) out[i] = stored[i] >> 1;
  }
}

// Coordinates are 8.8 fixed point in texels and wrap at 256 texels (16 bits). c and s, about
// 128 cos and 128 sin, step half a texel per pixel pair, so the picture turns but never zooms.
void WobbleZoomer::RenderRotoZoom(std::uint16_t u, std::uint16_t v, std::uint16_t angle,
                                  std::uint16_t phase, std::uint16_t step) {
  const int c = cosine_table_1024_[angle & (kSineSteps - 1)] >> 5;
  const int s = sine_table_1024_[angle & (kSineSteps - 1)] >> 5;
  const auto us = static_cast<std::uint16_t>(u - 80 * c + 100 * s);
  const auto vs = static_cast<std::uint16_t>(v - 80 * s - 100 * c);
  // The wobble: row r starts up to 16 texels aside, the wave running `step` entries a row.
  for (int r = 0; r < kFrameHeight; ++r) {
    row_start_table_[r] = static_cast<std::int16_t>(
        us - r * s - sine_table_1024_[(phase + step * r) & (kSineSteps - 1)]);
  }
  const std::uint8_t* texture = Block(zoom_texture_);
  std::uint8_t* out = Block(frame_buffer_);
  for (int r = 0; r < kFrameHeight; ++r) {
    auto tu = static_cast<std::uint16_t>(row_start_table_[r]);
    auto tv = static_cast<std::uint16_t>(vs + r * c);
    std::uint8_t* row = out + r * kFrameWidth;
    for (int k = 0; k < kFrameWidth / 2; ++k) {
      tu = static_cast<std::uint16_t>(tu + c);
      tv = static_cast<std::uint16_t>(tv + s);
      const std::uint8_t texel = texture[(tv & 0xFF00) | (tu >> 8)];
      row[2 * k] = texel;
      row[2 * k + 1] = texel;
    }
  }
}

// A covered pixel holds a texel of at most 127 plus 128, so a sum never carries into the next
// byte and the adds could as well be done several bytes at a time. The window is read modulo the
// ring's 64 KB: once S passes 1536 its last rows come from the ring's start.
void WobbleZoomer::AddTextOverlay() {
  const std::uint8_t* ring = Block(text_ring_buffer_);
  std::uint8_t* out = Block(frame_buffer_);
  const std::uint16_t start = writer_.ring_offset;
  const std::size_t before_wrap = std::min<std::size_t>(kFrameBytes, 65536 - start);
  for (std::size_t i = 0; i < before_wrap; ++i) {
    out[i] = static_cast<std::uint8_t>(out[i] + ring[start + i]);
  }
  for (std::size_t i = before_wrap; i < kFrameBytes; ++i) {
    out[i] = static_cast<std::uint8_t>(out[i] + ring[i - before_wrap]);
  }
}

void WobbleZoomer::CopyFrameToScreen() {
  cpu_.WriteBlock(frame::kVideoSegment, 0, Block(frame_buffer_), kFrameBytes);
}

bool WobbleZoomer::StepOverlayTextLine() {
  std::uint8_t* ring = Block(text_ring_buffer_);
  OverlayWriter& w = writer_;
  // The row that enters the window at the bottom edge when S moves on.
  const auto entering = static_cast<std::uint16_t>(w.ring_offset + kFrameBytes);
  for (std::uint16_t i = 0; i < kRingRowBytes; ++i)
    ring[static_cast<std::uint16_t>(entering + i)] = 0;
  if (!w.finished && w.line_length > 0) {
    auto x = static_cast<std::uint16_t>(entering + kRowCentre - (w.line_width >> 1));
    for (int i = 0; i < w.line_length; ++i) {
      const std::uint8_t code = text_[w.text_position + i];
      const std::uint8_t* glyph =
          &glyphs_[static_cast<std::size_t>(code - kFirstFontCode) * kOverlayGlyphBytes +
                   w.glyph_row * kGlyphColumns];
      for (int j = 0; j < Width(code); ++j) ring[x++] = glyph[j];
      ++x;  // one blank column between glyphs
    }
  }
  bool found_marker = false;
  if (++w.glyph_row == kGlyphRows) {
    w.glyph_row = 0;
    if (!w.finished) {
      w.text_position = static_cast<std::uint16_t>(w.text_position + w.line_length + 2);
      if (text_[w.text_position] == kEndMarker) {
        w.finished = true;
        found_marker = true;
      } else {
        MeasureLine();
      }
    }
  }
  w.ring_offset = static_cast<std::uint16_t>(w.ring_offset + kRingRowBytes);
  return found_marker;
}

// A line is centred on its width; a line with a dash is laid out so that its first dash sits on
// the row's middle, whatever stands before or after it.
void WobbleZoomer::MeasureLine() {
  OverlayWriter& w = writer_;
  int length = 0, width = 0;
  bool dash = false;
  while (text_[w.text_position + length] != kCarriageReturn) {
    const std::uint8_t code = text_[w.text_position + length];
    if (!dash && code == kDashCode) {
      width = 2 * width + Width(code);
      dash = true;
    } else if (!dash) {
      width += Width(code) + 1;
    }
    ++length;
  }
  if (!dash) width += 1;  // the carriage return's share
  w.line_length = static_cast<std::int8_t>(length);
  w.line_width = static_cast<std::uint16_t>(width);
}

}  // namespace credits
