// A fresh PC in mode 13h and a body run inside a program there, with the greetings program's
// libraries on it.
#pragma once

#include <cstdint>
#include <functional>

#include "parts/frame/part_frame.h"
#include "parts/greetings/vectors_part.h"
#include "platform/cpu.h"
#include "platform/machine.h"
#include "player/player.h"
#include "screen/palette_buffer.h"
#include "screen/screen_library.h"
#include "support/lambda_program.h"

namespace greetings_tests {

struct GreetingsPc {
  GreetingsPc()
      : cpu(machine),
        screen(cpu),
        player(cpu, player::PlayerBuild{}),
        frame(cpu, screen, player, frame::PartProgram::kGreetings),
        vectors(cpu, screen, player, frame, palette, [](greetings::Scene) {}) {}

  // Runs `body` as a program after setting mode 13h.
  void Run(const std::function<void()>& body) {
    testing_support::LambdaProgram program([&] {
      screen.SetVideoMode(0x13);
      body();
    });
    machine.Run(program, "greetings", "");
  }

  vpc::Machine machine;
  vpc::Cpu cpu;
  screen::ScreenLibrary screen;
  player::Player player;
  frame::PartFrame frame;
  screen::PaletteBuffer palette{};
  greetings::VectorsPart vectors;
};

}  // namespace greetings_tests
