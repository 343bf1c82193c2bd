// A fresh PC with the credits effects on it, and a body run inside a program there (DOS memory
// and the retrace only exist while a program runs).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "font_widths.h"
#include "parts/credits/end_scroller.h"
#include "parts/credits/wobble_zoomer.h"
#include "platform/cpu.h"
#include "platform/machine.h"
#include "screen/palette_buffer.h"
#include "screen/screen_library.h"
#include "support/lambda_program.h"

namespace credits_tests {

// A text as the program keeps it after conversion: lines ended by CR LF, then the marker.
inline std::vector<std::uint8_t> CodedText(const std::vector<std::vector<std::uint8_t>>& lines) {
  std::vector<std::uint8_t> text;
  for (const auto& line : lines) {
    text.insert(text.end(), line.begin(), line.end());
    text.push_back(0x0D);
    text.push_back(0x0A);
  }
  text.push_back(credits::kEndMarker);
  return text;
}

struct CreditsPc {
  CreditsPc() : cpu(machine), screen(cpu), zoomer(cpu), scroller(cpu, screen, palette) {}

  // Runs `body` as a program, with the zoomer's three blocks taken.
  void Run(const std::function<void()>& body) {
    testing_support::LambdaProgram program([&] {
      texture = screen.AllocDosMemory(4096);
      ring = screen.AllocDosMemory(4096);
      frame = screen.AllocDosMemory(4096);
      zoomer.SetBlocks(texture, ring, frame);
      zoomer.BuildSineTables();
      body();
    });
    machine.Run(program, "piece", "");
  }

  std::uint8_t* Block(std::uint16_t segment) { return cpu.Conventional(segment, 0, 65536); }
  // A byte of one plane in the planar modes.
  std::uint8_t PlaneByte(int plane, std::uint16_t offset) {
    cpu.Out8(0x3CE, 0x04);
    cpu.Out8(0x3CF, static_cast<std::uint8_t>(plane));
    return cpu.Read8(0xA000, offset);
  }
  // The colour of pixel x of the line at plane offset `line`.
  int PlanarPixel(std::uint16_t line, int x) {
    int colour = 0;
    for (int plane = 0; plane < 4; ++plane) {
      const std::uint8_t b = PlaneByte(plane, static_cast<std::uint16_t>(line + (x >> 3)));
      colour |= ((b >> (7 - (x & 7))) & 1) << plane;
    }
    return colour;
  }

  vpc::Machine machine;
  vpc::Cpu cpu;
  screen::ScreenLibrary screen;
  screen::PaletteBuffer palette{};
  credits::WobbleZoomer zoomer;
  credits::EndScroller scroller;
  std::uint16_t texture = 0, ring = 0, frame = 0;
};

}  // namespace credits_tests
