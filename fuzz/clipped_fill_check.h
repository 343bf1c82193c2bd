// The exact check of a fill cut at the screen's edge. A fill's pixels depend only on the corners'
// differences, so the same face moved wholly onto the screen, drawn by a second engine on a
// second PC, shows what every pixel of the cut fill must be: the moved fill's value where the
// moved fill wrote, and the old value everywhere else. Checked whenever the face reaches off the
// screen and fits on it moved: scanline and column fills on the unchained page, row fills in the
// work buffer.
#pragma once

#include <array>
#include <cstdint>

#include "engine/object_record.h"
#include "fuzz/memory_oracle.h"

namespace fuzz {

enum class PieceFill { kFlat, kGouraud, kTextured, kAdditiveGouraud, kAdditiveTextured };

// One call of a fill piece, as the fuzz input made it.
struct PieceCall {
  PieceFill fill = PieceFill::kFlat;
  engine::FaceCorners corners{};
  std::uint8_t colour = 0;  // flat colour or bank base
  std::array<std::uint8_t, 4> intensities{};
  bool front = false;
  std::uint16_t texture = 0;  // the texture's or field's segment
  std::uint16_t target = 0;   // the page's offset in video memory, or the buffer's segment
};

// Aborts when the call, run between the two snapshots (page fills in the unchained mode), drew
// anything else than its moved copy. Calls that cannot be checked this way are passed over.
void CheckCutFill(const PieceCall& call, bool unchained, const MemorySnapshot& before,
                  const MemorySnapshot& after);

}  // namespace fuzz
