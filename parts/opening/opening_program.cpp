/*
 * Creates the opening program, which keeps a reference to the caller's Cpu.
 */
#include "parts/opening/opening_program.h"

#include "parts/opening/opening_part.h"

std::unique_ptr<vpc::Program> MakeOpeningProgram(vpc::Cpu& cpu) {
  return std::make_unique<opening::OpeningProgram>(cpu);
}
