// The dot object: 32 rings of 16 dots that turn about two axes and are projected in perspective
// onto the chained 320x200 screen. A dot lowers its pixel's colour index by one and is taken
// away seven frames later by raising it again, so dots leave trails, overlaps darken through the
// palette, and text added onto the screen meanwhile is not disturbed when they leave.
#pragma once

#include <array>
#include <cstdint>

#include "parts/opening/opening_tables.h"
#include "platform/cpu.h"
#include "screen/screen_library.h"

namespace opening {

// m0..m7, scaled by 128.
using DotRotation = std::array<std::int16_t, 8>;

class DotObject {
 public:
  static constexpr int kHistorySlots = 16;

  DotObject(vpc::Cpu& cpu, screen::ScreenLibrary& screen, const SineTables& tables)
      : cpu_(cpu), screen_(screen), tables_(tables) {}

  // X, Y and Z of every dot into the 192-paragraph block at `segment` (words at 0, 1024, 2048).
  void BuildDotTables(std::uint16_t segment);

  // Per tick: angle a one table entry on, b two.
  void StepDotAngles();

  // Per frame: rotate and project every dot, wait for the retrace, restore the dots of seven
  // frames ago and draw the new ones.
  void RenderDotObject(std::uint16_t segment);

  // The parts of RenderDotObject, exposed for tests.
  DotRotation ComputeRotation() const;
  // Offset of dot (x, y, z) on the screen under `m`.
  static std::uint16_t Project(const DotRotation& m, std::int16_t x, std::int16_t y, std::int16_t z,
                               int* row = nullptr, int* column = nullptr);

  std::uint16_t angle_a() const { return angle_a_; }
  std::uint16_t angle_b() const { return angle_b_; }
  void SetAngles(std::uint16_t a, std::uint16_t b) {
    angle_a_ = a;
    angle_b_ = b;
  }

 private:
  vpc::Cpu& cpu_;
  screen::ScreenLibrary& screen_;
  const SineTables& tables_;
  // Byte offsets into the sine table (entry = offset / 2).
  std::uint16_t angle_a_ = 64;
  std::uint16_t angle_b_ = 0;
  // DotHistory: screen offsets of each frame's dots. Only even slots are written; slot 14 is
  // the newest, slot 0 the one being taken away.
  std::array<std::array<std::uint16_t, kDots>, kHistorySlots> dot_history_{};
};

}  // namespace opening
