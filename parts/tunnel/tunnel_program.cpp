/*
 * Hands the caller sole ownership; `cpu` must outlive the program, which refers to it.
 */
#include "parts/tunnel/tunnel_program.h"

#include "parts/tunnel/tunnel_part.h"

std::unique_ptr<vpc::Program> MakeTunnelProgram(vpc::Cpu& cpu) {
  return std::make_unique<tunnel::TunnelProgram>(cpu);
}
