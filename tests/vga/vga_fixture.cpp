/*
 * Lets tests program the emulated VGA through BIOS calls and ports, then inspect the frames it
 * presents. Register helpers change the card, NextFrames runs the machine until the sink has
 * collected enough frames, and Dot picks a pixel to compare with DistinctRgb. That comparison
 * needs LoadDistinctPalette after the mode set, which loads a palette of its own.
 */
#include "tests/vga/vga_fixture.h"

namespace vga_test {

VgaTest::VgaTest(bool pixels) : sink_(pixels) { machine_.SetDisplaySink(&sink_); }

void VgaTest::SetMode(std::uint8_t mode) {
  vpc::Registers regs;
  regs.ax = mode;
  cpu_.Int(0x10, regs);
}

void VgaTest::Crtc(std::uint8_t index, std::uint8_t value) {
  cpu_.Out16(0x3D4, static_cast<std::uint16_t>(value << 8 | index));
}
void VgaTest::Seq(std::uint8_t index, std::uint8_t value) {
  cpu_.Out16(0x3C4, static_cast<std::uint16_t>(value << 8 | index));
}
void VgaTest::Gc(std::uint8_t index, std::uint8_t value) {
  cpu_.Out16(0x3CE, static_cast<std::uint16_t>(value << 8 | index));
}

void VgaTest::Unchain() {
  Seq(0x04, 0x06);
  Crtc(0x14, 0x00);
  Crtc(0x17, 0xE3);
}

void VgaTest::LoadDistinctPalette() {
  cpu_.Out8(0x3C8, 0);
  for (int i = 0; i < 256; ++i) {
    cpu_.Out8(0x3C9, static_cast<std::uint8_t>(i & 63));
    cpu_.Out8(0x3C9, static_cast<std::uint8_t>(i >> 2));
    cpu_.Out8(0x3C9, static_cast<std::uint8_t>(63 - (i & 63)));
  }
}

// Widens each 6-bit DAC component to 8 bits by repeating its top two bits below. Index 5 has
// components 5, 1 and 58, giving 0x1404EB.
std::uint32_t VgaTest::DistinctRgb(int index) {
  const auto widen = [](std::uint32_t v) { return v << 2 | v >> 4; };
  return widen(index & 63) << 16 | widen(index >> 2) << 8 | widen(63 - (index & 63));
}

// Leaving any retrace already in progress first makes the return fall at the start of a new one.
void VgaTest::WaitRetrace() {
  while (cpu_.In8(0x3DA) & 0x08) {
  }
  while (!(cpu_.In8(0x3DA) & 0x08)) {
  }
}

vpc::VideoFrame VgaTest::NextFrames(int count) {
  const std::size_t want = sink_.frames.size() + static_cast<std::size_t>(count);
  while (sink_.frames.size() < want) machine_.Idle(vpc::kMillisecond);
  return sink_.frames[want - 1];
}

std::uint32_t VgaTest::Dot(const vpc::VideoFrame& frame, int x, int y) {
  return frame
      .pixels[static_cast<std::size_t>(frame.active_top + y) * frame.width + frame.active_left + x];
}

}  // namespace vga_test
