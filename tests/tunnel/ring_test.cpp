// The ring builder and the renderer on the real PC: the two passes of a ring row, its twist and
// squeeze, and the one 16-bit ring address of the renderer with its carry and its shading.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>

#include "parts/tunnel/tunnel_ring.h"
#include "platform/cpu.h"
#include "platform/machine.h"
#include "screen/screen_library.h"
#include "support/lambda_program.h"

namespace {

// A PC in mode 13h with the four tunnel blocks taken from DOS. Slice s, texel (a, n) holds
// n + 64 s + 3 a (as a byte): the texels of one row all differ, and a row of another slice or
// texture row reads differently.
struct TunnelPc {
  TunnelPc() : cpu(machine), screen(cpu), renderer(cpu) {}

  void Run(const std::function<void()>& body) {
    testing_support::LambdaProgram program([&] {
      screen.SetVideoMode(0x13);
      tunnel::TunnelBlocks blocks;
      blocks.tunnel_textures = screen.AllocDosMemory(tunnel::kTexturesParagraphs);
      blocks.tunnel_map = screen.AllocDosMemory(tunnel::kMapParagraphs);
      blocks.tunnel_ring = screen.AllocDosMemory(tunnel::kRingParagraphs);
      blocks.tunnel_shade = screen.AllocDosMemory(tunnel::kShadeParagraphs);
      renderer.SetBlocks(blocks);
      body();
    });
    machine.Run(program, "piece", "");
    EXPECT_EQ(machine.faults().SeriousCount(), 0u);
  }

  void FillSlices() {
    for (int s = 0; s < 4; ++s) {
      for (int a = 0; a < 128; ++a) {
        for (int n = 0; n < 128; ++n) {
          cpu.Write8(blocks().tunnel_textures, static_cast<std::uint16_t>(16384 * s + 128 * a + n),
                     static_cast<std::uint8_t>(Texel(s, a, n)));
        }
      }
    }
  }
  static int Texel(int s, int a, int n) { return (n + 64 * s + 3 * a) & 255; }
  std::uint8_t Ring(int row, int column) {
    return cpu.Read8(blocks().tunnel_ring, static_cast<std::uint16_t>(256 * row + column));
  }
  const tunnel::TunnelBlocks& blocks() const { return renderer.blocks(); }

  vpc::Machine machine;
  vpc::Cpu cpu;
  screen::ScreenLibrary screen;
  tunnel::TunnelRenderer renderer;
};

TEST(BuildTunnelRow, FullWidthDoublesEveryTexelOnBothRowsOfThePair) {
  TunnelPc pc;
  pc.Run([&] {
    pc.FillSlices();
    pc.cpu.Fill(pc.blocks().tunnel_ring, 0, 0xEE, 65536);
    pc.renderer.BuildTunnelRow(21, 2, 0, 128);  // row 21 is the pair 20, 21: texture row 10
    for (int c = 0; c < 256; ++c) {
      ASSERT_EQ(pc.Ring(20, c), TunnelPc::Texel(2, 10, c / 2)) << "column " << c;
      ASSERT_EQ(pc.Ring(21, c), pc.Ring(20, c)) << "column " << c;
    }
    // Nothing else was touched.
    EXPECT_EQ(pc.Ring(19, 0), 0xEE);
    EXPECT_EQ(pc.Ring(22, 255), 0xEE);
  });
}

TEST(BuildTunnelRow, EitherRowOfAPairBuildsTheSamePair) {
  TunnelPc pc;
  pc.Run([&] {
    pc.FillSlices();
    pc.renderer.BuildTunnelRow(40, 1, 9, 100);
    std::array<std::uint8_t, 512> even{};
    pc.cpu.ReadBlock(pc.blocks().tunnel_ring, 40 * 256, even.data(), even.size());
    pc.cpu.Fill(pc.blocks().tunnel_ring, 40 * 256, 0, 512);
    pc.renderer.BuildTunnelRow(41, 1, 9, 100);
    std::array<std::uint8_t, 512> odd{};
    pc.cpu.ReadBlock(pc.blocks().tunnel_ring, 40 * 256, odd.data(), odd.size());
    EXPECT_EQ(even, odd);
  });
}

TEST(BuildTunnelRow, TheColumnTurnsTheRowAroundModulo128) {
  TunnelPc pc;
  pc.Run([&] {
    pc.FillSlices();
    for (const int width : {128, 77}) {
      pc.renderer.BuildTunnelRow(0, 3, 37, static_cast<std::uint8_t>(width));
      std::array<std::uint8_t, 256> low{};
      pc.cpu.ReadBlock(pc.blocks().tunnel_ring, 0, low.data(), low.size());
      pc.renderer.BuildTunnelRow(0, 3, 37 + 128, static_cast<std::uint8_t>(width));
      std::array<std::uint8_t, 256> high{};
      pc.cpu.ReadBlock(pc.blocks().tunnel_ring, 0, high.data(), high.size());
      EXPECT_EQ(low, high) << "width " << width;
      // Texel 37 comes first: ring columns 0 and 1 (outside any squeeze at width 77).
      EXPECT_EQ(low[0], TunnelPc::Texel(3, 0, 37));
      EXPECT_EQ(low[254], TunnelPc::Texel(3, 0, (37 + 127) & 127));
    }
  });
}

TEST(BuildTunnelRow, SqueezeLaysTheWholeRowNarrowedOverTheMiddle) {
  TunnelPc pc;
  pc.Run([&] {
    pc.FillSlices();
    // Width 64: step 512, so squeezed pair i takes texel 2i, on ring columns 64 + 2i, 65 + 2i.
    pc.renderer.BuildTunnelRow(8, 0, 0, 64);
    for (int c = 0; c < 256; ++c) {
      const int expected = (c >= 64 && c < 192) ? TunnelPc::Texel(0, 4, (c - 64) & ~1)
                                                : TunnelPc::Texel(0, 4, c / 2);
      ASSERT_EQ(pc.Ring(8, c), expected) << "column " << c;
      ASSERT_EQ(pc.Ring(9, c), expected) << "column " << c;
    }
    // Width 127: pass 2 rewrites columns 1..254; the outer two keep pass 1's texels 0 and 127.
    // Step 258: pair i takes texel (258 i) >> 8, so columns 1, 2 hold texel 0 and the last
    // pair, columns 253, 254, texel (258 x 126) >> 8 = 126: texel 127 shows only outside.
    pc.renderer.BuildTunnelRow(8, 1, 0, 127);
    EXPECT_EQ(pc.Ring(8, 0), TunnelPc::Texel(1, 4, 0));
    EXPECT_EQ(pc.Ring(8, 255), TunnelPc::Texel(1, 4, 127));
    EXPECT_EQ(pc.Ring(8, 2), TunnelPc::Texel(1, 4, 0));
    EXPECT_EQ(pc.Ring(8, 3), TunnelPc::Texel(1, 4, 1));  // pair 1: (258 >> 8) = 1
    EXPECT_EQ(pc.Ring(8, 253), TunnelPc::Texel(1, 4, 126));
    EXPECT_EQ(pc.Ring(8, 254), TunnelPc::Texel(1, 4, 126));
    EXPECT_EQ(pc.Ring(8, 129), TunnelPc::Texel(1, 4, (258 * 64) >> 8));  // pair 64: texel 64
  });
}

TEST(DrawTunnel, AddsShadeToTheRingByteAtMapPlusOriginAndFillsBothBytes) {
  TunnelPc pc;
  pc.Run([&] {
    const tunnel::TunnelBlocks& b = pc.blocks();
    pc.cpu.Fill(b.tunnel_map, 0, 0, 32000);
    pc.cpu.Fill(b.tunnel_shade, 0, 0, 32000);
    for (int i = 0; i < 65536; ++i) {
      pc.cpu.Write8(b.tunnel_ring, static_cast<std::uint16_t>(i),
                    static_cast<std::uint8_t>(i % 13));
    }
    struct Cell {
      int k;
      std::uint16_t map;
      std::uint8_t shade;
      std::uint16_t address;  // of the ring byte for angle 200, depth 10
    };
    const Cell cells[] = {
        {0, 0x0000, 0, 10 * 256 + 200},
        {1, 0x0537, 16, 15 * 256 + 255},  // 55 + 200 = 255: still ring row 15
        {2, 0x0538, 32, 16 * 256 + 0},    // 56 + 200 = 256: carries into row 16
        {159, 0xF5FF, 48, 0x00C7},        // past the last ring row: the sum wraps to row 0
        {15999, 0x2010, 240, 0x2A00 + 0xD8},
    };
    pc.cpu.Write8(b.tunnel_ring, 15 * 256 + 255, 9);
    pc.cpu.Write8(b.tunnel_ring, 16 * 256 + 0, 2);
    pc.cpu.Write8(b.tunnel_ring, 0x2AD8, 15);  // 240 + 15: the brightest colour, no wrap
    for (const Cell& c : cells) {
      pc.cpu.Write16(b.tunnel_map, static_cast<std::uint16_t>(2 * c.k), c.map);
      pc.cpu.Write8(b.tunnel_shade, static_cast<std::uint16_t>(2 * c.k), c.shade);
      pc.cpu.Write8(b.tunnel_shade, static_cast<std::uint16_t>(2 * c.k + 1), 0x77);  // never read
    }
    pc.renderer.DrawTunnel(200, 10, b.tunnel_ring, b.tunnel_map, b.tunnel_shade);
    for (const Cell& c : cells) {
      const std::uint8_t expected =
          static_cast<std::uint8_t>(pc.cpu.Read8(b.tunnel_ring, c.address) + c.shade);
      EXPECT_EQ(pc.cpu.Read8(0xA000, static_cast<std::uint16_t>(2 * c.k)), expected)
          << "cell " << c.k;
      EXPECT_EQ(pc.cpu.Read8(0xA000, static_cast<std::uint16_t>(2 * c.k + 1)), expected)
          << "cell " << c.k;
    }
    EXPECT_EQ(pc.cpu.Read8(0xA000, 2 * 15999), 255);
    // Rows 100 and below are not drawn.
    EXPECT_EQ(pc.cpu.Read8(0xA000, 32000), 0);
  });
}

}  // namespace
