// Writes the engine fuzz seed corpus: the cube as the show turns it through every renderer, and
// the inputs the engine must survive (a cube off the screen or at depth 0, counts and angles
// beyond the record, a dirty rectangle left of the screen, wild corners and blocks outside
// conventional memory), so the fuzzer starts from inputs that already reach every path.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "fuzz/engine_input.h"

namespace {

using Op = fuzz::EngineOperation;

class Writer {
 public:
  void U8(int value) { bytes_.push_back(static_cast<std::uint8_t>(value)); }
  void U16(int value) {
    U8(value & 0xFF);
    U8((value >> 8) & 0xFF);
  }
  void I32(std::int32_t value) {
    U16(value & 0xFFFF);
    U16((value >> 16) & 0xFFFF);
  }
  void Ops(std::initializer_list<Op> ops) {
    for (const Op op : ops) U8(static_cast<int>(op));
  }
  void Corners(std::initializer_list<int> xy) {
    for (const int v : xy) U16(v);
  }
  void Line(int x0, int y0, int x1, int y1, int colour) {
    Ops({Op::kDrawLine});
    U16(x0), U16(y0), U16(x1), U16(y1), U8(colour);
  }
  const std::vector<std::uint8_t>& bytes() const { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
};

struct Cube {
  int vertex_count = 8, face_count = 6;
  int angles[3] = {0, 0, 0};
  std::int32_t position[3] = {0, 0, 80};
  int face_vertex_override = -1;  // a vertex number written into face 5's corner 2
  int depth_zero_vertex = -1;     // a vertex moved to depth 0
  int dirty_rect[4] = {0x7FFF, 0x7FFF, -0x8000, -0x8000};  // page 0's: min x, y, max x, y
};

// Set-up byte (bit 0 unchained), the three block choices, then the record.
Writer Start(bool unchained, const Cube& c, int buffer = 1, int texture = 3, int field = 2) {
  Writer w;
  w.U8(unchained ? 1 : 0);
  w.U8(buffer);
  w.U8(texture);
  w.U8(field);
  w.U8(c.vertex_count);
  w.U8(c.face_count);
  const int corners[8][3] = {{-10, 10, -10}, {10, 10, -10}, {10, -10, -10}, {-10, -10, -10},
                             {-10, 10, 10},  {10, 10, 10},  {10, -10, 10},  {-10, -10, 10}};
  for (int k = 0; k < 8; ++k) {
    const bool flat = k == c.depth_zero_vertex;
    w.U16(corners[k][0]);
    w.U16(corners[k][1]);
    w.U16(flat ? -c.position[2] : corners[k][2]);
  }
  const int faces[6][4] = {{0, 1, 2, 3}, {5, 6, 2, 1}, {7, 6, 5, 4},
                           {7, 4, 0, 3}, {4, 5, 1, 0}, {3, 2, 6, 7}};
  for (int f = 0; f < 6; ++f) {
    for (int k = 0; k < 4; ++k)
      w.U8(f == 5 && k == 2 && c.face_vertex_override >= 0 ? c.face_vertex_override : faces[f][k]);
  }
  for (int f = 0; f < 6; ++f) w.U8(10 + 10 * f);
  for (const int a : c.angles) w.U16(a);
  for (const int s : {4, 7, -5}) w.U16(s);
  for (const std::int32_t p : c.position) w.I32(p);
  for (const int v : c.dirty_rect) w.U16(v);
  for (const int v : {0x7FFF, 0x7FFF, -0x8000, -0x8000}) w.U16(v);
  return w;
}

// Every renderer in the mode it is drawn in, as the cube effect calls them.
Writer PageFrames(const Cube& c) {
  Writer w = Start(true, c);
  w.Ops({Op::kTransform, Op::kDrawFlat, Op::kFlipPage, Op::kClearDirtyRect, Op::kStepAngles,
         Op::kTransform, Op::kDrawDepthShaded, Op::kFlipPage, Op::kClearDirtyRect, Op::kTransform,
         Op::kDrawGouraud, Op::kFlipPage, Op::kClearDirtyRect, Op::kTransform, Op::kDrawTextured});
  return w;
}

Writer BufferFrames(const Cube& c, int buffer = 1, int field = 2) {
  Writer w = Start(false, c, buffer, 3, field);
  w.Ops({Op::kClearObjectWindow});
  w.U8(buffer);
  w.Ops({Op::kBuildPlasmaTexture});
  w.U16(0x1234);
  w.U16(0x0808);
  w.Ops({Op::kTransform, Op::kDrawAdditiveTextured, Op::kTransform, Op::kDrawAdditiveGouraud,
         Op::kDrawBurningWireframe, Op::kStepAngles, Op::kTransform, Op::kDrawFadingWireframe});
  w.U16(30);
  w.Ops({Op::kCopyToScreen});
  return w;
}

// The pieces with corners far outside the screen.
Writer WildPieces() {
  Writer w = Start(true, Cube{});
  w.Ops({Op::kFillQuadFlat});
  w.Corners({-16000, -16000, 16000, -12000, 16000, 16000, -16000, 16000});
  w.U8(7);
  w.Ops({Op::kFillQuadGouraud});
  w.Corners({-40, 50, 60, 70, 40, 150, -60, 130});
  w.U8(0), w.U8(40), w.U8(80), w.U8(120);
  w.Ops({Op::kFillQuadTextured});
  w.Corners({120, -50, 220, -30, 200, 50, 100, 30});
  w.U8(64);
  w.Ops({Op::kFillSpanPlanar});
  w.U16(-5), w.U16(400), w.U16(80), w.U8(9);
  w.Ops({Op::kFillQuadAdditiveTextured});
  w.Corners({280, 150, 380, 170, 360, 250, 260, 230});
  w.U8(1);
  w.Ops({Op::kFillQuadAdditiveGouraud});
  w.Corners({-30000, 10, 30000, 10, 30000, 20, -30000, 20});
  w.U8(0), w.U8(200), w.U8(10), w.U8(255), w.U8(1);
  w.Line(-100, -50, 400, 300, 60);
  w.Ops({Op::kApplyFireFilter, Op::kCopyFireWindow});
  w.U16(0xFFF0);
  w.Ops({Op::kShadeFaceBank});
  w.U8(180), w.U8(255);
  return w;
}

// A face two pixels thick across one edge of the screen, through every fill piece and as lines:
// the walkers' one-row delays cross its sides over where it leaves the screen.
Writer SliverPieces(std::initializer_list<int> xy) {
  Writer w = Start(true, Cube{});
  w.Ops({Op::kFillQuadFlat});
  w.Corners(xy);
  w.U8(7);
  w.Ops({Op::kFillQuadGouraud});
  w.Corners(xy);
  w.U8(0), w.U8(40), w.U8(80), w.U8(120);
  w.Ops({Op::kFillQuadTextured});
  w.Corners(xy);
  w.U8(64);
  w.Ops({Op::kFillQuadAdditiveTextured});
  w.Corners(xy);
  w.U8(1);
  w.Ops({Op::kFillQuadAdditiveGouraud});
  w.Corners(xy);
  w.U8(0), w.U8(40), w.U8(80), w.U8(120), w.U8(1);
  const std::vector<int> c(xy);
  for (int k = 0; k < 4; ++k) {
    w.Line(c[2 * k], c[2 * k + 1], c[(2 * k + 2) % 8], c[(2 * k + 3) % 8], 60);
  }
  return w;
}

// Stores that run on past a row's end: diagonals' words at column 319, the last one past the
// buffer's end, and a dirty rectangle in the page's bottom right corner.
Writer RowEnds() {
  Cube corner;
  corner.dirty_rect[0] = 300, corner.dirty_rect[1] = 190;
  corner.dirty_rect[2] = 319, corner.dirty_rect[3] = 199;
  Writer w = Start(true, corner);
  w.Line(317, 10, 319, 12, 60);
  w.Line(319, 20, 317, 22, 60);
  w.Line(317, 197, 319, 199, 60);
  w.Ops({Op::kClearDirtyRect});
  return w;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: engine_fuzz_seeds FOLDER\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::filesystem::create_directories(folder);
  Cube turned;
  turned.angles[0] = 300, turned.angles[1] = 700, turned.angles[2] = 100;
  Cube left_of_screen;
  left_of_screen.position[0] = -120;
  Cube close_up;
  close_up.position[2] = 12;
  Cube depth_zero;
  depth_zero.depth_zero_vertex = 6;
  Cube beyond_record;
  beyond_record.vertex_count = 255, beyond_record.face_count = 255;
  beyond_record.face_vertex_override = 200;
  beyond_record.angles[0] = 5000, beyond_record.angles[1] = -3;
  Cube dirty_left;
  dirty_left.dirty_rect[0] = -300, dirty_left.dirty_rect[1] = 40;
  dirty_left.dirty_rect[2] = 100, dirty_left.dirty_rect[3] = 120;
  const std::pair<const char*, Writer> seeds[] = {
      {"page-front", PageFrames(Cube{})},
      {"page-turned", PageFrames(turned)},
      {"page-left-of-screen", PageFrames(left_of_screen)},
      {"page-close-up", PageFrames(close_up)},
      {"page-depth-zero", PageFrames(depth_zero)},
      {"page-beyond-record", PageFrames(beyond_record)},
      {"page-dirty-left", PageFrames(dirty_left)},
      {"buffer-front", BufferFrames(Cube{})},
      {"buffer-turned", BufferFrames(turned)},
      {"buffer-close-up", BufferFrames(close_up)},
      {"buffer-outside-memory", BufferFrames(turned, 6, 8)},
      {"pieces-wild", WildPieces()},
      {"pieces-sliver-left", SliverPieces({-12, 140, 66, 52, 68, 50, -10, 138})},
      {"pieces-sliver-right", SliverPieces({331, 59, 253, 147, 251, 149, 329, 61})},
      {"pieces-sliver-top", SliverPieces({60, -12, 148, 66, 150, 68, 62, -10})},
      {"pieces-sliver-bottom", SliverPieces({259, 211, 171, 133, 169, 131, 257, 209})},
      {"pieces-row-ends", RowEnds()},
  };
  for (const auto& [name, writer] : seeds) {
    std::ofstream out(folder / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(writer.bytes().data()),
              static_cast<std::streamsize>(writer.bytes().size()));
    if (!out) {
      std::fprintf(stderr, "engine_fuzz_seeds: cannot write %s\n", (folder / name).c_str());
      return 1;
    }
  }
  return 0;
}
