/*
 * Creates the landscape program on the given CPU; the caller owns it.
 */
#include "parts/landscape/landscape_program.h"

#include "parts/landscape/landscape_part.h"

std::unique_ptr<vpc::Program> MakeLandscapeProgram(vpc::Cpu& cpu) {
  return std::make_unique<landscape::LandscapeProgram>(cpu);
}
