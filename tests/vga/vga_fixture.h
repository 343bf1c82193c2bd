// A fresh PC with a sink that keeps the frames, and the few things every VGA test does through
// the CPU's view: set a mode, write registers, wait for the retrace, wait for frames.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/cpu.h"
#include "platform/machine.h"

namespace vga_test {

class KeepFrames : public vpc::DisplaySink {
 public:
  explicit KeepFrames(bool pixels = true) : pixels_(pixels) {}
  bool WantsPixels() const override { return pixels_; }
  void Present(const vpc::VideoFrame& frame) override { frames.push_back(frame); }
  std::vector<vpc::VideoFrame> frames;

 private:
  bool pixels_;
};

class VgaTest : public ::testing::Test {
 protected:
  explicit VgaTest(bool pixels = true);

  void SetMode(std::uint8_t mode);
  void Crtc(std::uint8_t index, std::uint8_t value);
  void Seq(std::uint8_t index, std::uint8_t value);
  void Gc(std::uint8_t index, std::uint8_t value);
  // Mode 13h's memory seen as four planes of 80-byte lines (chain-4 and doubleword off, bytes).
  void Unchain();
  // A DAC where every entry has its own colour: entry i = (i & 63, i >> 2, 63 - (i & 63)).
  void LoadDistinctPalette();
  static std::uint32_t DistinctRgb(int index);
  void WaitRetrace();
  // Waits until `count` more frames have been presented; returns a copy of the last.
  vpc::VideoFrame NextFrames(int count = 1);
  // A dot of the active raster.
  static std::uint32_t Dot(const vpc::VideoFrame& frame, int x, int y);

  vpc::Machine machine_;
  vpc::Cpu cpu_{machine_};
  KeepFrames sink_;
};

}  // namespace vga_test
