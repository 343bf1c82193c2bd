// The one object the engine draws (at most 8 vertices and 6 four-cornered faces), the built-in
// definition it is filled from, and the tables and variables its owner hands the engine.
//
// Units: object coordinates are plain integers; rotated coordinates and depths are object units
// times 256, as are the rotation matrix entries (256 stands for 1.0).
#pragma once

#include <array>
#include <cstdint>

#include "screen/palette_buffer.h"

namespace engine {

inline constexpr int kMaxVertices = 8;
inline constexpr int kMaxFaces = 6;
inline constexpr int kFaceCorners = 4;

struct Vertex {
  std::int16_t x = 0, y = 0, z = 0;
};

struct ProjectedVertex {
  std::int16_t sx = 0;     // screen column
  std::int16_t sy = 0;     // screen row
  std::int32_t depth = 0;  // rotated and translated z, object units times 256
};

// A screen corner of a face.
struct Corner {
  std::int16_t x = 0, y = 0;
};
using FaceCorners = std::array<Corner, kFaceCorners>;

// Inclusive screen rectangle. The empty one has its minimum above its maximum, so that growing it
// by any point makes it exactly that point.
struct DirtyRect {
  std::int16_t min_x = 0x7FFF, min_y = 0x7FFF;
  std::int16_t max_x = -0x8000, max_y = -0x8000;
  bool Empty() const { return min_x > max_x; }
  friend bool operator==(const DirtyRect&, const DirtyRect&) = default;
};

struct ObjectRecord {
  std::uint8_t vertex_count = 0;
  std::uint8_t face_count = 0;
  std::array<Vertex, kMaxVertices> vertices{};
  // Corners 0..3 of each face; a front face runs clockwise on the screen (y grows downwards).
  std::array<std::array<std::uint8_t, kFaceCorners>, kMaxFaces> face_vertices{};
  // The flat colour of each face, or the first entry of its 64-entry palette bank when textured.
  std::array<std::uint8_t, kMaxFaces> face_bytes{};
  std::array<ProjectedVertex, kMaxVertices> projected{};
  std::array<FaceCorners, kMaxFaces> face_corners{};
  // 2048 steps a turn; the owner keeps them in 0..2047.
  std::array<std::int16_t, 3> angles{};
  std::array<std::int16_t, 3> speeds{};
  std::array<std::int32_t, 3> position{};
  // Index 0 for the page at video offset 0, index 1 for the page at 32000.
  std::array<DirtyRect, 2> dirty_rects{};
};

// The built-in form a record's first five fields are copied from (the counts are stored as 0 and
// not read; the owner writes them itself).
struct ObjectDefinition {
  std::uint8_t vertex_count = 0;
  std::uint8_t face_count = 0;
  std::array<Vertex, kMaxVertices> vertices{};
  std::array<std::array<std::uint8_t, kFaceCorners>, kMaxFaces> face_vertices{};
  std::array<std::uint8_t, kMaxFaces> face_bytes{};
};

using SineTable2048 = std::array<std::int16_t, 2048>;
using RowTable = std::array<std::uint16_t, 200>;
// Three banks of 64 unshaded colours, for palette entries 0..191.
using BankPaletteSource = std::array<screen::PaletteEntry, 192>;

// What the engine's owner lends it for its whole life. The engine reads every one of them at the
// moment of each call (the owner flips pages by changing page_flag and back_page_offset) and writes
// only palette_buffer.
struct EngineInputs {
  const SineTable2048& sine_table_2048;     // 256 sin(i pi / 1024), rounded
  const SineTable2048& cosine_table_2048;   // 256 cos(i pi / 1024), rounded
  const RowTable& row_offset_table;         // y * 320
  const RowTable& planar_row_offset_table;  // y * 80
  const std::uint8_t& page_flag;            // 0 or 1: the page being drawn
  const std::uint16_t& back_page_offset;    // 0 or 32000, always agreeing with page_flag
  const BankPaletteSource& bank_palette_source;
  screen::PaletteBuffer& palette_buffer;  // held inverted (each component xor 63)
};

}  // namespace engine
