// The object engine: transforms one ObjectRecord and draws it in one of nine ways, either into the
// back page of the unchained double-buffered 320x200 mode (pixel (x, y) in plane x mod 4 at byte
// page + 80y + x/4 of A000h, planes chosen through the sequencer's map mask) or into a 320x200
// work buffer in main memory whose window is then copied to the chained mode-13h screen.
//
// Its rotation matrix, polygon buffers and edge walkers are members: one operation runs at a time,
// from the main loop only. The owner keeps every projected corner inside columns 0..319 and rows
// 0..198 (the cube stays within columns 119..261, rows 23..156) and every depth positive; then
// nothing is clipped. Inputs beyond that never take the engine outside its page or work buffer:
// what a fill or a line would put outside the 320x200 screen is left out (a diagonal's word store
// and the dirty rectangle's clear run on past a row's end as on the real machine, and are cut
// only at the end of the buffer or page), angles are taken modulo a turn, counts and vertex
// numbers beyond the record are cut, and a vertex at depth 0 is put on the centre; each is logged
// as an out-of-range fault. Pixels left on the screen keep the values the whole fill would give
// them. Work buffers and textures are whole DOS blocks, passed by segment.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "engine/edge_walkers.h"
#include "engine/object_record.h"
#include "platform/cpu.h"

namespace engine {

// Where the work-buffer states live, in a 320-byte-wide buffer (and on the chained screen).
inline constexpr std::uint16_t kObjectWindowOffset = 25 * 320 + 118;  // 8118
inline constexpr int kObjectWindowColumns = 144;
inline constexpr int kObjectWindowRows = 132;
inline constexpr std::uint16_t kFireWindowOffset = 4 * 320 + 118;  // 1398
inline constexpr int kFireWindowColumns = 148;
inline constexpr int kFireWindowRows = 154;
// Screen offset of the fading wireframe's fire window: 30 columns left and 10 rows below.
inline constexpr std::uint16_t kFadingFireScreenOffset = 14 * 320 + 88;  // 4568
inline constexpr std::uint16_t kBackgroundColour = 0xFF;
inline constexpr std::uint8_t kBurningLineColour = 60;
inline constexpr std::uint16_t kVideoSegment = 0xA000;
inline constexpr int kScreenColumns = 320;
inline constexpr int kScreenRows = 200;
inline constexpr int kAnglesPerTurn = 2048;

// Rotation matrix entries m0..m8, scaled by 256.
using RotationMatrix = std::array<std::int32_t, 9>;

class ObjectEngine {
 public:
  ObjectEngine(vpc::Cpu& cpu, const EngineInputs& inputs) : cpu_(cpu), in_(inputs) {}
  ObjectEngine(const ObjectEngine&) = delete;
  ObjectEngine& operator=(const ObjectEngine&) = delete;

  // --- Rotation and projection ---
  // Rotates and translates every vertex and projects it onto the screen (centre column 190,
  // row 90); writes obj.projected. Once a frame, before the renderer.
  void TransformObject(ObjectRecord& obj);
  // The matrix of the last TransformObject.
  const RotationMatrix& rotation_matrix() const { return rotation_matrix_; }

  // --- Page renderers (unchained mode, the page at back_page_offset; front faces only; each
  // grows obj.dirty_rects[page_flag]) ---
  void DrawFacesFlat(ObjectRecord& obj);
  void DrawFacesDepthShaded(ObjectRecord& obj);
  void DrawFacesGouraud(ObjectRecord& obj);
  // `texture`: 128 rows of 256 bytes, columns 0..127 sampled. Writes each drawn face's palette
  // bank (64 entries from its face byte) into palette_buffer, shaded by the face's depth.
  void DrawFacesTextured(ObjectRecord& obj, std::uint16_t texture);

  // --- Work-buffer renderers (chained mode; every face, front and back, adds onto the buffer;
  // then the object window is copied to the screen) ---
  // `texture`: the 256x256 mirrored field, rows and columns 0..127 sampled.
  void DrawFacesAdditiveTextured(ObjectRecord& obj, std::uint16_t texture, std::uint16_t buffer);
  void DrawFacesAdditiveGouraud(ObjectRecord& obj, std::uint16_t buffer);

  // --- Wireframes over a fire (chained mode; the buffer keeps its fire between frames) ---
  // Outlines in colour 60; the fire window is shown where it lies in the buffer.
  void DrawBurningWireframe(ObjectRecord& obj, std::uint16_t buffer);
  // Outlines in the colour's low 8 bits; the fire window is shown 30 columns left, 10 rows down.
  void DrawFadingWireframe(ObjectRecord& obj, std::uint16_t buffer, std::uint16_t colour);

  // --- Support ---
  // Refills the back page's dirty rectangle with colour 255 (a little wider, one row deeper) and
  // empties it.
  void ClearDirtyRect(ObjectRecord& obj);
  // Fills the 144x132 object window of the 320-byte-wide block at `segment` with 255 (the work
  // buffer, or A000h in chained mode).
  void ClearObjectWindow(std::uint16_t segment);
  // 128x128 texels into `destination` (rows of 256 bytes): per byte, the sum of the field's bytes
  // at `start` and `start + delta` (same texel offset), divided by 4, as four-byte groups.
  void BuildPlasmaTexture(std::uint16_t start, std::uint16_t delta, std::uint16_t destination,
                          std::uint16_t source);
  // A whole 320x200 picture (64000 bytes) to A000h:0000 in chained mode.
  void CopyToScreen(const std::uint8_t* source);

  // --- The pieces, each usable on its own ---
  // Page scanline fill: pixels of the quadrilateral into the back page.
  void FillQuadFlat(const FaceCorners& corners, std::uint8_t colour);
  // Pixels x_left..x_right (inclusive) of the unchained row at `row_address`; none if left > right.
  void FillSpanPlanar(std::int16_t x_left, std::int16_t x_right, std::uint16_t row_address,
                      std::uint8_t colour);
  // Page column fills: columns left x .. right x - 1.
  void FillQuadGouraud(const FaceCorners& corners, const std::array<std::uint8_t, 4>& intensities);
  void FillQuadTextured(const FaceCorners& corners, std::uint8_t bank_base, std::uint16_t texture);
  // palette_buffer[base + i] := (bank_palette_source[base + i] * brightness >> 6) xor 63.
  void ShadeFaceBank(std::uint8_t base, std::uint8_t brightness);
  // Work-buffer row fills (additive, wrapping): rows top y .. bottom y - 1.
  void FillQuadAdditiveTextured(const FaceCorners& corners, bool front, std::uint16_t texture,
                                std::uint16_t buffer);
  void FillQuadAdditiveGouraud(const FaceCorners& corners,
                               const std::array<std::uint8_t, 4>& intensities, bool front,
                               std::uint16_t buffer);
  void CopyObjectWindow(std::uint16_t buffer);
  // One line into the 320-byte-wide buffer (see the source for which end points are drawn).
  void DrawLine(std::uint16_t buffer, std::int16_t x0, std::int16_t y0, std::int16_t x1,
                std::int16_t y1, std::uint8_t colour);
  // One pass of the upward fire over the fire window, in place.
  void ApplyFireFilter(std::uint16_t buffer);
  void CopyFireWindow(std::uint16_t buffer, std::uint16_t screen_offset);

  // The per-face values the renderers derive from depth.
  static std::uint8_t DepthShadedColour(const std::array<std::int32_t, 4>& depths);
  static std::uint8_t GouraudIntensity(std::int32_t depth);
  static std::uint8_t AdditiveGouraudIntensity(std::int32_t depth);
  static std::uint8_t FaceBrightness(const std::array<std::int32_t, 4>& depths);
  // (x1 - x0)(y3 - y0) - (y1 - y0)(x3 - x0): above 0 for a front face.
  static std::int32_t BackFaceValue(const FaceCorners& corners);

 private:
  void BuildRotationMatrix();
  // The counts the record can hold, logging any beyond them.
  int VertexCount(const ObjectRecord& obj);
  int FaceCount(const ObjectRecord& obj);
  // Copies the projected corners of face f into obj.face_corners[f]; false (and logged) when the
  // face names a vertex beyond the record.
  bool CopyFaceCorners(ObjectRecord& obj, int f);
  void ReportOutOfRange(const std::string& what);
  // Rows first..end - 1 of a column or a span, cut to 0..limit - 1; `skipped` is how many were
  // cut from the start. Marks the current fill as clipped when anything is cut.
  struct Run {
    int first = 0, end = 0, skipped = 0;
  };
  Run ClipRun(int first, int end, int limit);
  void ReportClipped(const char* fill);
  static std::array<std::int32_t, 4> FaceDepths(const ObjectRecord& obj, int f);
  void GrowDirtyRect(ObjectRecord& obj, const FaceCorners& corners) const;
  void SelectMapMask();

  // Scanline walkers of the flat fill.
  bool StartEdge(EdgeWalker& walker, int corner);
  bool StepEdge(EdgeWalker& walker);
  // Interpolating walkers: columns for the page Gouraud and textured fills, rows for the
  // additive fills.
  bool StartEdge(InterpolatingEdgeWalker& walker, int corner, WalkAxis axis);
  bool StepEdge(InterpolatingEdgeWalker& walker, WalkAxis axis);
  bool StartColumnEdge(ColumnEdgeWalker& walker, int corner) {
    return StartEdge(walker, corner, WalkAxis::kColumns);
  }
  bool StepColumnEdge(ColumnEdgeWalker& walker) { return StepEdge(walker, WalkAxis::kColumns); }
  bool StartRowEdge(RowEdgeWalker& walker, int corner) {
    return StartEdge(walker, corner, WalkAxis::kRows);
  }
  bool StepRowEdge(RowEdgeWalker& walker) { return StepEdge(walker, WalkAxis::kRows); }
  void FillQuadColumns(ColumnMode mode);
  void FillColumnGouraud(std::uint16_t address);
  void FillColumnTextured(std::uint16_t address);
  void FillQuadRows(bool front, RowMode mode);
  // One row between walkers b and a, added into the buffer; the two fills share the set-up.
  void FillRowAdditiveGouraud(std::uint16_t row_address) { FillRowAdditive(row_address); }
  void FillRowAdditiveTextured(std::uint16_t row_address) { FillRowAdditive(row_address); }
  void FillRowAdditive(std::uint16_t row_address);
  void DrawOutlines(ObjectRecord& obj, std::uint16_t buffer, std::uint8_t colour);

  vpc::Cpu& cpu_;
  EngineInputs in_;

  RotationMatrix rotation_matrix_{};
  // The angles the current TransformObject took from the record.
  std::array<std::int16_t, 3> matrix_angles_{};

  PolygonBuffer polygon_{};
  EdgeWalker left_walker_{-1};
  EdgeWalker right_walker_{+1};
  ColumnEdgeWalker upper_walker_{+1};
  ColumnEdgeWalker lower_walker_{-1};
  RowEdgeWalker walker_a_{+1};
  RowEdgeWalker walker_b_{-1};
  // The line buffer: a face's corners and corner 0 again.
  std::array<Corner, kFaceCorners + 1> line_buffer_{};
  // Whether the current fill or line left anything out.
  bool clipped_ = false;
  // Plain pointers the inner loops use for the current call.
  const std::uint8_t* texture_ = nullptr;
  std::uint8_t* buffer_ = nullptr;
};

}  // namespace engine
