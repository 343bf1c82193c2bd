// The tables the engine's owner lends it, the same for every fuzz input and every PC the fuzz
// target runs the engine on.
#pragma once

#include "engine/object_record.h"

namespace fuzz {

struct EngineTables {
  EngineTables();
  engine::SineTable2048 sine{};
  engine::SineTable2048 cosine{};
  engine::RowTable rows{};
  engine::RowTable planar_rows{};
  engine::BankPaletteSource bank{};
};

const EngineTables& SharedEngineTables();

}  // namespace fuzz
