#include "parts/opening/logo_screens.h"

#include <algorithm>

#include "parts/frame/block_ops.h"
#include "parts/frame/vga_registers.h"
#include "parts/opening/dot_palette.h"

namespace opening {

namespace {
using frame::kCrtcIndex;
using frame::kGraphicsIndex;
using frame::kSequencerIndex;
using frame::kVideoSegment;

constexpr std::uint8_t kMapMask = 0x02;
constexpr std::uint8_t kMaxScanLine = 0x09;
// CRTC 09h: bit 6 is the top bit of the line-compare value and stays set; the low bits count
// scan lines per row minus one.
constexpr std::uint8_t kDistinctLines = 0x40;
constexpr std::uint8_t kDoubledLines = 0x41;

void SelectPlaneOfColumn(vpc::Cpu& cpu, int x) {
  cpu.Out8(kSequencerIndex + 1, static_cast<std::uint8_t>(1 << (x & 3)));
}

void InvertInto(screen::PaletteBuffer& buffer) {
  for (screen::PaletteEntry& entry : buffer) {
    for (int c = 0; c < 3; ++c) entry[c] = static_cast<std::uint8_t>(entry[c] ^ 63);
  }
}
}  // namespace

void LogoScreens::SetUnchainedMode() {
  // Sequencer memory mode: chain 4 off (bit 3), then odd/even addressing off (bit 2 set).
  frame::ModifyIndexed(cpu_, kSequencerIndex, 0x04, 0xF7, 0x00);
  frame::ModifyIndexed(cpu_, kSequencerIndex, 0x04, 0xFF, 0x04);
  // Graphics controller: host odd/even off (05h bit 4), chain odd/even off (06h bit 1).
  frame::ModifyIndexed(cpu_, kGraphicsIndex, 0x05, 0xEF, 0x00);
  frame::ModifyIndexed(cpu_, kGraphicsIndex, 0x06, 0xFD, 0x00);
  // CRTC: doubleword addressing off (14h bit 6), byte addressing on (17h bit 6).
  frame::ModifyIndexed(cpu_, kCrtcIndex, 0x14, 0xBF, 0x00);
  frame::ModifyIndexed(cpu_, kCrtcIndex, 0x17, 0xFF, 0x40);
  frame::WriteIndexed(cpu_, kSequencerIndex, kMapMask, 0x0F);
  // With all four planes enabled one pass clears them all, but for their last byte.
  frame::BlockFill(cpu_, vpc::FarPtr{kVideoSegment, 0}, 0, 65535);
}

void LogoScreens::ScatterEndPictureGroups() {
  const auto source = EndPicturePixels();
  std::copy(source.begin(), source.end(), end_pixels_.begin());
  end_pixels_loaded_ = true;
  for (std::uint8_t& pixel : end_pixels_) {
    // The eight copies of the colour set look the same; the next program cycles greys over the
    // groups. A pixel that lands on 0 is moved again, so none keeps the background's index.
    do {
      pixel = static_cast<std::uint8_t>(pixel + 32 * random_.Below(8));
    } while (pixel == 0);
  }
}

void LogoScreens::DrawEndPictureRows(int first, int last) {
  for (int x = 0; x < 320; ++x) {
    SelectPlaneOfColumn(cpu_, x);
    for (int y = first; y <= last; ++y) {
      cpu_.Write8(kVideoSegment, static_cast<std::uint16_t>(kEndPictureStart + 80 * y + (x >> 2)),
                  end_pixels_[320 * y + x]);
    }
  }
}

void LogoScreens::SetupLogoScroller() {
  frame::SetDisplayStart(cpu_, kLogoHiddenStart);
  frame::WriteIndexed(cpu_, kCrtcIndex, kMaxScanLine, kDistinctLines);

  // The card takes up a new start only at the next retrace; until then it shows the old start,
  // where the logo is about to go. From that retrace on the screen shows only background pixels,
  // so neither the palette change nor the logo's pixels show.
  screen_.WaitRetrace();
  LoadPalette(palette_, LogoPicturePalette());
  WriteDacRun(cpu_, palette_, 0, 256);

  ScatterEndPictureGroups();

  // The logo, each picture row on two scan lines.
  cpu_.Out8(kSequencerIndex, kMapMask);
  const auto logo = LogoPicturePixels();
  for (int x = 0; x < 320; ++x) {
    SelectPlaneOfColumn(cpu_, x);
    for (int y = 0; y < 200; ++y) {
      const std::uint8_t v = logo[320 * y + x];
      cpu_.Write8(kVideoSegment, static_cast<std::uint16_t>(160 * y + 80 + (x >> 2)), v);
      cpu_.Write8(kVideoSegment, static_cast<std::uint16_t>(160 * y + (x >> 2)), v);
    }
  }
  // The scroll passes over the first 70 rows' stretch in the logo palette; they come last.
  DrawEndPictureRows(kEndRowsDrawnLate, 199);

  ReadDac(cpu_, palette_);
  InvertInto(palette_);
}

void LogoScreens::ShowEndPicture() {
  LoadPalette(palette_, EndPicturePalette());
  InvertInto(palette_);
  if (!end_pixels_loaded_) ScatterEndPictureGroups();
  cpu_.Out8(kSequencerIndex, kMapMask);
  DrawEndPictureRows(0, kEndRowsDrawnLate - 1);
  frame::WriteIndexed(cpu_, kCrtcIndex, kMaxScanLine, kDoubledLines);
  frame::SetDisplayStart(cpu_, kEndPictureStart);
}

}  // namespace opening
