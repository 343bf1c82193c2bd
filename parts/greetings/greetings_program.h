// The fourth program of the show, as the catalog makes it.
#pragma once

#include <memory>

#include "platform/cpu.h"
#include "platform/program.h"

std::unique_ptr<vpc::Program> MakeGreetingsProgram(vpc::Cpu& cpu);
