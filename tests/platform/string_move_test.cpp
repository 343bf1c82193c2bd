// String moves through the CPU's view: a block whose source is the PC's own memory is stored byte
// by byte upward, as `rep movsb` stores it, so a source that runs just behind its destination
// hands on bytes the move itself has stored.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/cpu.h"
#include "platform/machine.h"

namespace {

constexpr std::uint16_t kSegment = 0x2000;

struct MoveCase {
  const char* what;
  std::uint16_t source, destination;  // offsets in kSegment
  std::size_t count;
};

// Every byte of the segment and the one after it different from its neighbours.
void Pattern(vpc::Cpu& cpu) {
  for (std::uint32_t at = 0; at < 0x20000; ++at) {
    cpu.Write8(static_cast<std::uint16_t>(kSegment + (at >> 16) * 0x1000),
               static_cast<std::uint16_t>(at), static_cast<std::uint8_t>(at * 7 + (at >> 8)));
  }
}

std::vector<std::uint8_t> Segment(vpc::Cpu& cpu) {
  std::vector<std::uint8_t> bytes(0x10000);
  cpu.ReadBlock(kSegment, 0, bytes.data(), bytes.size());
  return bytes;
}

class StringMove : public ::testing::TestWithParam<MoveCase> {};

TEST_P(StringMove, StoresUpwardOneByteAfterTheOther) {
  const MoveCase& c = GetParam();
  vpc::Machine machine;
  vpc::Cpu cpu(machine);
  Pattern(cpu);
  std::vector<std::uint8_t> want = Segment(cpu);
  // The source as a program's plain pointer: it may run past the segment's end, the
  // destination's offset wraps.
  std::vector<std::uint8_t> source_and_beyond(want.begin(), want.end());
  for (std::uint16_t at = 0; at < 0x100; ++at) {
    source_and_beyond.push_back(cpu.Read8(kSegment + 0x1000, at));
  }
  for (std::size_t i = 0; i < c.count; ++i) {
    const std::size_t from = c.source + i;
    const std::uint8_t byte = from < 0x10000 ? want[from] : source_and_beyond[from];
    want[static_cast<std::uint16_t>(c.destination + i)] = byte;
  }
  cpu.WriteBlock(kSegment, c.destination, cpu.Conventional(kSegment, c.source, c.count), c.count);
  EXPECT_EQ(Segment(cpu), want);
}

INSTANTIATE_TEST_SUITE_P(Overlaps, StringMove,
                         ::testing::Values(MoveCase{"one byte ahead", 0x100, 0x101, 64},
                                           MoveCase{"two bytes ahead", 0x100, 0x102, 64},
                                           MoveCase{"one byte behind", 0x101, 0x100, 64},
                                           MoveCase{"ahead by all but one byte", 0x100, 0x13F, 64},
                                           MoveCase{"onto itself", 0x100, 0x100, 64},
                                           MoveCase{"apart", 0x100, 0x8000, 64},
                                           MoveCase{"wrapping at 64 KB", 0xFFF0, 0xFFF8, 32}),
                         [](const auto& info) {
                           std::string name = info.param.what;
                           for (char& ch : name) {
                             if (ch == ' ') ch = '_';
                           }
                           return name;
                         });

TEST(StringMove, OneByteAheadRepeatsTheFirstByte) {
  vpc::Machine machine;
  vpc::Cpu cpu(machine);
  for (std::uint16_t at = 0; at < 8; ++at)
    cpu.Write8(kSegment, at, static_cast<std::uint8_t>(at + 1));
  cpu.WriteBlock(kSegment, 1, cpu.Conventional(kSegment, 0, 7), 7);
  std::vector<std::uint8_t> bytes(8);
  cpu.ReadBlock(kSegment, 0, bytes.data(), bytes.size());
  EXPECT_EQ(bytes, (std::vector<std::uint8_t>{1, 1, 1, 1, 1, 1, 1, 1}));
}

}  // namespace
