// The small operations around the renderers: clearing what was drawn two frames ago on the back
// page, clearing and showing the work-buffer window, the moving plasma texture, and the backdrop.
#include <algorithm>
#include <cstdint>

#include "engine/object_engine.h"

namespace engine {

namespace {

constexpr std::uint16_t kSequencerIndex = 0x3C4;
constexpr std::uint16_t kSequencerData = 0x3C5;
constexpr int kPageBytes = 80 * 200;  // one plane's bytes of a page

std::uint32_t Load32(const std::uint8_t* bytes, std::uint16_t at) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = value << 8 | bytes[static_cast<std::uint16_t>(at + i)];
  return value;
}

}  // namespace

void ObjectEngine::ClearDirtyRect(ObjectRecord& obj) {
  DirtyRect& r = obj.dirty_rects[in_.page_flag & 1];
  cpu_.Out8(kSequencerIndex, 0x02);
  cpu_.Out8(kSequencerData, 0x0F);
  bool cut = false;
  if (r.min_x < 0 || r.min_y < 0 || r.max_x >= kScreenColumns || r.max_y >= kScreenRows) {
    // Nothing is drawn outside the screen, so a rectangle reaching beyond it is cleared within it.
    cut = !r.Empty();
    r.min_x = std::max<std::int16_t>(r.min_x, 0);
    r.min_y = std::max<std::int16_t>(r.min_y, 0);
    r.max_x = std::min<std::int16_t>(r.max_x, kScreenColumns - 1);
    r.max_y = std::min<std::int16_t>(r.max_y, kScreenRows - 1);
  }
  if (!r.Empty()) {
    const auto min_byte = static_cast<std::uint16_t>(static_cast<std::uint16_t>(r.min_x) >> 2);
    const auto max_byte = static_cast<std::uint16_t>(static_cast<std::uint16_t>(r.max_x) >> 2);
    // Whole four-byte stores from the byte holding minX: always at least one byte more than the
    // rectangle touches, and one row more for the flat fill's delayed last row. A run past the
    // row's end goes on into the next row, as the stores do; only the page's end stops it.
    const int touched = max_byte - min_byte + 1;
    const int width = (touched & ~3) + 4;
    for (int y = r.min_y; y <= r.max_y + 1; ++y) {
      const int start = y * 80 + min_byte;
      const int count = std::min(width, kPageBytes - start);
      if (count < width) cut = true;
      if (count <= 0) break;
      cpu_.Fill(kVideoSegment, static_cast<std::uint16_t>(start + in_.back_page_offset),
                kBackgroundColour, static_cast<std::size_t>(count));
    }
  }
  if (cut) ReportOutOfRange("dirty rectangle's clear cut at the edge of the screen");
  r = DirtyRect{};
}

void ObjectEngine::ClearObjectWindow(std::uint16_t segment) {
  for (int r = 0; r < kObjectWindowRows; ++r) {
    cpu_.Fill(segment, static_cast<std::uint16_t>(kObjectWindowOffset + r * 320), kBackgroundColour,
              kObjectWindowColumns);
  }
}

void ObjectEngine::BuildPlasmaTexture(std::uint16_t start, std::uint16_t delta,
                                      std::uint16_t destination, std::uint16_t source) {
  const std::uint8_t* field = cpu_.Conventional(source, 0, 0x10000);
  std::uint8_t* texture = cpu_.Conventional(destination, 0, 128 * 256);
  if (field == nullptr || texture == nullptr) return;
  for (int r = 0; r < 128; ++r) {
    for (int j = 0; j < 32; ++j) {
      const auto o = static_cast<std::uint16_t>(start + r * 256 + 4 * j);
      // Four texels as one 32-bit sum: a byte's carry runs into the byte above it, which an even
      // field (bit 0 of every byte clear) absorbs without changing that byte's quarter.
      const std::uint32_t t =
          Load32(field, o) + Load32(field, static_cast<std::uint16_t>(o + delta));
      const std::uint32_t quarters = (t & 0xFCFCFCFCu) >> 2;
      std::uint8_t* out = texture + r * 256 + 4 * j;
      for (int i = 0; i < 4; ++i) out[i] = static_cast<std::uint8_t>(quarters >> (8 * i));
    }
  }
}

void ObjectEngine::CopyToScreen(const std::uint8_t* source) {
  cpu_.WriteBlock(kVideoSegment, 0, source, 64000);
}

}  // namespace engine
