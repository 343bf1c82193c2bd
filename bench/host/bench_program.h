// The program the host's figures are taken with: mode 13h, and every frame a fresh picture
// (64000 bytes through the VGA's window) and a palette rotation, as a busy effect would do.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "host/catalog.h"
#include "platform/cpu.h"
#include "platform/program.h"
#include "platform/registers.h"

namespace host_bench {

class DrawingProgram : public vpc::Program {
 public:
  explicit DrawingProgram(vpc::Cpu& cpu) : cpu_(cpu) {}

  void Main() override {
    vpc::Registers regs;
    regs.ax = 0x0013;
    cpu_.Int(0x10, regs);
    std::vector<std::uint8_t> picture(64000);
    for (std::uint32_t frame = 0;; ++frame) {
      for (std::uint32_t y = 0; y < 200; ++y) {
        for (std::uint32_t x = 0; x < 320; ++x) {
          picture[y * 320 + x] = static_cast<std::uint8_t>((x ^ y) + frame);
        }
      }
      cpu_.WriteBlock(0xA000, 0, picture.data(), picture.size());
      cpu_.Out8(0x3C8, 0);
      for (int i = 0; i < 256; ++i) {
        cpu_.Out8(0x3C9, static_cast<std::uint8_t>((i + frame) & 63));
        cpu_.Out8(0x3C9, static_cast<std::uint8_t>(i >> 2));
        cpu_.Out8(0x3C9, static_cast<std::uint8_t>(63 - (i >> 2)));
      }
      // The retrace wait as the show's programs make it.
      cpu_.PollIn8(0x3DA, 0x08, 0x00);
      cpu_.PollIn8(0x3DA, 0x08, 0x08);
    }
  }

 private:
  vpc::Cpu& cpu_;
};

inline host::Catalog BenchCatalog() {
  host::Catalog catalog;
  catalog.Add("drawing", 2, [](vpc::Cpu& cpu) { return std::make_unique<DrawingProgram>(cpu); });
  return catalog;
}

}  // namespace host_bench
