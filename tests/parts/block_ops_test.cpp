// Block moves and fills on the PC's memory, and the opening's random numbers.
#include "parts/frame/block_ops.h"

#include <gtest/gtest.h>

#include <array>

#include "parts/frame/random_numbers.h"
#include "platform/cpu.h"
#include "platform/machine.h"

namespace {

// Sets out twelve counted bytes in one segment of a fresh machine, runs a block move or fill on
// them and compares all twelve, so a byte changed outside the target shows as well. The random
// numbers need no machine and are checked by their first draws and their upper bound.
constexpr std::uint16_t kSegment = 0x2000;

std::array<std::uint8_t, 12> Bytes(vpc::Cpu& cpu) {
  std::array<std::uint8_t, 12> bytes{};
  cpu.ReadBlock(kSegment, 0, bytes.data(), bytes.size());
  return bytes;
}

void Count(vpc::Cpu& cpu) {
  for (std::uint8_t i = 0; i < 12; ++i) cpu.Write8(kSegment, i, i);
}

TEST(BlockOps, OverlappingMovesComeOutAsIfThroughABuffer) {
  vpc::Machine machine;
  vpc::Cpu cpu(machine);
  Count(cpu);
  // Bytes 0 to 7 go to offsets 2 to 9. A plain upward copy would read offsets it had already
  // overwritten and repeat 0, 1 all the way.
  frame::BlockMove(cpu, {kSegment, 0}, {kSegment, 2}, 8);  // destination above the source
  EXPECT_EQ(Bytes(cpu), (std::array<std::uint8_t, 12>{0, 1, 0, 1, 2, 3, 4, 5, 6, 7, 10, 11}));
  Count(cpu);
  // Here the source lies above, so offsets 8 and 9 keep their own values and 8, 9 appears twice.
  frame::BlockMove(cpu, {kSegment, 2}, {kSegment, 0}, 8);
  EXPECT_EQ(Bytes(cpu), (std::array<std::uint8_t, 12>{2, 3, 4, 5, 6, 7, 8, 9, 8, 9, 10, 11}));
}

TEST(BlockOps, FillStoresUpwardAndWrapsWithinItsSegment) {
  vpc::Machine machine;
  vpc::Cpu cpu(machine);
  Count(cpu);
  frame::BlockFill(cpu, {kSegment, 3}, 0xAB, 4);
  EXPECT_EQ(Bytes(cpu),
            (std::array<std::uint8_t, 12>{0, 1, 2, 0xAB, 0xAB, 0xAB, 0xAB, 7, 8, 9, 10, 11}));
  // The second byte has no offset above FFFFh and lands on offset 0 of the same segment.
  frame::BlockFill(cpu, {kSegment, 0xFFFF}, 0xCD, 2);
  EXPECT_EQ(cpu.Read8(kSegment, 0xFFFF), 0xCD);
  EXPECT_EQ(cpu.Read8(kSegment, 0), 0xCD);
  EXPECT_EQ(cpu.Read8(kSegment + 0x1000, 0), 0);  // nothing past the segment's end
}

TEST(RandomNumbers, StartFromZeroAndGiveTheSameSequenceEveryRun) {
  frame::RandomNumbers random;
  std::array<std::uint16_t, 6> drawn{};
  for (auto& value : drawn) value = random.Below(1000);
  EXPECT_EQ(drawn, (std::array<std::uint16_t, 6>{0, 31, 861, 202, 272, 671}));
  frame::RandomNumbers again;
  // The limit itself must not be drawn: Below(8) gives at most 7.
  for (int i = 0; i < 10000; ++i) EXPECT_LT(again.Below(8), 8);
}

}  // namespace
