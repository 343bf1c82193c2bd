// The CPU side of display memory: plane selection, latches and the write and read modes, checked
// through ports and the A000h window only.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/vga/vga.h"
#include "tests/vga/vga_fixture.h"

namespace vga_test {
namespace {

constexpr std::uint16_t kA000 = 0xA000;

// The tests run in planar mode 12h, where one CPU address reaches a byte in each of four planes.
// StorePlanes and LoadPlanes overwrite registers they depend on, so a test's own settings belong
// between the two calls.
class PlanarMemory : public VgaTest {
 protected:
  void SetUp() override { SetMode(0x12); }
  // Makes the write path pass bytes through: write mode 0, no set/reset, rotation or logical
  // function, and a full bit mask, so the latches have no influence.
  void Plain() {
    Gc(0x00, 0x00), Gc(0x01, 0x00), Gc(0x03, 0x00), Gc(0x05, 0x00), Gc(0x08, 0xFF);
    Seq(0x02, 0x0F);
  }
  void StorePlanes(std::uint16_t offset, const std::array<std::uint8_t, 4>& bytes) {
    Plain();
    for (int p = 0; p < 4; ++p) {
      Seq(0x02, static_cast<std::uint8_t>(1 << p));
      cpu_.Write8(kA000, offset, bytes[p]);
    }
    Seq(0x02, 0x0F);
  }
  // GC05 goes to 0 first to select read mode 0, in which GC04 picks the plane that answers. Each
  // read also reloads the latches, so their earlier contents are lost.
  std::array<std::uint8_t, 4> LoadPlanes(std::uint16_t offset) {
    Gc(0x05, 0x00);
    std::array<std::uint8_t, 4> bytes{};
    for (int p = 0; p < 4; ++p) {
      Gc(0x04, static_cast<std::uint8_t>(p));
      bytes[p] = cpu_.Read8(kA000, offset);
    }
    return bytes;
  }
};

struct WriteCase {
  const char* name;
  // rotate_op is the whole GC03 value: bits 0-2 rotate the CPU byte right and bits 3-4 choose the
  // function applied with the latches, 0x08 for AND and 0x18 for XOR. Bit n of set_reset, enable
  // and map_mask belongs to plane n.
  std::uint8_t mode, set_reset, enable, rotate_op, bit_mask, map_mask, value;
  std::array<std::uint8_t, 4> before, after;
};

// In the mode 3 case, value 0x3C and bit mask 0xF0 combine to the mask 0x30, and set/reset 0x0A
// supplies ones for planes 1 and 3. Plane 0 therefore goes from 0xFF to 0xCF and plane 1 from 0x00
// to 0x30.
TEST_F(PlanarMemory, WriteModesCombineValueSetResetLatchesAndMasks) {
  const WriteCase cases[] = {
      {"mode 0 plain",
       0,
       0,
       0,
       0x00,
       0xFF,
       0xF,
       0xA5,
       {0x11, 0x22, 0x33, 0x44},
       {0xA5, 0xA5, 0xA5, 0xA5}},
      {"bit mask keeps latch bits",
       0,
       0,
       0,
       0x00,
       0x0F,
       0xF,
       0xFF,
       {0x00, 0xF0, 0x3C, 0xAA},
       {0x0F, 0xFF, 0x3F, 0xAF}},
      {"set/reset on every plane",
       0,
       0x05,
       0x0F,
       0x00,
       0xFF,
       0xF,
       0x12,
       {0x11, 0x22, 0x33, 0x44},
       {0xFF, 0x00, 0xFF, 0x00}},
      {"set/reset enabled on plane 1",
       0,
       0x0F,
       0x02,
       0x00,
       0xFF,
       0xF,
       0x81,
       {0, 0, 0, 0},
       {0x81, 0xFF, 0x81, 0x81}},
      {"map mask limits planes", 0, 0, 0, 0x00, 0xFF, 0x6, 0x5A, {1, 2, 3, 4}, {1, 0x5A, 0x5A, 4}},
      {"xor with latches",
       0,
       0,
       0,
       0x18,
       0xFF,
       0xF,
       0xFF,
       {0x0F, 0xF0, 0x00, 0xFF},
       {0xF0, 0x0F, 0xFF, 0x00}},
      {"and with latches",
       0,
       0,
       0,
       0x08,
       0xFF,
       0xF,
       0x3C,
       {0x0F, 0xF0, 0xFF, 0x00},
       {0x0C, 0x30, 0x3C, 0x00}},
      {"rotate right by 4", 0, 0, 0, 0x04, 0xFF, 0xF, 0x12, {0, 0, 0, 0}, {0x21, 0x21, 0x21, 0x21}},
      {"mode 2 colour under bit mask",
       2,
       0,
       0,
       0x00,
       0xC0,
       0xF,
       0x09,
       {0x00, 0xFF, 0x00, 0x0F},
       {0xC0, 0x3F, 0x00, 0xCF}},
      {"mode 3 set/reset through value and mask",
       3,
       0x0A,
       0,
       0x00,
       0xF0,
       0xF,
       0x3C,
       {0xFF, 0x00, 0xFF, 0x00},
       {0xCF, 0x30, 0xCF, 0x30}},
  };
  std::uint16_t offset = 100;
  for (const WriteCase& c : cases) {
    SCOPED_TRACE(c.name);
    StorePlanes(offset, c.before);
    Gc(0x00, c.set_reset), Gc(0x01, c.enable), Gc(0x03, c.rotate_op), Gc(0x08, c.bit_mask);
    Gc(0x05, c.mode);
    Seq(0x02, c.map_mask);
    // StorePlanes only writes, so without this read the latches would still hold bytes from the
    // previous case's offset.
    cpu_.Read8(kA000, offset);  // loads the latches
    cpu_.Write8(kA000, offset, c.value);
    EXPECT_EQ(LoadPlanes(offset), c.after);
    ++offset;
  }
}

// Read mode 1 returns a one for each pixel whose colour matches. Bit 6 of the stored bytes is 1,
// 1, 0, 0 from plane 0 up, which is colour 3, and no other bit has that colour, hence 0x40.
TEST_F(PlanarMemory, ColourCompareReadsMatchingBits) {
  StorePlanes(200, {0xF0, 0xCC, 0xAA, 0x00});
  struct {
    // A set bit in dont_care makes that plane take part in the comparison. With 0x03, colour 7 at
    // bit 7 also matches 3, giving 0xC0; with 0x00 every pixel matches.
    std::uint8_t compare, dont_care, expected;
  } const cases[] = {
      {0x03, 0x0F, 0x40}, {0x03, 0x03, 0xC0}, {0x00, 0x0F, 0x01}, {0x05, 0x00, 0xFF}};
  for (const auto& c : cases) {
    Gc(0x02, c.compare), Gc(0x07, c.dont_care), Gc(0x05, 0x08);
    EXPECT_EQ(cpu_.Read8(kA000, 200), c.expected) << int(c.compare) << "/" << int(c.dont_care);
  }
}

class UnchainedMemory : public VgaTest {
 protected:
  void SetUp() override {
    SetMode(0x13);
    Unchain();
    // The BIOS cleared only what chain-4 reaches; the rest still holds text mode's bytes.
    Seq(0x02, 0x0F);
    cpu_.Fill(kA000, 0, 0, 0x10000);
    LoadDistinctPalette();
  }
  // Row 0 of the next whole frame, one value per 256-colour pixel.
  std::vector<int> FirstRow(int pixels) {
    // The first frame may have been partly scanned before the test's writes; the second is drawn
    // wholly after them.
    const vpc::VideoFrame frame = NextFrames(2);
    std::vector<int> row;
    for (int x = 0; x < pixels; ++x) {
      const std::uint32_t rgb = Dot(frame, 2 * x, 0);
      // Palette colours are distinct, so at most one index matches; -1 marks a colour outside the
      // palette.
      int index = -1;
      for (int i = 0; i < 256; ++i) {
        if (DistinctRgb(i) == rgb) index = i;
      }
      row.push_back(index);
    }
    return row;
  }
};

// Offset n holds pixels 4n to 4n + 3, one per plane. Mask 0x0A at offset 2 selects planes 1 and 3,
// so value 9 lands on pixels 9 and 11.
TEST_F(UnchainedMemory, MapMaskChoosesWhichOfFourPixelsAByteWrites) {
  struct {
    std::uint8_t mask;
    std::uint16_t offset;
    std::uint8_t value;
  } const writes[] = {{0x0F, 0, 5}, {0x01, 1, 7}, {0x0A, 2, 9}, {0x08, 3, 3}};
  for (const auto& w : writes) {
    Seq(0x02, w.mask);
    cpu_.Write8(kA000, w.offset, w.value);
  }
  EXPECT_EQ(FirstRow(16), (std::vector<int>{5, 5, 5, 5, 7, 0, 0, 0, 0, 9, 0, 9, 0, 0, 0, 3}));
}

TEST_F(UnchainedMemory, WriteModeOneCopiesFourPixelsFromTheLatches) {
  for (int p = 0; p < 4; ++p) {
    Seq(0x02, static_cast<std::uint8_t>(1 << p));
    cpu_.Write8(kA000, 0, static_cast<std::uint8_t>(11 + p));
  }
  Seq(0x02, 0x0F);
  // One read fetches all four planes, 11 to 14, into the latches, which write mode 1 then stores
  // at offset 20, pixels 80 to 83.
  cpu_.Read8(kA000, 0);
  Gc(0x05, 0x41);                // write mode 1, keeping the 256-colour shift
  cpu_.Write8(kA000, 20, 0x00);  // the value is ignored
  Gc(0x05, 0x40);
  const std::vector<int> row = FirstRow(84);
  EXPECT_EQ(std::vector<int>(row.begin() + 80, row.end()), (std::vector<int>{11, 12, 13, 14}));
  EXPECT_EQ(std::vector<int>(row.begin(), row.begin() + 4), (std::vector<int>{11, 12, 13, 14}));
}

TEST_F(UnchainedMemory, ReadMapSelectsThePlaneAndEveryReadLoadsAllLatches) {
  for (int p = 0; p < 4; ++p) {
    Seq(0x02, static_cast<std::uint8_t>(1 << p));
    cpu_.Write8(kA000, 7, static_cast<std::uint8_t>(0x30 + p));
  }
  for (int p = 0; p < 4; ++p) {
    Gc(0x04, static_cast<std::uint8_t>(p));
    EXPECT_EQ(cpu_.Read8(kA000, 7), 0x30 + p);
  }
  // The last read selected plane 3, yet the latch holds all four bytes, with plane 0 in the
  // lowest.
  EXPECT_EQ(machine_.vga().state().memory.latch(), 0x33323130u);
}

// A string move into chained memory lands exactly where the same bytes written one by one land,
// at any alignment, across the end of the segment and of a 128 KB window, in either chain-4
// layout.
TEST(ChainedStringMove, StoresWhatByteWritesStore) {
  struct Case {
    const char* what;
    // From offset 0xFFF2, 14 bytes fit before the segment ends and the other 26 continue at offset
    // 0. A800:7FF5 is AFFF5h, so 11 bytes precede B0000h.
    std::uint16_t segment, offset;
    std::size_t count;
    bool window_128k;
    vpc::Chain4Layout layout;
  };
  const Case cases[] = {
      {"aligned", 0xA000, 0x0100, 64000, false, vpc::Chain4Layout::kSpread},
      {"unaligned start and end", 0xA000, 0x0103, 1001, false, vpc::Chain4Layout::kSpread},
      {"over the segment's end", 0xA000, 0xFFF2, 40, false, vpc::Chain4Layout::kSpread},
      {"over the 64 K the window wraps in", 0xA800, 0x7FF5, 50, true, vpc::Chain4Layout::kSpread},
      {"packed layout", 0xA000, 0x0002, 3003, false, vpc::Chain4Layout::kPacked},
  };
  std::vector<std::uint8_t> bytes(64000);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 31 + 7);
  for (const Case& c : cases) {
    const auto fill = [&](bool block) {
      auto machine = std::make_unique<vpc::Machine>();
      vpc::Cpu cpu(*machine);
      vpc::Registers regs;
      regs.ax = 0x13;
      cpu.Int(0x10, regs);
      machine->vga().SetChain4Layout(c.layout);
      if (c.window_128k) cpu.Out16(0x3CE, 0x4006);  // GC06: A0000h-BFFFFh, graphics
      if (block) {
        cpu.WriteBlock(c.segment, c.offset, bytes.data(), c.count);
      } else {
        for (std::size_t i = 0; i < c.count; ++i) {
          cpu.Write8(c.segment, static_cast<std::uint16_t>(c.offset + i), bytes[i]);
        }
      }
      return machine;
    };
    const auto by_block = fill(true);
    const auto by_byte = fill(false);
    const vpc::VideoMemory& a = by_block->vga().state().memory;
    const vpc::VideoMemory& b = by_byte->vga().state().memory;
    int differ = 0;
    // Comparing every location of every plane also catches bytes stored outside the intended
    // range.
    for (std::uint32_t at = 0; at < vpc::VideoMemory::kLocations; ++at) {
      for (int plane = 0; plane < 4; ++plane) {
        differ += a.PlaneByte(plane, static_cast<std::uint16_t>(at)) !=
                  b.PlaneByte(plane, static_cast<std::uint16_t>(at));
      }
    }
    EXPECT_EQ(differ, 0) << c.what;
  }
}

}  // namespace
}  // namespace vga_test
