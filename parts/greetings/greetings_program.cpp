/*
 * Hands the caller a greetings program it owns as vpc::Program.
 */
#include "parts/greetings/greetings_program.h"

#include "parts/greetings/greetings_part.h"

std::unique_ptr<vpc::Program> MakeGreetingsProgram(vpc::Cpu& cpu) {
  return std::make_unique<greetings::GreetingsProgram>(cpu);
}
