#include "parts/opening/dot_palette.h"

#include "parts/frame/vga_registers.h"

namespace opening {

namespace {
using screen::PaletteBuffer;
using screen::PaletteEntry;

constexpr int kDotFadeShift = 7;  // levels 0..128
constexpr int kFlashShift = 5;    // levels 0..32

// Per component, as signed bytes: a - b.
PaletteEntry Difference(const PaletteEntry& a, const PaletteEntry& b) {
  PaletteEntry d;
  for (int c = 0; c < 3; ++c) d[c] = static_cast<std::uint8_t>(a[c] - b[c]);
  return d;
}
}  // namespace

void WriteDacRun(vpc::Cpu& cpu, const PaletteBuffer& buffer, int first, int count) {
  cpu.Out8(frame::kDacWriteIndex, static_cast<std::uint8_t>(first));
  for (int i = first; i < first + count; ++i) {
    for (int c = 0; c < 3; ++c) cpu.Out8(frame::kDacData, buffer[i][c]);
  }
}

void ReadDac(vpc::Cpu& cpu, PaletteBuffer& buffer) {
  cpu.Out8(frame::kDacReadIndex, 0);
  for (PaletteEntry& entry : buffer) {
    for (int c = 0; c < 3; ++c) entry[c] = cpu.In8(frame::kDacData);
  }
}

void LoadPalette(PaletteBuffer& buffer, std::span<const std::uint8_t, 768> palette) {
  for (int i = 0; i < 256; ++i) {
    for (int c = 0; c < 3; ++c) buffer[i][c] = palette[3 * i + c];
  }
}

void SetUpDotPalette(vpc::Cpu& cpu, screen::ScreenLibrary& screen, PaletteBuffer& buffer,
                     std::span<const std::uint8_t, 768> logo_palette) {
  LoadPalette(buffer, logo_palette);
  WriteDacRun(cpu, buffer, 0, 256);

  // c0, the colour of a lone dot: 5/3 of entry 0, truncated, kept as a byte. The background is
  // chosen dark enough for the product to stay within the DAC's six bits.
  std::uint8_t r = 0, g = 0, b = 0;
  screen.GetDacEntry(0, r, g, b);
  const auto brighten = [](std::uint8_t v) { return static_cast<std::uint8_t>(v * 5 / 3); };
  screen.SetDacGradient(244, 255, 23, 63, 63, brighten(r), brighten(g), brighten(b));
  screen.SetDacGradient(230, 244, 63, 63, 63, 23, 63, 63);
  screen.GetDacEntry(16, r, g, b);
  screen.SetDacGradient(1, 16, 23, 63, 63, r, g, b);
  ReadDac(cpu, buffer);

  // Fade-in form: 1..15 as a difference from the dot colours 241..255 they stand for when text
  // lands on a dot; 16..31 and 230..255 as a difference from the background.
  for (int i = 1; i <= 15; ++i) buffer[i] = Difference(buffer[240 + i], buffer[i]);
  for (int i = 16; i <= 31; ++i) buffer[i] = Difference(buffer[0], buffer[i]);
  for (int i = 230; i <= 255; ++i) buffer[i] = Difference(buffer[0], buffer[i]);
}

void PrepareDotFadeOut(PaletteBuffer& buffer) {
  for (int i = 230; i <= 255; ++i) buffer[i] = Difference(buffer[0], buffer[i]);
  for (int i = 16; i <= 31; ++i) buffer[i] = Difference(buffer[0], buffer[i]);
  // 241..255 are plain colours again by now.
  for (int i = 1; i <= 15; ++i) buffer[i] = Difference(buffer[240 + i], buffer[i]);
  for (int i = 1; i <= 255; ++i) buffer[i] = Difference(buffer[0], buffer[i]);
}

void WriteDotFade(vpc::Cpu& cpu, const PaletteBuffer& buffer, int first, int count, int level) {
  cpu.Out8(frame::kDacWriteIndex, static_cast<std::uint8_t>(first));
  for (int i = first; i < first + count; ++i) {
    for (int c = 0; c < 3; ++c) {
      cpu.Out8(frame::kDacData,
               screen::FadeFromBackground(buffer[0][c], buffer[i][c], level, kDotFadeShift));
    }
  }
}

void WriteWhiteFlash(vpc::Cpu& cpu, const PaletteBuffer& inverted, int level) {
  cpu.Out8(frame::kDacWriteIndex, 0);
  for (const PaletteEntry& entry : inverted) {
    for (int c = 0; c < 3; ++c) {
      cpu.Out8(frame::kDacData, screen::FadeFromWhite(entry[c], level, kFlashShift));
    }
  }
}

}  // namespace opening
