/*
 * Hands the caller sole ownership; `cpu` must outlive the program, which keeps a reference.
 */
#include "parts/rotozoom/rotozoom_program.h"

#include "parts/rotozoom/rotozoom_part.h"

std::unique_ptr<vpc::Program> MakeRotozoomProgram(vpc::Cpu& cpu) {
  return std::make_unique<rotozoom::RotozoomProgram>(cpu);
}
