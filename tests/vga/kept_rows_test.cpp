// The scan-out keeps the rows it builds and reuses them on later lines and frames while nothing
// they were made from has changed, and it leaves alone the lines of the frame buffer that already
// show what they should. Whatever was kept, a frame must be the one a freshly started PC shows
// for the same registers, memory and palette.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/cpu.h"
#include "platform/machine.h"
#include "tests/vga/vga_fixture.h"

namespace vga_test {
namespace {

constexpr std::uint16_t kA000 = 0xA000;
constexpr std::uint16_t kB800 = 0xB800;

void Mode(vpc::Cpu& cpu, std::uint8_t mode) {
  vpc::Registers regs;
  regs.ax = mode;
  cpu.Int(0x10, regs);
}
void Indexed(vpc::Cpu& cpu, std::uint16_t port, std::uint8_t index, std::uint8_t value) {
  cpu.Out16(port, static_cast<std::uint16_t>(value << 8 | index));
}
// An attribute register, with the palette address source left on so the screen keeps showing.
void Attribute(vpc::Cpu& cpu, std::uint8_t index, std::uint8_t value) {
  cpu.In8(0x3DA);
  cpu.Out8(0x3C0, static_cast<std::uint8_t>(index | 0x20));
  cpu.Out8(0x3C0, value);
}
void Start(vpc::Cpu& cpu, std::uint16_t address) {
  Indexed(cpu, 0x3D4, 0x0C, static_cast<std::uint8_t>(address >> 8));
  Indexed(cpu, 0x3D4, 0x0D, static_cast<std::uint8_t>(address));
}
void Text(vpc::Cpu& cpu, int row, int column, const std::string& text, std::uint8_t attribute) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto at = static_cast<std::uint16_t>((row * 80 + column + static_cast<int>(i)) * 2);
    cpu.Write8(kB800, at, static_cast<std::uint8_t>(text[i]));
    cpu.Write8(kB800, static_cast<std::uint16_t>(at + 1), attribute);
  }
}
// Opens plane 2 (the font) at A000h the way a font loader does, writes one glyph row, and gives
// text mode its memory back.
void GlyphRow(vpc::Cpu& cpu, char code, int row, std::uint8_t bits) {
  Indexed(cpu, 0x3C4, 0x02, 0x04);
  Indexed(cpu, 0x3C4, 0x04, 0x07);
  Indexed(cpu, 0x3CE, 0x04, 0x02);
  Indexed(cpu, 0x3CE, 0x05, 0x00);
  Indexed(cpu, 0x3CE, 0x06, 0x04);
  cpu.Write8(kA000, static_cast<std::uint16_t>(code * 32 + row), bits);
  Indexed(cpu, 0x3C4, 0x02, 0x03);
  Indexed(cpu, 0x3C4, 0x04, 0x03);
  Indexed(cpu, 0x3CE, 0x04, 0x00);
  Indexed(cpu, 0x3CE, 0x05, 0x10);
  Indexed(cpu, 0x3CE, 0x06, 0x0E);
}

struct Step {
  const char* what;
  std::function<void(vpc::Cpu&)> change;
};

const std::vector<Step>& Steps() {
  static const std::vector<Step> steps = {
      {"a picture in mode 13h",
       [](vpc::Cpu& cpu) {
         Mode(cpu, 0x13);
         for (int y = 0; y < 200; ++y) {
           for (int x = 0; x < 320; ++x) {
             cpu.Write8(kA000, static_cast<std::uint16_t>(y * 320 + x),
                        static_cast<std::uint8_t>(x + 3 * y));
           }
         }
       }},
      {"one byte in the middle", [](vpc::Cpu& cpu) { cpu.Write8(kA000, 100 * 320 + 160, 0xEE); }},
      {"five rows scrolled", [](vpc::Cpu& cpu) { Start(cpu, 5 * 80); }},
      {"a byte in a row now shown five lines higher",
       [](vpc::Cpu& cpu) { cpu.Write8(kA000, 50 * 320 + 10, 0x11); }},
      {"scrolled back", [](vpc::Cpu& cpu) { Start(cpu, 0); }},
      {"a string move over a row",
       [](vpc::Cpu& cpu) {
         std::vector<std::uint8_t> row(320);
         for (std::size_t i = 0; i < row.size(); ++i) row[i] = static_cast<std::uint8_t>(i * 7);
         cpu.WriteBlock(kA000, 20 * 320, row.data(), row.size());
       }},
      {"a palette register of the attribute controller",
       [](vpc::Cpu& cpu) { Attribute(cpu, 0x05, 0x0A); }},
      {"the pel mask", [](vpc::Cpu& cpu) { cpu.Out8(0x3C6, 0x7F); }},
      {"pel panning", [](vpc::Cpu& cpu) { Attribute(cpu, 0x13, 0x02); }},
      {"a DAC entry",
       [](vpc::Cpu& cpu) {
         cpu.Out8(0x3C8, 0x40);
         for (const std::uint8_t c : {63, 0, 17}) cpu.Out8(0x3C9, c);
       }},
      {"the border colour", [](vpc::Cpu& cpu) { Attribute(cpu, 0x11, 0x2A); }},
      {"unchained, with bytes written to one plane",
       [](vpc::Cpu& cpu) {
         Indexed(cpu, 0x3C4, 0x04, 0x06);
         Indexed(cpu, 0x3D4, 0x14, 0x00);
         Indexed(cpu, 0x3D4, 0x17, 0xE3);
         Indexed(cpu, 0x3C4, 0x02, 0x04);
         for (std::uint16_t at = 0; at < 8000; at += 97) cpu.Write8(kA000, at, 0xF0);
       }},
      {"text mode",
       [](vpc::Cpu& cpu) {
         Mode(cpu, 0x03);
         Text(cpu, 2, 4, "Kept rows, fresh frames.", 0x1E);
       }},
      {"a changed glyph", [](vpc::Cpu& cpu) { GlyphRow(cpu, 'K', 6, 0xAA); }},
      {"a character", [](vpc::Cpu& cpu) { Text(cpu, 2, 5, "E", 0x4F); }},
      {"the cursor on the changed character",
       [](vpc::Cpu& cpu) {
         Indexed(cpu, 0x3D4, 0x0E, 0x00);
         Indexed(cpu, 0x3D4, 0x0F, 2 * 80 + 5);
       }},
  };
  return steps;
}

// A PC that has just booted, given steps 0..last at once, showing a frame with the same cursor
// and blink phases as frame `phase_of`.
vpc::VideoFrame FreshFrame(std::size_t last, bool pixels, std::uint64_t phase_of) {
  vpc::Machine machine;
  vpc::Cpu cpu(machine);
  KeepFrames sink(pixels);
  machine.SetDisplaySink(&sink);
  for (std::size_t i = 0; i <= last; ++i) Steps()[i].change(cpu);
  const std::size_t first = sink.frames.size() + 2;
  while (sink.frames.size() <= first || sink.frames.back().number % 32 != phase_of % 32) {
    machine.Idle(vpc::kMillisecond);
  }
  return sink.frames.back();
}

class KeptRows : public ::testing::TestWithParam<bool> {};

TEST_P(KeptRows, EveryFrameIsTheOneAFreshPcShows) {
  const bool pixels = GetParam();
  vpc::Machine machine;
  vpc::Cpu cpu(machine);
  KeepFrames sink(pixels);
  machine.SetDisplaySink(&sink);
  for (std::size_t i = 0; i < Steps().size(); ++i) {
    Steps()[i].change(cpu);
    // Two frames: the first may still show some lines from before the change.
    const std::size_t want = sink.frames.size() + 2;
    while (sink.frames.size() < want) machine.Idle(vpc::kMillisecond);
    const vpc::VideoFrame& kept = sink.frames.back();
    const vpc::VideoFrame fresh = FreshFrame(i, pixels, kept.number);
    SCOPED_TRACE(Steps()[i].what);
    EXPECT_EQ(kept.width, fresh.width);
    EXPECT_EQ(kept.height, fresh.height);
    EXPECT_EQ(kept.hash, fresh.hash);
    EXPECT_TRUE(kept.pixels == fresh.pixels);
    sink.frames.clear();
  }
}

INSTANTIATE_TEST_SUITE_P(Sinks, KeptRows, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Pixels" : "HashOnly"; });

}  // namespace
}  // namespace vga_test
