// A fresh PC with the engine on it and the tables its owner would lend it; helpers that set the
// VGA up through its ports and read pixels back from the planes, the chained screen or a block.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "engine/object_engine.h"
#include "parts/frame/float_tables.h"
#include "platform/cpu.h"
#include "platform/machine.h"

namespace engine_tests {

// Blocks of conventional memory for the work buffer and the textures.
inline constexpr std::uint16_t kWorkBuffer = 0x3000;
inline constexpr std::uint16_t kFieldSegment = 0x4000;    // 64 KB
inline constexpr std::uint16_t kTextureSegment = 0x5000;  // 128 rows of 256 bytes

// The cube the show turns: corners at plus or minus 10, faces clockwise seen from outside.
inline engine::ObjectRecord Cube(std::int16_t a1 = 0, std::int16_t a2 = 0, std::int16_t a3 = 0) {
  engine::ObjectRecord obj;
  obj.vertex_count = 8;
  obj.face_count = 6;
  obj.vertices = {{{-10, 10, -10},
                   {10, 10, -10},
                   {10, -10, -10},
                   {-10, -10, -10},
                   {-10, 10, 10},
                   {10, 10, 10},
                   {10, -10, 10},
                   {-10, -10, 10}}};
  obj.face_vertices = {
      {{0, 1, 2, 3}, {5, 6, 2, 1}, {7, 6, 5, 4}, {7, 4, 0, 3}, {4, 5, 1, 0}, {3, 2, 6, 7}}};
  obj.face_bytes = {10, 20, 30, 40, 50, 60};
  obj.angles = {a1, a2, a3};
  obj.speeds = {4, 7, -5};
  obj.position = {0, 0, 80};
  return obj;
}

// A 320x200 picture, one byte a pixel.
using Picture = std::vector<std::uint8_t>;

struct EnginePc {
  EnginePc() {
    frame::BuildTable(sine, frame::Wave::kSine, 1024, 256, 0, frame::Conversion::kRound);
    frame::BuildTable(cosine, frame::Wave::kCosine, 1024, 256, 0, frame::Conversion::kRound);
    for (int y = 0; y < 200; ++y) {
      rows[y] = static_cast<std::uint16_t>(y * 320);
      planar_rows[y] = static_cast<std::uint16_t>(y * 80);
    }
  }

  // Every test's PC must end without a fault (a wild address, an unknown port), except the
  // out-of-range faults of a test that feeds the engine such inputs on purpose.
  ~EnginePc() {
    vpc::FaultLog& faults = machine.faults();
    const std::size_t allowed = out_of_range_expected ? OutOfRangeFaults() : 0;
    EXPECT_EQ(faults.SeriousCount() + faults.Count(vpc::Fault::kUnknownPort), allowed)
        << faults.Describe();
  }
  std::size_t OutOfRangeFaults() { return machine.faults().Count(vpc::Fault::kOutOfRange); }

  void SetMode13() {
    vpc::Registers regs;
    regs.ax = 0x13;
    cpu.Int(0x10, regs);
  }
  // Chain-4 off, byte addressing: four planes of 80-byte rows, two pages.
  void SetPlanarMode() {
    SetMode13();
    cpu.Out16(0x3C4, 0x0604);
    cpu.Out16(0x3D4, 0x0014);
    cpu.Out16(0x3D4, 0xE317);
  }
  void FillPlanes(std::uint8_t value) {
    cpu.Out16(0x3C4, 0x0F02);
    cpu.Fill(0xA000, 0, value, 65535);
  }
  // `bytes` of plane `p` from `offset`, read through the read map select.
  std::vector<std::uint8_t> Plane(int p, std::uint16_t offset = 0, std::size_t bytes = 0x10000) {
    std::vector<std::uint8_t> plane(bytes);
    cpu.Out16(0x3CE, static_cast<std::uint16_t>(p << 8 | 0x04));
    cpu.ReadBlock(0xA000, offset, plane.data(), plane.size());
    return plane;
  }
  // The page at `page_offset`, read plane by plane.
  Picture Page(std::uint16_t page_offset) {
    Picture picture(64000);
    for (int p = 0; p < 4; ++p) {
      const std::vector<std::uint8_t> plane = Plane(p, page_offset, 16000);
      for (int i = 0; i < 16000; ++i) picture[static_cast<std::size_t>(i * 4 + p)] = plane[i];
    }
    return picture;
  }
  Picture ChainedScreen() {
    Picture picture(64000);
    cpu.ReadBlock(0xA000, 0, picture.data(), picture.size());
    return picture;
  }
  std::uint8_t* Block(std::uint16_t segment, std::size_t bytes = 64000) {
    return cpu.Conventional(segment, 0, bytes);
  }
  void SetPage(std::uint8_t flag) {
    page_flag = flag;
    back_page_offset = flag ? 32000 : 0;
  }

  bool out_of_range_expected = false;
  vpc::Machine machine;
  vpc::Cpu cpu{machine};
  engine::SineTable2048 sine{};
  engine::SineTable2048 cosine{};
  engine::RowTable rows{};
  engine::RowTable planar_rows{};
  std::uint8_t page_flag = 0;
  std::uint16_t back_page_offset = 0;
  engine::BankPaletteSource bank{};
  screen::PaletteBuffer palette{};
  engine::ObjectEngine engine{cpu, engine::EngineInputs{sine, cosine, rows, planar_rows, page_flag,
                                                        back_page_offset, bank, palette}};
};

// The renderers with one signature: the page renderers draw into the back page, the others into
// the work buffer at kWorkBuffer (textures at kTextureSegment and kFieldSegment).
struct Renderer {
  const char* name;
  bool on_page;
  void (*draw)(engine::ObjectEngine&, engine::ObjectRecord&);
};
inline constexpr Renderer kRenderers[] = {
    {"flat", true, [](engine::ObjectEngine& e, engine::ObjectRecord& o) { e.DrawFacesFlat(o); }},
    {"depth shaded", true,
     [](engine::ObjectEngine& e, engine::ObjectRecord& o) { e.DrawFacesDepthShaded(o); }},
    {"Gouraud", true,
     [](engine::ObjectEngine& e, engine::ObjectRecord& o) { e.DrawFacesGouraud(o); }},
    {"textured", true,
     [](engine::ObjectEngine& e, engine::ObjectRecord& o) {
       e.DrawFacesTextured(o, kTextureSegment);
     }},
    {"additive textured", false,
     [](engine::ObjectEngine& e, engine::ObjectRecord& o) {
       e.DrawFacesAdditiveTextured(o, kFieldSegment, kWorkBuffer);
     }},
    {"additive Gouraud", false,
     [](engine::ObjectEngine& e, engine::ObjectRecord& o) {
       e.DrawFacesAdditiveGouraud(o, kWorkBuffer);
     }},
    {"burning wireframe", false,
     [](engine::ObjectEngine& e, engine::ObjectRecord& o) {
       e.DrawBurningWireframe(o, kWorkBuffer);
     }},
    {"fading wireframe", false,
     [](engine::ObjectEngine& e, engine::ObjectRecord& o) {
       e.DrawFadingWireframe(o, kWorkBuffer, 40);
     }},
};

// Texels that differ from their neighbours, in the page texture and in the field.
inline void FillTextures(EnginePc& pc) {
  std::uint8_t* texture = pc.Block(kTextureSegment, 128 * 256);
  for (int i = 0; i < 128 * 256; ++i)
    texture[i] = static_cast<std::uint8_t>((i * 7 + i / 256) & 63);
  std::uint8_t* field = pc.Block(kFieldSegment, 0x10000);
  for (int i = 0; i < 0x10000; ++i) field[i] = static_cast<std::uint8_t>((i * 5 + i / 256) & 0x7E);
}

inline std::uint8_t At(const Picture& picture, int x, int y) {
  return picture[static_cast<std::size_t>(y * 320 + x)];
}

// Per row, the first and last column holding `value`, or -1, -1 for none.
struct RowSpan {
  int first = -1, last = -1;
  friend bool operator==(const RowSpan&, const RowSpan&) = default;
};
inline RowSpan SpanOf(const Picture& picture, int y, std::uint8_t value) {
  RowSpan span;
  for (int x = 0; x < 320; ++x) {
    if (At(picture, x, y) != value) continue;
    if (span.first < 0) span.first = x;
    span.last = x;
  }
  return span;
}

// Rows holding anything but `background`, as first..last (-1, -1 when none).
inline RowSpan RowsTouched(const Picture& picture, std::uint8_t background) {
  RowSpan rows;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      if (At(picture, x, y) == background) continue;
      if (rows.first < 0) rows.first = y;
      rows.last = y;
      break;
    }
  }
  return rows;
}

}  // namespace engine_tests
