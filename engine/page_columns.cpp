// The page renderers that change their value across a face: Gouraud intensities and textures.
// They fill column by column because in the unchained mode one screen column lies in one plane:
// the map mask is set once per column and each pixel is a single byte store 80 bytes below the
// last. The mask is kept doubled in a byte (11h, 22h, 44h, 88h) so that rotating it left moves to
// the next plane and the bit rotated out of the top says when to move on one byte.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "engine/object_engine.h"

namespace engine {

namespace {

constexpr std::uint16_t kSequencerData = 0x3C5;
constexpr std::uint16_t kTextureBytes = 128 * 256;

}  // namespace

std::uint8_t ObjectEngine::GouraudIntensity(std::int32_t depth) {
  return static_cast<std::uint8_t>((static_cast<std::uint16_t>(depth) >> 6) - 488);
}

std::uint8_t ObjectEngine::FaceBrightness(const std::array<std::int32_t, 4>& depths) {
  std::uint32_t sum = 0;
  for (const std::int32_t d : depths) sum += static_cast<std::uint32_t>(d);
  // The mean depth beyond 70 units, d, dims the face by d/32 - d/128: 64 (full) at 4600h.
  const auto s = static_cast<std::uint16_t>(sum >> 2);
  const auto d = static_cast<std::uint16_t>(s - 0x4600);
  return static_cast<std::uint8_t>(64 - (d >> 5) + (d >> 7));
}

void ObjectEngine::ShadeFaceBank(std::uint8_t base, std::uint8_t brightness) {
  // A bank that would run past the unshaded colours is cut at their end.
  for (int i = 0; i < 64 && base + i < static_cast<int>(in_.bank_palette_source.size()); ++i) {
    const screen::PaletteEntry& source = in_.bank_palette_source[base + i];
    screen::PaletteEntry& target = in_.palette_buffer[base + i];
    for (int c = 0; c < 3; ++c) {
      target[c] = static_cast<std::uint8_t>(((source[c] * brightness) >> 6) ^ 0x3F);
    }
  }
}

void ObjectEngine::DrawFacesGouraud(ObjectRecord& obj) {
  SelectMapMask();
  const int faces = FaceCount(obj);
  for (int f = 0; f < faces; ++f) {
    if (!CopyFaceCorners(obj, f)) continue;
    const FaceCorners& corners = obj.face_corners[f];
    const std::array<std::int32_t, 4> depths = FaceDepths(obj, f);
    if (BackFaceValue(corners) <= 0) continue;
    GrowDirtyRect(obj, corners);
    std::array<std::uint8_t, 4> intensities{};
    for (int k = 0; k < kFaceCorners; ++k) intensities[k] = GouraudIntensity(depths[k]);
    FillQuadGouraud(corners, intensities);
  }
}

void ObjectEngine::DrawFacesTextured(ObjectRecord& obj, std::uint16_t texture) {
  SelectMapMask();
  const int faces = FaceCount(obj);
  for (int f = 0; f < faces; ++f) {
    if (!CopyFaceCorners(obj, f)) continue;
    const FaceCorners& corners = obj.face_corners[f];
    const std::uint8_t brightness = FaceBrightness(FaceDepths(obj, f));
    if (BackFaceValue(corners) <= 0) continue;
    GrowDirtyRect(obj, corners);
    ShadeFaceBank(obj.face_bytes[f], brightness);
    FillQuadTextured(corners, obj.face_bytes[f], texture);
  }
}

void ObjectEngine::FillQuadGouraud(const FaceCorners& corners,
                                   const std::array<std::uint8_t, 4>& intensities) {
  polygon_.corners = corners;
  polygon_.intensities = intensities;
  polygon_.interpolants = 1;
  FillQuadColumns(ColumnMode::kGouraud);
}

void ObjectEngine::FillQuadTextured(const FaceCorners& corners, std::uint8_t bank_base,
                                    std::uint16_t texture) {
  texture_ = cpu_.Conventional(texture, 0, kTextureBytes);
  if (texture_ == nullptr) return;
  polygon_.corners = corners;
  polygon_.colour = bank_base;
  polygon_.interpolants = 2;
  FillQuadColumns(ColumnMode::kTextured);
}

void ObjectEngine::FillQuadColumns(ColumnMode mode) {
  const FaceCorners& p = polygon_.corners;
  int left = 0;
  int right = 0;
  for (int k = 1; k < kFaceCorners; ++k) {
    if (p[k].x < p[left].x) left = k;
    if (p[k].x > p[right].x) right = k;
  }
  if (p[left].x == p[right].x) return;
  polygon_.first = left;
  polygon_.last = right;
  int x = p[left].x;
  clipped_ = false;
  // Columns left of the screen are walked without drawing or selecting their planes; drawing
  // starts at column 0 of the page.
  auto column_address = static_cast<std::uint16_t>((std::max(x, 0) >> 2) + in_.back_page_offset);
  auto mask = static_cast<std::uint8_t>(0x11 << (std::max(x, 0) & 3));
  cpu_.Out8(kSequencerData, mask);
  // A convex face always has a descending path both ways round; anything else draws nothing.
  if (StartColumnEdge(upper_walker_, left) && StartColumnEdge(lower_walker_, left)) {
    for (;;) {
      if (x >= kScreenColumns) {
        clipped_ = true;
        break;
      }
      if (x < 0) {
        clipped_ = true;
      } else if (mode == ColumnMode::kGouraud) {
        FillColumnGouraud(column_address);
      } else {
        FillColumnTextured(column_address);
      }
      if (!StepColumnEdge(upper_walker_)) break;
      if (!StepColumnEdge(lower_walker_)) break;
      if (++x <= 0) {
        if (x == 0) cpu_.Out8(kSequencerData, mask);
        continue;
      }
      const int carry = mask >> 7;
      mask = static_cast<std::uint8_t>(mask << 1 | carry);
      column_address = static_cast<std::uint16_t>(column_address + carry);
      cpu_.Out8(kSequencerData, mask);
    }
  }
  ReportClipped("a column fill");
}

void ObjectEngine::FillColumnGouraud(std::uint16_t column_address) {
  const std::int16_t yu = upper_walker_.minor;
  const std::int16_t yl = lower_walker_.minor;
  if (yl <= yu) return;
  const int h = yl - yu;
  // The Gouraud column divides by its height + 1, so it never quite reaches the lower value.
  const auto step = static_cast<std::int16_t>(
      (std::int32_t{lower_walker_.values[0]} - std::int32_t{upper_walker_.values[0]}) / (h + 1));
  const Run rows = ClipRun(yu, yl, kScreenRows);
  if (rows.first >= rows.end) return;
  auto value = static_cast<std::uint16_t>(upper_walker_.values[0] + Advance(step, rows.skipped));
  auto address =
      static_cast<std::uint16_t>(in_.planar_row_offset_table[rows.first] + column_address);
  for (int row = rows.first; row < rows.end; ++row) {
    cpu_.Write8(kVideoSegment, address, static_cast<std::uint8_t>(value >> 8));
    value = static_cast<std::uint16_t>(value + step);
    address = static_cast<std::uint16_t>(address + 80);
  }
}

void ObjectEngine::FillColumnTextured(std::uint16_t column_address) {
  const std::int16_t yu = upper_walker_.minor;
  const std::int16_t yl = lower_walker_.minor;
  if (yl <= yu) return;
  const int h = yl - yu;
  const auto du = static_cast<std::int16_t>(
      (std::int32_t{lower_walker_.values[0]} - std::int32_t{upper_walker_.values[0]}) / h);
  const auto dv = static_cast<std::int16_t>(
      (std::int32_t{lower_walker_.values[1]} - std::int32_t{upper_walker_.values[1]}) / h);
  const Run rows = ClipRun(yu, yl, kScreenRows);
  if (rows.first >= rows.end) return;
  auto u = static_cast<std::uint16_t>(upper_walker_.values[0] + Advance(du, rows.skipped));
  auto v = static_cast<std::uint16_t>(upper_walker_.values[1] + Advance(dv, rows.skipped));
  const std::uint8_t bank_base = polygon_.colour;
  auto address =
      static_cast<std::uint16_t>(in_.planar_row_offset_table[rows.first] + column_address);
  for (int row = rows.first; row < rows.end; ++row) {
    // Rows of 256 bytes: the texel address is v's and u's integer parts side by side.
    const std::uint16_t texel = static_cast<std::uint16_t>((v & 0xFF00) | (u >> 8));
    const std::uint8_t value = texel < kTextureBytes ? texture_[texel] : 0;
    cpu_.Write8(kVideoSegment, address, static_cast<std::uint8_t>(value + bank_base));
    u = static_cast<std::uint16_t>(u + du);
    v = static_cast<std::uint16_t>(v + dv);
    address = static_cast<std::uint16_t>(address + 80);
  }
}

}  // namespace engine
