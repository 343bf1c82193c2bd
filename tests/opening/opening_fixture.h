// A fresh PC in mode 13h with the opening's pieces on it, and a body run inside a program there.
#pragma once

#include <cstdint>
#include <functional>

#include "parts/frame/random_numbers.h"
#include "parts/opening/dot_object.h"
#include "parts/opening/glyph_writer.h"
#include "parts/opening/logo_screens.h"
#include "parts/opening/opening_tables.h"
#include "platform/cpu.h"
#include "platform/machine.h"
#include "screen/palette_buffer.h"
#include "screen/screen_library.h"
#include "support/lambda_program.h"

namespace opening_tests {

struct OpeningPc {
  OpeningPc()
      : cpu(machine),
        screen(cpu),
        dots(cpu, screen, tables),
        writers(cpu),
        screens(cpu, screen, palette, random) {
    opening::BuildSineTables(tables);
  }

  // Runs `body` as a program after setting mode 13h.
  void Run(const std::function<void()>& body) {
    testing_support::LambdaProgram program([&] {
      screen.SetVideoMode(0x13);
      body();
    });
    machine.Run(program, "piece", "");
  }

  std::uint8_t Pixel(std::uint16_t offset) { return cpu.Read8(0xA000, offset); }
  // A byte of one plane in the unchained modes.
  std::uint8_t PlaneByte(int plane, std::uint16_t offset) {
    cpu.Out8(0x3CE, 0x04);
    cpu.Out8(0x3CF, static_cast<std::uint8_t>(plane));
    return cpu.Read8(0xA000, offset);
  }

  vpc::Machine machine;
  vpc::Cpu cpu;
  screen::ScreenLibrary screen;
  opening::SineTables tables;
  screen::PaletteBuffer palette{};
  frame::RandomNumbers random;
  opening::DotObject dots;
  opening::GlyphWriters writers;
  opening::LogoScreens screens;
};

}  // namespace opening_tests
