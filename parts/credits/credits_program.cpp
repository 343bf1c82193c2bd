/*
 * Creates the credits program on the caller's Cpu and returns it as an owned vpc::Program.
 */
#include "parts/credits/credits_program.h"

#include "parts/credits/credits_part.h"

std::unique_ptr<vpc::Program> MakeCreditsProgram(vpc::Cpu& cpu) {
  return std::make_unique<credits::CreditsProgram>(cpu);
}
