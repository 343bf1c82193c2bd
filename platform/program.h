// A DOS program for the PC: one instance is one run, its members are the program's static storage.
// It sees the PC only through the Cpu it was built with.
#pragma once

#include <cstdint>

namespace vpc {

class Cpu;

class Program {
 public:
  virtual ~Program() = default;
  // Runs from the entry point; leaving it is the C runtime's exit with code 0.
  virtual void Main() = 0;
  // Size of the program's image in memory (code, data, stack), which DOS takes from the arena.
  virtual std::uint32_t ImageBytes() const { return 96 * 1024; }
};

// Exit through DOS (function 4Ch). Never returns: it unwinds to the loader.
struct ProgramExit {
  std::uint8_t code;
};

}  // namespace vpc
