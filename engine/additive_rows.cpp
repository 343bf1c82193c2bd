// The work-buffer renderers: every face, front and back, adds its values onto what the linear
// 320x200 buffer holds (sums wrap at 256), so overlapping faces brighten like glowing glass. The
// fill is the column scheme turned a quarter: walkers step down rows, and which walker takes which
// side is chosen by the face's orientation so that the row always runs left to right.
#include <algorithm>
#include <cstdint>

#include "engine/object_engine.h"

namespace engine {

namespace {

constexpr std::size_t kBufferBytes = 64000;
// Only rows and columns 0..127 of the field are sampled.
constexpr std::size_t kSampledTextureBytes = 128 * 256;

}  // namespace

std::uint8_t ObjectEngine::AdditiveGouraudIntensity(std::int32_t depth) {
  return static_cast<std::uint8_t>((static_cast<std::uint16_t>(depth) >> 7) - 125);
}

void ObjectEngine::DrawFacesAdditiveTextured(ObjectRecord& obj, std::uint16_t texture,
                                             std::uint16_t buffer) {
  const int faces = FaceCount(obj);
  for (int f = 0; f < faces; ++f) {
    if (!CopyFaceCorners(obj, f)) continue;
    const FaceCorners& corners = obj.face_corners[f];
    FillQuadAdditiveTextured(corners, BackFaceValue(corners) > 0, texture, buffer);
  }
  CopyObjectWindow(buffer);
}

void ObjectEngine::DrawFacesAdditiveGouraud(ObjectRecord& obj, std::uint16_t buffer) {
  const int faces = FaceCount(obj);
  for (int f = 0; f < faces; ++f) {
    if (!CopyFaceCorners(obj, f)) continue;
    const FaceCorners& corners = obj.face_corners[f];
    const std::array<std::int32_t, 4> depths = FaceDepths(obj, f);
    std::array<std::uint8_t, 4> intensities{};
    for (int k = 0; k < kFaceCorners; ++k) intensities[k] = AdditiveGouraudIntensity(depths[k]);
    FillQuadAdditiveGouraud(corners, intensities, BackFaceValue(corners) > 0, buffer);
  }
  CopyObjectWindow(buffer);
}

void ObjectEngine::FillQuadAdditiveTextured(const FaceCorners& corners, bool front,
                                            std::uint16_t texture, std::uint16_t buffer) {
  texture_ = cpu_.Conventional(texture, 0, kSampledTextureBytes);
  buffer_ = cpu_.Conventional(buffer, 0, kBufferBytes);
  if (texture_ == nullptr || buffer_ == nullptr) return;
  polygon_.corners = corners;
  polygon_.interpolants = 2;
  FillQuadRows(front, RowMode::kTextured);
}

void ObjectEngine::FillQuadAdditiveGouraud(const FaceCorners& corners,
                                           const std::array<std::uint8_t, 4>& intensities,
                                           bool front, std::uint16_t buffer) {
  buffer_ = cpu_.Conventional(buffer, 0, kBufferBytes);
  if (buffer_ == nullptr) return;
  polygon_.corners = corners;
  polygon_.intensities = intensities;
  polygon_.interpolants = 1;
  FillQuadRows(front, RowMode::kGouraud);
}

void ObjectEngine::FillQuadRows(bool front, RowMode mode) {
  polygon_.interpolants = mode == RowMode::kGouraud ? 1 : 2;
  const FaceCorners& p = polygon_.corners;
  int top = 0;
  int bottom = 0;
  for (int k = 1; k < kFaceCorners; ++k) {
    if (p[k].y < p[top].y) top = k;
    if (p[k].y > p[bottom].y) bottom = k;
  }
  if (p[top].y == p[bottom].y) return;
  polygon_.first = top;
  polygon_.last = bottom;
  // B follows the left side and A the right side whichever way round the corners run.
  walker_a_.direction = front ? +1 : -1;
  walker_b_.direction = static_cast<std::int8_t>(-walker_a_.direction);
  // Rows above the buffer are walked without drawing; the first row drawn is found in the table.
  int y = p[top].y;
  std::uint16_t row_address = in_.row_offset_table[std::clamp(y, 0, kScreenRows - 1)];
  clipped_ = y < 0;
  if (StartRowEdge(walker_a_, top) && StartRowEdge(walker_b_, top)) {
    for (;;) {
      if (y >= kScreenRows) {
        clipped_ = true;
        break;
      }
      if (y >= 0) {
        if (mode == RowMode::kGouraud) {
          FillRowAdditiveGouraud(row_address);
        } else {
          FillRowAdditiveTextured(row_address);
        }
      }
      if (!StepRowEdge(walker_a_)) break;
      if (!StepRowEdge(walker_b_)) break;
      if (y >= 0) row_address = static_cast<std::uint16_t>(row_address + 320);
      ++y;
    }
  }
  ReportClipped("an additive fill");
}

void ObjectEngine::FillRowAdditive(std::uint16_t row_address) {
  const std::int16_t xb = walker_b_.minor;
  const std::int16_t xa = walker_a_.minor;
  if (xa <= xb) return;
  std::array<std::uint16_t, 2> values = walker_b_.values;
  std::array<std::int16_t, 2> steps{};
  for (int i = 0; i < polygon_.interpolants; ++i) {
    steps[i] = static_cast<std::int16_t>(
        (std::int32_t{walker_a_.values[i]} - std::int32_t{walker_b_.values[i]}) / (xa - xb));
  }
  const Run run = ClipRun(xb, xa, kScreenColumns);
  if (run.first >= run.end) return;
  for (int i = 0; i < polygon_.interpolants; ++i) {
    values[i] = static_cast<std::uint16_t>(values[i] + Advance(steps[i], run.skipped));
  }
  const int w = run.end - run.first;
  std::uint8_t* pixel = buffer_ + row_address + run.first;
  if (polygon_.interpolants == 1) {
    for (int k = 0; k < w; ++k) {
      pixel[k] = static_cast<std::uint8_t>(pixel[k] + (values[0] >> 8));
      values[0] = static_cast<std::uint16_t>(values[0] + steps[0]);
    }
    return;
  }
  for (int k = 0; k < w; ++k) {
    const std::uint16_t texel = static_cast<std::uint16_t>((values[1] & 0xFF00) | (values[0] >> 8));
    const std::uint8_t value = texel < kSampledTextureBytes ? texture_[texel] : 0;
    pixel[k] = static_cast<std::uint8_t>(pixel[k] + value);
    values[0] = static_cast<std::uint16_t>(values[0] + steps[0]);
    values[1] = static_cast<std::uint16_t>(values[1] + steps[1]);
  }
}

void ObjectEngine::CopyObjectWindow(std::uint16_t buffer) {
  const std::uint8_t* source = cpu_.Conventional(buffer, 0, kBufferBytes);
  if (source == nullptr) return;
  for (int r = 0; r < kObjectWindowRows; ++r) {
    const auto at = static_cast<std::uint16_t>(kObjectWindowOffset + r * 320);
    cpu_.WriteBlock(kVideoSegment, at, source + at, kObjectWindowColumns);
  }
}

}  // namespace engine
