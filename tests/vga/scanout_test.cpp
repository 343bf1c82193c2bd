// What the frames show: address generation, the start address latch, line-exact palette changes,
// row doubling, the DAC's ports, and the determinism of the frame hash.
#include <array>
#include <cstdint>
#include <vector>

#include "platform/vga/vga.h"
#include "tests/vga/vga_fixture.h"

namespace vga_test {
namespace {

using vpc::Nanos;

constexpr std::uint16_t kA000 = 0xA000;
const double kLineNs = 800 / 25.175e-3;

// Mode 13h with the distinct palette and byte (x + 3y) & 255 at pixel (x, y).
class Mode13 : public VgaTest {
 protected:
  void SetUp() override {
    SetMode(0x13);
    LoadDistinctPalette();
    std::vector<std::uint8_t> picture(64000);
    for (int i = 0; i < 64000; ++i) picture[i] = static_cast<std::uint8_t>(i % 320 + 3 * (i / 320));
    cpu_.WriteBlock(kA000, 0, picture.data(), picture.size());
  }
  static std::uint32_t Expected(int x, int y) { return DistinctRgb((x + 3 * y) & 255); }
  // Time of the start of active line `line` of the frame after the one presented last.
  Nanos LineStart(int line) const {
    const Nanos retrace = sink_.frames.back().time;  // line 412 of the last frame
    return retrace + static_cast<Nanos>((449 - 412 + line) * kLineNs);
  }
};

TEST_F(Mode13, ChainedBytesArePixelsOfTwoDotsAndTheStartAddressMovesFourPixels) {
  const vpc::VideoFrame frame = NextFrames(2);
  EXPECT_EQ(frame.active_width, 640);
  EXPECT_EQ(frame.active_height, 400);
  for (int y : {0, 1, 57, 199}) {
    for (int x : {0, 1, 2, 3, 4, 5, 160, 319}) {
      EXPECT_EQ(Dot(frame, 2 * x, 2 * y), Expected(x, y)) << x << "," << y;
      EXPECT_EQ(Dot(frame, 2 * x + 1, 2 * y + 1), Expected(x, y)) << x << "," << y;
    }
  }
  Crtc(0x0D, 0x01);
  const vpc::VideoFrame moved = NextFrames(2);
  for (int x : {0, 1, 100, 315}) EXPECT_EQ(Dot(moved, 2 * x, 0), Expected(x + 4, 0)) << x;
  // The picture continues with the next row at the right edge.
  EXPECT_EQ(Dot(moved, 2 * 316, 0), Expected(0, 1));
}

TEST_F(Mode13, StartAddressIsTakenAtTheRetraceStart) {
  NextFrames();
  // Start 80 * 10 moves the picture up ten rows (doubleword: 4 bytes per counter unit).
  const std::uint16_t start = 800;
  machine_.Idle(LineStart(150) - machine_.Now());
  Crtc(0x0C, start >> 8), Crtc(0x0D, start & 0xFF);
  const vpc::VideoFrame during = NextFrames();  // the frame being drawn when it was written
  const vpc::VideoFrame after = NextFrames();
  EXPECT_EQ(Dot(during, 0, 0), Expected(0, 0));
  EXPECT_EQ(Dot(during, 0, 398), Expected(0, 199));
  EXPECT_EQ(Dot(after, 0, 0), Expected(0, 10));

  // Written just after the retrace began, it misses that latch and waits one more frame.
  WaitRetrace();
  Crtc(0x0C, 0), Crtc(0x0D, 0);
  const vpc::VideoFrame late = NextFrames();
  const vpc::VideoFrame later = NextFrames();
  EXPECT_EQ(Dot(late, 0, 0), Expected(0, 10));
  EXPECT_EQ(Dot(later, 0, 0), Expected(0, 0));
}

TEST_F(Mode13, PaletteWriteDuringALineShowsFromTheNextLine) {
  NextFrames();
  const int line = 100;  // scan lines 100 and 101 both show memory row 50
  machine_.Idle(LineStart(line) + 8 * vpc::kMicrosecond - machine_.Now());
  const int index = Expected(0, 50) == DistinctRgb(150) ? 150 : -1;
  ASSERT_EQ(index, 150);
  cpu_.Out8(0x3C8, 150);
  cpu_.Out8(0x3C9, 63), cpu_.Out8(0x3C9, 63), cpu_.Out8(0x3C9, 63);
  const vpc::VideoFrame frame = NextFrames();
  EXPECT_EQ(Dot(frame, 0, line), DistinctRgb(150));
  EXPECT_EQ(Dot(frame, 0, line + 1), 0xFFFFFFu);
  EXPECT_EQ(Dot(frame, 0, line + 2), Expected(0, 51));
}

TEST_F(Mode13, MaximumScanLineRepeatsEachRow) {
  struct {
    std::uint8_t value;
    int lines_per_row;
  } const cases[] = {{0x40, 1}, {0x41, 2}, {0x43, 4}, {0x44, 5}};
  for (const auto& c : cases) {
    Crtc(0x09, c.value);
    const vpc::VideoFrame frame = NextFrames(2);
    for (int line : {0, 1, 2, 3, 4, 5, 9, 10, 199, 399}) {
      if (line / c.lines_per_row >= 200) continue;  // past the 64000-byte picture
      EXPECT_EQ(Dot(frame, 0, line), Expected(0, line / c.lines_per_row))
          << "CR09=" << int(c.value) << " line " << line;
    }
  }
}

TEST_F(Mode13, PelPanningLineCompareAndBlankingShapeTheLines) {
  const auto pan = [this](std::uint8_t value) {
    cpu_.In8(0x3DA);
    cpu_.Out8(0x3C0, 0x33);
    cpu_.Out8(0x3C0, value);
  };
  // 256-colour pel panning moves whole pixels by half the register value.
  pan(2);
  vpc::VideoFrame frame = NextFrames(2);
  EXPECT_EQ(Dot(frame, 0, 0), Expected(1, 0));
  pan(6);
  frame = NextFrames(2);
  EXPECT_EQ(Dot(frame, 0, 0), Expected(3, 0));

  // Line compare 99: lines 0-99 from the start address, then memory from offset 0 again, and with
  // AC10 bit 5 set the split ignores the panning.
  Crtc(0x0D, 0x50);  // start at row 1
  Crtc(0x18, 99);
  Crtc(0x07, 0x0F);  // protect on: only the line compare bit 8 (cleared here) is taken
  Crtc(0x09, 0x01);  // line compare bit 9 clear, two lines per row
  cpu_.In8(0x3DA);
  cpu_.Out8(0x3C0, 0x30);
  cpu_.Out8(0x3C0, 0x61);
  frame = NextFrames(2);
  EXPECT_EQ(Dot(frame, 0, 0), Expected(3, 1));
  EXPECT_EQ(Dot(frame, 0, 99), Expected(3, 50));
  EXPECT_EQ(Dot(frame, 0, 100), Expected(0, 0));
  EXPECT_EQ(Dot(frame, 0, 102), Expected(0, 1));

  // Screen off blanks everything; PAS clear shows the overscan colour only.
  Seq(0x01, 0x21);
  frame = NextFrames(2);
  EXPECT_EQ(Dot(frame, 10, 10), 0u);
  EXPECT_EQ(frame.pixels[0], 0u);
  Seq(0x01, 0x01);
  cpu_.In8(0x3DA);
  cpu_.Out8(0x3C0, 0x11);  // index 11h with PAS clear
  cpu_.Out8(0x3C0, 0x07);
  frame = NextFrames(2);
  EXPECT_EQ(Dot(frame, 10, 10), DistinctRgb(7));
  EXPECT_EQ(frame.pixels[0], DistinctRgb(7));
}

TEST_F(VgaTest, DacKeepsSeparateReadAndWriteIndices) {
  SetMode(0x13);
  cpu_.Out8(0x3C8, 0);
  for (int i = 0; i < 768; ++i) cpu_.Out8(0x3C9, static_cast<std::uint8_t>(i * 7));
  cpu_.Out8(0x3C7, 5);
  EXPECT_EQ(cpu_.In8(0x3C7), 0x03);
  EXPECT_EQ(cpu_.In8(0x3C9), (15 * 7) & 63);
  // A write in the middle of reading an entry does not disturb the read position.
  cpu_.Out8(0x3C8, 200);
  EXPECT_EQ(cpu_.In8(0x3C7), 0x00);
  EXPECT_EQ(cpu_.In8(0x3C8), 200);
  cpu_.Out8(0x3C9, 42), cpu_.Out8(0x3C9, 21), cpu_.Out8(0x3C9, 0xFF);
  EXPECT_EQ(cpu_.In8(0x3C8), 201);
  EXPECT_EQ(cpu_.In8(0x3C9), (16 * 7) & 63);
  EXPECT_EQ(cpu_.In8(0x3C9), (17 * 7) & 63);
  for (int i = 18; i < 768; ++i) {
    const int expected = i / 3 == 200 ? std::array<int, 3>{42, 21, 63}[i % 3] : (i * 7) & 63;
    ASSERT_EQ(cpu_.In8(0x3C9), expected) << "byte " << i;
  }
  EXPECT_EQ(machine_.vga().state().dac.Rgb(200), 0xAA55FFu);  // 6 -> 8 bits: 42 -> 170
}

TEST_F(VgaTest, BiosModesLoadTheirPalettesAndClearMemory) {
  SetMode(0x13);
  const auto& dac = machine_.vga().state().dac;
  const std::array<std::array<std::uint8_t, 3>, 8> expected = {{{0, 0, 0},
                                                                {0, 0, 42},
                                                                {42, 21, 0},
                                                                {63, 63, 63},
                                                                {0, 0, 63},
                                                                {63, 0, 63},
                                                                {31, 31, 63},
                                                                {0, 0, 0}}};
  const int entries[] = {0, 1, 6, 15, 32, 36, 56, 255};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(dac.Entry(entries[i]), expected[i]) << entries[i];
  cpu_.Fill(kA000, 0, 0x77, 0x10000);
  SetMode(0x93);  // bit 7: keep memory
  EXPECT_EQ(cpu_.Read8(kA000, 1234), 0x77);
  SetMode(0x13);
  EXPECT_EQ(cpu_.Read8(kA000, 1234), 0x00);
  SetMode(0x12);
  EXPECT_EQ(dac.Entry(0x14), (std::array<std::uint8_t, 3>{42, 21, 0}));
  EXPECT_EQ(dac.Entry(0x3F), (std::array<std::uint8_t, 3>{63, 63, 63}));
}

// A small program: mode 13h, a picture, a palette fade and a moving start address.
std::vector<std::uint64_t> RunProgram(bool pixels) {
  vpc::Machine machine;
  vpc::Cpu cpu(machine);
  KeepFrames sink(pixels);
  machine.SetDisplaySink(&sink);
  vpc::Registers regs;
  regs.ax = 0x13;
  cpu.Int(0x10, regs);
  for (int frame = 0; frame < 12; ++frame) {
    while (cpu.In8(0x3DA) & 8) {
    }
    while (!(cpu.In8(0x3DA) & 8)) {
    }
    cpu.Out8(0x3C8, 0);
    for (int i = 0; i < 768; ++i) cpu.Out8(0x3C9, static_cast<std::uint8_t>((i + frame) & 63));
    for (int y = 0; y < 200; y += 7)
      cpu.Fill(kA000, static_cast<std::uint16_t>(y * 320), static_cast<std::uint8_t>(y + frame),
               320);
    cpu.Out16(0x3D4, static_cast<std::uint16_t>((frame * 80) << 8 | 0x0D));
  }
  std::vector<std::uint64_t> hashes;
  for (const auto& f : sink.frames) hashes.push_back(f.hash);
  return hashes;
}

TEST(VgaDeterminism, SameProgramGivesTheSameFrameHashesWithOrWithoutPixels) {
  const std::vector<std::uint64_t> first = RunProgram(true);
  ASSERT_GE(first.size(), 12u);
  EXPECT_EQ(RunProgram(true), first);
  EXPECT_EQ(RunProgram(false), first);
  // The picture changes every frame, and so does the hash.
  for (std::size_t i = 2; i < first.size(); ++i) EXPECT_NE(first[i], first[i - 1]) << i;
}

}  // namespace
}  // namespace vga_test
