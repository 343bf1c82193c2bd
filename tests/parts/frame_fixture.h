// Runs on a fresh PC for the frame tests: a program left in mode 13h before (as the program
// before would leave it), the whole vector table to compare, and the frame of one part program
// running inside a small program of its own.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "parts/frame/part_frame.h"
#include "platform/cpu.h"
#include "platform/machine.h"
#include "player/player.h"
#include "screen/screen_library.h"
#include "support/lambda_program.h"

namespace frame_tests {

using Vectors = std::array<vpc::FarPtr, 256>;

inline Vectors AllVectors(vpc::Machine& machine) {
  Vectors vectors{};
  for (int v = 0; v < 256; ++v) vectors[v] = machine.GetVector(static_cast<std::uint8_t>(v));
  return vectors;
}

// Leaves the VGA in mode 13h, as a graphics program before would.
inline void RunModeSetter(vpc::Machine& machine, vpc::Cpu& cpu) {
  testing_support::LambdaProgram setter([&] {
    vpc::Registers regs;
    regs.ax = 0x0013;
    cpu.Int(0x10, regs);
  });
  machine.Run(setter, "mode13", "");
}

// Graphics controller 06h bit 0: set in the graphics modes, clear in text mode.
inline bool InGraphicsMode(vpc::Cpu& cpu) {
  cpu.Out8(0x3CE, 0x06);
  return (cpu.In8(0x3CF) & 0x01) != 0;
}

// A program made of one part program's frame, its own screen and player libraries, and `body`
// (which gets the frame after nothing has run).
inline vpc::RunResult RunFrame(
    vpc::Machine& machine, vpc::Cpu& cpu, frame::PartProgram program, const std::string& arguments,
    const std::function<void(frame::PartFrame&, screen::ScreenLibrary&)>& body) {
  screen::ScreenLibrary screen(cpu);
  player::Player player(cpu, player::PlayerBuild{});
  frame::PartFrame frame(cpu, screen, player, program);
  testing_support::LambdaProgram lambda([&] { body(frame, screen); });
  return machine.Run(lambda, frame::FrameOf(program).name, arguments);
}

}  // namespace frame_tests
