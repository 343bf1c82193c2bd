// Block moves and fills on the PC's memory, and the opening's random numbers.
#include "parts/frame/block_ops.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "parts/frame/random_numbers.h"
#include "platform/cpu.h"
#include "platform/machine.h"

namespace {

constexpr std::uint16_t kSegment = 0x2000;

std::array<std::uint8_t, 12> Bytes(vpc::Cpu& cpu) {
  std::array<std::uint8_t, 12> bytes{};
  cpu.ReadBlock(kSegment, 0, bytes.data(), bytes.size());
  return bytes;
}

// Each byte holds its own offset, so the expected arrays in the tests read as source offsets: a 5
// at index 7 came from offset 5.
void Count(vpc::Cpu& cpu) {
  for (std::uint8_t i = 0; i < 12; ++i) cpu.Write8(kSegment, i, i);
}

TEST(BlockOps, OverlappingMovesComeOutAsIfThroughABuffer) {
  vpc::Machine machine;
  vpc::Cpu cpu(machine);
  Count(cpu);
  // Bytes 0 to 7 land on 2 to 9. A plain upward byte copy would read offsets 2 and 3 after
  // overwriting them and repeat 0, 1 all the way along.
  frame::BlockMove(cpu, {kSegment, 0}, {kSegment, 2}, 8);  // destination above the source
  EXPECT_EQ(Bytes(cpu), (std::array<std::uint8_t, 12>{0, 1, 0, 1, 2, 3, 4, 5, 6, 7, 10, 11}));
  // The first move changed the bytes, so the pattern is laid down again before the downward move.
  Count(cpu);
  frame::BlockMove(cpu, {kSegment, 2}, {kSegment, 0}, 8);
  EXPECT_EQ(Bytes(cpu), (std::array<std::uint8_t, 12>{2, 3, 4, 5, 6, 7, 8, 9, 8, 9, 10, 11}));
}

struct MoveCase {
  const char* what;
  std::uint16_t segment;  // kSegment, or the chained screen at A000h
  std::uint16_t source, destination;
  std::size_t count;
};

class BlockMoveOverlap : public ::testing::TestWithParam<MoveCase> {};

TEST_P(BlockMoveOverlap, ComesOutAsIfThroughABuffer) {
  const MoveCase& c = GetParam();
  vpc::Machine machine;
  vpc::Cpu cpu(machine);
  // Mode 13h has to be set before the pattern is written, so that A000h takes it as chained
  // memory, one byte per offset.
  if (c.segment == 0xA000) {
    vpc::Registers regs;
    regs.ax = 0x13;
    cpu.Int(0x10, regs);
  }
  std::vector<std::uint8_t> before(0x10000);
  for (std::size_t at = 0; at < before.size(); ++at) {
    // Neighbours differ by 7, and since 7 * 256 is 0 in a byte, the high byte is added to tell
    // offsets 256 apart: offset 0 gives 0, offset 100h gives 1.
    before[at] = static_cast<std::uint8_t>(at * 7 + (at >> 8));
  }
  cpu.WriteBlock(c.segment, 0, before.data(), before.size());
  std::vector<std::uint8_t> want = before;
  for (std::size_t i = 0; i < c.count; ++i) {
    // Reading from the untouched copy gives the through-a-buffer result. The casts wrap both
    // offsets at 64 KB: FFF8h + 8 becomes 0.
    want[static_cast<std::uint16_t>(c.destination + i)] =
        before[static_cast<std::uint16_t>(c.source + i)];
  }
  frame::BlockMove(cpu, {c.segment, c.source}, {c.segment, c.destination}, c.count);
  std::vector<std::uint8_t> after(0x10000);
  cpu.ReadBlock(c.segment, 0, after.data(), after.size());
  // Comparing the whole segment also catches a write outside the destination range.
  EXPECT_EQ(after, want);
}

INSTANTIATE_TEST_SUITE_P(
    Moves, BlockMoveOverlap,
    ::testing::Values(MoveCase{"one byte up", kSegment, 0x100, 0x101, 64},
                      MoveCase{"two bytes up", kSegment, 0x100, 0x102, 64},
                      MoveCase{"one byte down", kSegment, 0x101, 0x100, 64},
                      MoveCase{"up by all but one byte", kSegment, 0x100, 0x13F, 64},
                      MoveCase{"onto itself", kSegment, 0x100, 0x100, 64},
                      MoveCase{"apart", kSegment, 0x100, 0x8000, 64},
                      MoveCase{"both wrapping at 64 KB", kSegment, 0xFFF0, 0xFFF8, 32},
                      MoveCase{"a chained screen row up", 0xA000, 320, 0, 64000 - 320},
                      MoveCase{"a chained screen byte along", 0xA000, 1000, 1001, 320}),
    [](const auto& info) {
      // GoogleTest accepts only letters, digits and underscores in a parameter name, so the spaces
      // must go.
      std::string name = info.param.what;
      for (char& ch : name) {
        if (ch == ' ') ch = '_';
      }
      return name;
    });

TEST(BlockOps, FillStoresUpwardAndWrapsWithinItsSegment) {
  vpc::Machine machine;
  vpc::Cpu cpu(machine);
  Count(cpu);
  frame::BlockFill(cpu, {kSegment, 3}, 0xAB, 4);
  EXPECT_EQ(Bytes(cpu),
            (std::array<std::uint8_t, 12>{0, 1, 2, 0xAB, 0xAB, 0xAB, 0xAB, 7, 8, 9, 10, 11}));
  frame::BlockFill(cpu, {kSegment, 0xFFFF}, 0xCD, 2);
  EXPECT_EQ(cpu.Read8(kSegment, 0xFFFF), 0xCD);
  EXPECT_EQ(cpu.Read8(kSegment, 0), 0xCD);
  // 3000h:0 is the linear address just after 2000h:FFFFh, where the second byte would land without
  // the wrap.
  EXPECT_EQ(cpu.Read8(kSegment + 0x1000, 0), 0);  // nothing past the segment's end
}

TEST(RandomNumbers, StartFromZeroAndGiveTheSameSequenceEveryRun) {
  frame::RandomNumbers random;
  std::array<std::uint16_t, 6> drawn{};
  for (auto& value : drawn) value = random.Below(1000);
  EXPECT_EQ(drawn, (std::array<std::uint16_t, 6>{0, 31, 861, 202, 272, 671}));
  frame::RandomNumbers again;
  // The bound is exclusive: 8 itself must never be drawn.
  for (int i = 0; i < 10000; ++i) EXPECT_LT(again.Below(8), 8);
}

}  // namespace
