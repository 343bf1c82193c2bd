// The logo and end-picture screens: the unchained switch clears every plane, the set-up hides
// the logo below the view, and the end picture's colour groups are scattered but keep their
// colours.
#include <gtest/gtest.h>

#include <array>

#include "assets/opening/opening_assets.h"
#include "parts/frame/vga_registers.h"
#include "tests/opening/opening_fixture.h"

namespace {

using opening_tests::OpeningPc;

TEST(EndPicture, GroupsAreScatteredNoPixelIsZeroAndEachKeepsItsColour) {
  OpeningPc pc;
  pc.screens.ScatterEndPictureGroups();
  const auto original = opening::EndPicturePixels();
  const auto& scattered = pc.screens.end_pixels();
  std::array<int, 8> groups{};
  for (std::size_t j = 0; j < scattered.size(); ++j) {
    ASSERT_NE(scattered[j], 0) << j;
    ASSERT_EQ(scattered[j] % 32, original[j]) << j;
    ++groups[scattered[j] / 32];
  }
  for (const int count : groups) EXPECT_GT(count, 64000 / 16);
  // The generator starts from 0 in every run: the same pattern again.
  OpeningPc again;
  again.screens.ScatterEndPictureGroups();
  EXPECT_EQ(again.screens.end_pixels(), scattered);
}

TEST(LogoScreens, UnchainedSwitchClearsAllPlanesButTheirLastByte) {
  OpeningPc pc;
  pc.Run([&] {
    pc.cpu.Fill(0xA000, 0, 0x5A, 64000);  // chained: spread over the planes
    pc.screens.SetUnchainedMode();
    for (int plane = 0; plane < 4; ++plane) {
      int nonzero = 0;
      for (std::uint32_t at = 0; at < 65535; ++at) {
        nonzero += pc.PlaneByte(plane, static_cast<std::uint16_t>(at)) != 0;
      }
      EXPECT_EQ(nonzero, 0) << "plane " << plane;
    }
  });
}

TEST(LogoScreens, SetupShowsNothingYetAndTheEndScreenShowsEveryRowFrom48000) {
  OpeningPc pc;
  pc.Run([&] {
    pc.screens.SetUnchainedMode();
    pc.screens.SetupLogoScroller();
    EXPECT_EQ(frame::ReadIndexed(pc.cpu, frame::kCrtcIndex, 0x09), 0x40);
    EXPECT_EQ(frame::ReadIndexed(pc.cpu, frame::kCrtcIndex, 0x0C), 0x44);
    EXPECT_EQ(frame::ReadIndexed(pc.cpu, frame::kCrtcIndex, 0x0D), 0xC0);
    EXPECT_EQ(pc.cpu.In8(frame::kSequencerIndex), 0x02);
    // 400 lines from 17600: offsets 17600..49599, all background.
    int shown = 0;
    for (int plane = 0; plane < 4; ++plane) {
      for (std::uint32_t at = 17600; at < 49600; ++at) {
        shown += pc.PlaneByte(plane, static_cast<std::uint16_t>(at)) != 0;
      }
    }
    EXPECT_EQ(shown, 0);
    // The logo band is on scan lines 108..219, each picture row twice.
    const auto logo = opening::LogoPicturePixels();
    for (const int y : {54, 80, 109}) {
      for (int x = 0; x < 320; x += 7) {
        ASSERT_EQ(pc.PlaneByte(x & 3, static_cast<std::uint16_t>(160 * y + (x >> 2))),
                  logo[320 * y + x]);
        ASSERT_EQ(pc.PlaneByte(x & 3, static_cast<std::uint16_t>(160 * y + 80 + (x >> 2))),
                  logo[320 * y + x]);
      }
    }

    pc.screens.ShowEndPicture();
    EXPECT_EQ(frame::ReadIndexed(pc.cpu, frame::kCrtcIndex, 0x09), 0x41);
    EXPECT_EQ(frame::ReadIndexed(pc.cpu, frame::kCrtcIndex, 0x0C), 0xBB);
    EXPECT_EQ(frame::ReadIndexed(pc.cpu, frame::kCrtcIndex, 0x0D), 0x80);
    const auto& end = pc.screens.end_pixels();
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 320; ++x) {
        ASSERT_EQ(pc.PlaneByte(x & 3, static_cast<std::uint16_t>(48000 + 80 * y + (x >> 2))),
                  end[320 * y + x])
            << x << "," << y;
      }
    }
    // PaletteBuffer holds the end palette inverted, ready for the flash.
    const auto palette = opening::EndPicturePalette();
    for (int i = 0; i < 256; ++i) {
      for (int c = 0; c < 3; ++c) ASSERT_EQ(pc.palette[i][c], palette[3 * i + c] ^ 63);
    }
  });
}

}  // namespace
