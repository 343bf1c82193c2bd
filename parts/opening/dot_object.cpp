#include "parts/opening/dot_object.h"

#include "parts/frame/float_tables.h"
#include "parts/frame/vga_registers.h"

namespace opening {

namespace {
constexpr int kDistance = 400;  // eye to rotation origin, in dot units
constexpr int kCentreRow = 99;
constexpr int kCentreColumn = 159;

std::int16_t Word(const std::uint8_t* bytes, int index) {
  return static_cast<std::int16_t>(bytes[2 * index] | bytes[2 * index + 1] << 8);
}
void PutWord(std::uint8_t* bytes, int index, std::int16_t value) {
  bytes[2 * index] = static_cast<std::uint8_t>(value);
  bytes[2 * index + 1] = static_cast<std::uint8_t>(static_cast<std::uint16_t>(value) >> 8);
}
// A signed 16-bit product or sum, as the 16-bit registers keep it.
std::int16_t Low16(int value) { return static_cast<std::int16_t>(value); }
}  // namespace

void BuildSineTables(SineTables& tables) {
  frame::BuildTable(tables.sine_table_256, frame::Wave::kSine, 128, 128, 0,
                    frame::Conversion::kTrunc);
  frame::BuildTable(tables.cosine_table_256, frame::Wave::kCosine, 128, 128, 0,
                    frame::Conversion::kTrunc);
}

void DotObject::BuildDotTables(std::uint16_t segment) {
  std::uint8_t* block = cpu_.Conventional(segment, 0, 3 * 2 * kDots);
  if (block == nullptr) return;
  for (int p = 0; p < kRings; ++p) {
    const int r = RingRadii[p];
    for (int q = 0; q < kRingPoints; ++q) {
      const int k = kRingPoints * p + q;
      // Signed divisions truncate toward zero, as idiv does. The rings sit off the rotation
      // origin (around 80, 80), so the object swings as it turns.
      PutWord(block, k, Low16(r * tables_.sine_table_256[16 * q] / 50 + 80));
      PutWord(block, kDots + k, Low16(r * tables_.cosine_table_256[16 * q] / 50 + 80));
      PutWord(block, 2 * kDots + k, Low16((15 - p) * 12 + 20));
    }
  }
}

void DotObject::StepDotAngles() {
  angle_a_ = static_cast<std::uint16_t>((angle_a_ + 2) & 0x1FF);
  angle_b_ = static_cast<std::uint16_t>((angle_b_ + 4) & 0x1FF);
}

DotRotation DotObject::ComputeRotation() const {
  const int sa = tables_.sine_table_256[angle_a_ / 2];
  const int ca = tables_.cosine_table_256[angle_a_ / 2];
  const int sb = tables_.sine_table_256[angle_b_ / 2];
  const int cb = tables_.cosine_table_256[angle_b_ / 2];
  // Products of two 128-scaled values come back to scale 128 with an arithmetic shift (toward
  // minus infinity).
  DotRotation m{};
  m[0] = Low16(cb);
  m[1] = Low16(sb);
  m[2] = Low16(Low16(sb * sa) >> 7);
  m[3] = Low16(ca);
  m[4] = Low16(Low16(-cb * sa) >> 7);
  m[5] = Low16(Low16(-sb * ca) >> 7);
  m[6] = Low16(sa);
  m[7] = Low16(Low16(cb * ca) >> 7);
  return m;
}

std::uint16_t DotObject::Project(const DotRotation& m, std::int16_t x, std::int16_t y,
                                 std::int16_t z, int* row_out, int* column_out) {
  // Every product and sum is kept in 16 bits; for the angles that occur none overflows.
  const std::int16_t xr = Low16(Low16(x * m[0]) + Low16(y * m[2]) + Low16(z * m[5]));
  const std::int16_t yr = Low16(Low16(y * m[3]) + Low16(z * m[6]));
  const std::int16_t zr = Low16(Low16(Low16(x * m[1]) + Low16(y * m[4]) + Low16(z * m[7])) >> 7);
  const std::int16_t d = Low16(kDistance + zr);
  // The rows and columns stay within 34..190 and 78..245, so nothing is clipped.
  const int row = Low16(-yr) / d + kCentreRow;
  const int column = xr / d + kCentreColumn;
  if (row_out != nullptr) *row_out = row;
  if (column_out != nullptr) *column_out = column;
  return static_cast<std::uint16_t>(RowOffsetTable[static_cast<std::size_t>(row) % 200] + column);
}

void DotObject::RenderDotObject(std::uint16_t segment) {
  const DotRotation m = ComputeRotation();
  for (int k = 0; k + 2 < kHistorySlots; ++k) dot_history_[k] = dot_history_[k + 2];
  const std::uint8_t* block = cpu_.Conventional(segment, 0, 3 * 2 * kDots);
  if (block == nullptr) return;
  std::array<std::uint16_t, kDots>& newest = dot_history_[14];
  for (int k = 0; k < kDots; ++k) {
    newest[k] = Project(m, Word(block, k), Word(block, kDots + k), Word(block, 2 * kDots + k));
  }

  // The screen is touched only in the retrace, in two tight passes: the dots of seven frames
  // ago are taken away (in the first seven frames that slot is all zeros, and 512 raises of the
  // byte at offset 0 leave it as it was), then the new ones lower their pixels.
  screen_.WaitRetrace();
  for (const std::uint16_t offset : dot_history_[0]) {
    cpu_.Write8(frame::kVideoSegment, offset,
                static_cast<std::uint8_t>(cpu_.Read8(frame::kVideoSegment, offset) + 1));
  }
  for (const std::uint16_t offset : newest) {
    cpu_.Write8(frame::kVideoSegment, offset,
                static_cast<std::uint8_t>(cpu_.Read8(frame::kVideoSegment, offset) - 1));
  }
}

}  // namespace opening
