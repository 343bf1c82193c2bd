// The beam as a program sees it through input status 1 (3DAh), and the frames it hands on.
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "platform/vga/vga.h"
#include "tests/vga/vga_fixture.h"

namespace vga_test {
namespace {

using vpc::Nanos;

struct ModeTiming {
  std::uint8_t mode;
  double frame_ns;  // lines x 800 dots at 25.175 MHz (or 900 at 28.322 MHz)
  double hz;
  int width, height;  // frame with its border
};

std::string ModeName(std::uint8_t mode) {
  char name[16];
  std::snprintf(name, sizeof name, "Mode%02X", mode);
  return name;
}

void PrintTo(const ModeTiming& m, std::ostream* os) { *os << ModeName(m.mode); }

class BeamTiming : public VgaTest, public ::testing::WithParamInterface<ModeTiming> {
 protected:
  // Time of the next edge of `bit`, going to `level`.
  Nanos Edge(std::uint8_t bit, bool level) {
    while (((cpu_.In8(0x3DA) & bit) != 0) == level) {
    }
    while (((cpu_.In8(0x3DA) & bit) != 0) != level) {
    }
    return machine_.Now();
  }
};

TEST_P(BeamTiming, RetraceAndLinePeriodsComeFromTheRegisters) {
  const ModeTiming& m = GetParam();
  SetMode(m.mode);
  const double line_ns = 800 / 25.175e-3;  // same in every mode here
  const Nanos r0 = Edge(0x08, true);
  const Nanos r0_end = Edge(0x08, false);
  const Nanos r1 = Edge(0x08, true);
  const Nanos r2 = Edge(0x08, true);
  // Each answer comes one port access (1 us) after the edge at most.
  EXPECT_NEAR(static_cast<double>(r1 - r0), m.frame_ns, 1000);
  EXPECT_NEAR(static_cast<double>(r2 - r0), 2 * m.frame_ns, 1000);
  EXPECT_NEAR(static_cast<double>(r0_end - r0), 2 * line_ns, 1000);  // two sync lines

  // Bit 0 rises at the end of every active line's display part.
  while (cpu_.In8(0x3DA) & 0x01) {
  }
  const Nanos h0 = Edge(0x01, true);
  const Nanos h1 = Edge(0x01, true);
  EXPECT_NEAR(static_cast<double>(h1 - h0), line_ns, 1000);

  const vpc::VideoFrame a = NextFrames();
  const vpc::VideoFrame b = NextFrames();
  EXPECT_NEAR(b.refresh_hz, m.hz, 0.01);
  EXPECT_NEAR(static_cast<double>(b.time - sink_.frames[sink_.frames.size() - 2].time), m.frame_ns,
              1);
  EXPECT_EQ(a.width, m.width);
  EXPECT_EQ(a.height, m.height);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, BeamTiming,
    ::testing::Values(ModeTiming{0x13, 449 * 800 / 25.175e-3, 70.086, 656, 414},
                      ModeTiming{0x12, 525 * 800 / 25.175e-3, 59.940, 656, 496},
                      ModeTiming{0x03, 449 * 900 / 28.322e-3, 70.087, 738, 414}),
    [](const auto& info) { return ModeName(info.param.mode); });

TEST_F(VgaTest, RetraceWaitIsSkippedNotSpun) {
  SetMode(0x13);
  WaitRetrace();
  const Nanos start = machine_.Now();
  int reads = 0;
  cpu_.SpinUntil([&] {
    ++reads;
    return (cpu_.In8(0x3DA) & 0x08) == 0;
  });
  cpu_.SpinUntil([&] {
    ++reads;
    return (cpu_.In8(0x3DA) & 0x08) != 0;
  });
  EXPECT_NEAR(static_cast<double>(machine_.Now() - start), 449 * 800 / 25.175e-3, 1000);
  // A couple of turns per edge of bit 0 (two per active line), not one per microsecond.
  EXPECT_LT(reads, 6 * 449);
}

TEST_F(VgaTest, ProtectBitKeepsTheHorizontalAndVerticalTotals) {
  SetMode(0x13);
  Crtc(0x06, 0x0B);  // would give 525 lines, but CR11 bit 7 protects CR00-07
  cpu_.Out8(0x3D4, 0x06);
  EXPECT_EQ(cpu_.In8(0x3D5), 0xBF);
  const vpc::VideoFrame locked = NextFrames(2);
  EXPECT_NEAR(locked.refresh_hz, 70.086, 0.01);
  Crtc(0x11, 0x0E);  // unlock
  Crtc(0x06, 0x0B);
  Crtc(0x07, 0x3E);
  const vpc::VideoFrame unlocked = NextFrames(2);
  EXPECT_NEAR(unlocked.refresh_hz, 59.940, 0.01);
}

TEST_F(VgaTest, RegisterWritesReachTheDerivedLayouts) {
  struct Layout {
    const char* name;
    std::uint8_t mode;
    std::vector<std::pair<std::uint16_t, std::uint16_t>> writes;  // (port, value or index|value<<8)
    double hz;
    int width, height;
  };
  const Layout layouts[] = {
      {"640x400 from mode 12h",
       0x12,
       {{0x3C4, 0x0100},
        {0x3C2, 0x63},
        {0x3C4, 0x0300},
        {0x3D4, 0x0E11},
        {0x3D4, 0xBF06},
        {0x3D4, 0x1F07},
        {0x3D4, 0x9C10},
        {0x3D4, 0x8E11},
        {0x3D4, 0x8F12},
        {0x3D4, 0x9615},
        {0x3D4, 0xB916}},
       70.086,
       656,
       414},
      {"320x240 mode X",
       0x13,
       {{0x3C4, 0x0604},
        {0x3C4, 0x0100},
        {0x3C2, 0xE3},
        {0x3C4, 0x0300},
        {0x3D4, 0x2C11},
        {0x3D4, 0x0D06},
        {0x3D4, 0x3E07},
        {0x3D4, 0x4109},
        {0x3D4, 0xEA10},
        {0x3D4, 0xAC11},
        {0x3D4, 0xDF12},
        {0x3D4, 0x0014},
        {0x3D4, 0xE715},
        {0x3D4, 0x0616},
        {0x3D4, 0xE317}},
       59.713,
       656,
       496},
  };
  for (const Layout& l : layouts) {
    SCOPED_TRACE(l.name);
    SetMode(l.mode);
    for (const auto& [port, value] : l.writes) {
      if (port == 0x3C2) {
        cpu_.Out8(port, static_cast<std::uint8_t>(value));
      } else {
        cpu_.Out16(port, value);
      }
    }
    const vpc::VideoFrame frame = NextFrames(2);
    EXPECT_NEAR(frame.refresh_hz, l.hz, 0.01);
    EXPECT_EQ(frame.width, l.width);
    EXPECT_EQ(frame.height, l.height);
    EXPECT_EQ(frame.active_height, l.mode == 0x12 ? 400 : 480);
  }
}

TEST_F(VgaTest, ReadingInputStatusResetsTheAttributeFlipFlop) {
  SetMode(0x13);
  cpu_.Out8(0x3C0, 0x31);  // index 11h with PAS: the flip-flop now expects data
  cpu_.In8(0x3DA);         // back to index state
  cpu_.Out8(0x3C0, 0x31);
  cpu_.Out8(0x3C0, 0x3D);  // overscan colour 3Dh
  cpu_.Out8(0x3C0, 0x31);
  EXPECT_EQ(cpu_.In8(0x3C1), 0x3D);
  EXPECT_EQ(cpu_.In8(0x3C0), 0x31);
  // Without the read the next write is data: index 12h gets written as a value of register 11h.
  cpu_.Out8(0x3C0, 0x12);
  cpu_.Out8(0x3C0, 0x31);
  EXPECT_EQ(cpu_.In8(0x3C1), 0x12);
  cpu_.In8(0x3DA);
  cpu_.Out8(0x3C0, 0x31);
  cpu_.Out8(0x3C0, 0x3D);
  cpu_.In8(0x3DA);
  const vpc::VideoFrame frame = NextFrames(2);
  const std::uint32_t border = frame.pixels[0];
  EXPECT_EQ(border, machine_.vga().state().dac.Rgb(0x3D));
  EXPECT_EQ(frame.pixels[static_cast<std::size_t>(frame.width) * frame.height - 1], border);
}

}  // namespace
}  // namespace vga_test

namespace vga_test {
namespace {

// Whatever a program writes to the card, the PC keeps running and a BIOS mode set restores it.
TEST_F(VgaTest, ArbitraryRegisterValuesNeverBreakTheBeam) {
  static constexpr std::uint16_t kPorts[] = {0x3C0, 0x3C2, 0x3C4, 0x3C5, 0x3C6, 0x3C7, 0x3C8,
                                             0x3C9, 0x3CE, 0x3CF, 0x3D4, 0x3D5, 0x3DA};
  std::uint32_t seed = 12345;
  const auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
  };
  SetMode(0x13);
  for (int i = 0; i < 20000; ++i) {
    const std::uint32_t r = next();
    const std::uint8_t value = static_cast<std::uint8_t>(r >> 8);
    switch (r % 8) {
      case 0:
        cpu_.Write8(0xA000, static_cast<std::uint16_t>(next()), value);
        break;
      case 1:
        cpu_.Read8(0xA000, static_cast<std::uint16_t>(next()));
        break;
      case 2:
        cpu_.In8(kPorts[next() % 13]);
        break;
      case 3:
        machine_.Idle(static_cast<vpc::Nanos>(next() % 2000) * vpc::kMicrosecond / 100);
        break;
      default:
        cpu_.Out8(kPorts[next() % 13], value);
        break;
    }
  }
  SetMode(0x13);
  const vpc::VideoFrame frame = NextFrames(2);
  EXPECT_NEAR(frame.refresh_hz, 70.086, 0.01);
  EXPECT_EQ(frame.width, 656);
  EXPECT_EQ(machine_.faults().SeriousCount(), 0u);
}

}  // namespace
}  // namespace vga_test
