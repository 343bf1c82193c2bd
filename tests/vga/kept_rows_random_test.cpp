// Kept rows against the plain scan-out: PCs that build every line afresh and PCs that keep rows
// take the same random register and memory writes at the same random beam times, and every frame
// must come out the same, pixel for pixel and hash for hash.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/cpu.h"
#include "platform/machine.h"
#include "tests/vga/vga_fixture.h"

namespace vga_test {
namespace {

struct Family {
  const char* name;
  std::uint8_t mode;
  bool unchained;
  bool four_hundred_lines;
  std::uint8_t cr14, cr17;  // the address modes the family runs in
};

const Family kFamilies[] = {
    {"chained 13h", 0x13, false, false, 0x40, 0xA3},
    {"unchained 200 lines", 0x13, true, false, 0x00, 0xE3},
    {"unchained 400 lines", 0x13, true, true, 0x00, 0xE3},
    {"planar 12h", 0x12, false, false, 0x00, 0xE3},
    {"text 03h", 0x03, false, false, 0x1F, 0xA3},
};

// One PC, driven only through the CPU's view.
struct Pc {
  Pc(bool build_every_line, bool pixels)
      : machine(Config(build_every_line)), cpu(machine), sink(pixels) {
    machine.SetDisplaySink(&sink);
  }
  static vpc::MachineConfig Config(bool build_every_line) {
    vpc::MachineConfig config;
    config.build_every_line = build_every_line;
    return config;
  }
  vpc::Machine machine;
  vpc::Cpu cpu;
  KeepFrames sink;
};

// Writes that a program could make at any moment, drawn from one seed, so that every PC given
// the same seed goes through the same states at the same virtual times.
class RandomSession {
 public:
  RandomSession(Pc& pc, const Family& family, std::uint32_t seed)
      : pc_(pc), cpu_(pc.cpu), family_(family), random_(seed) {}

  void Run(int steps) {
    SetUp();
    for (int i = 0; i < steps; ++i) Step();
    // Long enough for the last writes to show in whole frames.
    pc_.machine.Idle(40 * vpc::kMillisecond);
  }

 private:
  unsigned Below(unsigned n) { return static_cast<unsigned>(random_() % n); }
  std::uint8_t Byte() { return static_cast<std::uint8_t>(random_()); }
  bool Text() const { return family_.mode == 0x03; }

  void Indexed(std::uint16_t port, std::uint8_t index, std::uint8_t value) {
    cpu_.Out16(port, static_cast<std::uint16_t>(value << 8 | index));
  }
  std::uint8_t ReadIndexed(std::uint16_t port, std::uint8_t index) {
    cpu_.Out8(port, index);
    return cpu_.In8(static_cast<std::uint16_t>(port + 1));
  }
  // Replaces the bits of `mask` in an indexed register and keeps the others.
  void Bits(std::uint16_t port, std::uint8_t index, std::uint8_t mask, std::uint8_t value) {
    const std::uint8_t old = ReadIndexed(port, index);
    Indexed(port, index, static_cast<std::uint8_t>((old & ~mask) | (value & mask)));
  }
  void Attribute(std::uint8_t index, std::uint8_t value, bool palette_source = true) {
    cpu_.In8(0x3DA);
    cpu_.Out8(0x3C0, static_cast<std::uint8_t>(index | (palette_source ? 0x20 : 0x00)));
    cpu_.Out8(0x3C0, value);
  }

  void SetUp() {
    vpc::Registers regs;
    regs.ax = family_.mode;
    cpu_.Int(0x10, regs);
    if (family_.unchained) {
      Indexed(0x3C4, 0x04, 0x06);
      Indexed(0x3D4, 0x14, 0x00);
      Indexed(0x3D4, 0x17, 0xE3);
    }
    if (family_.four_hundred_lines) Bits(0x3D4, 0x09, 0x1F, 0x00);
    // Every location of every plane different, so that a row shown from the wrong place shows.
    Indexed(0x3C4, 0x02, NormalMapMask());
    std::vector<std::uint8_t> bytes(Text() ? 0x8000 : 0x10000);
    for (auto& b : bytes) b = Byte();
    if (Text()) {
      cpu_.WriteBlock(0xB800, 0, bytes.data(), bytes.size());
    } else {
      const bool planes = family_.mode != 0x13 || family_.unchained;
      for (int plane = 0; plane < (planes ? 4 : 1); ++plane) {
        if (planes) Indexed(0x3C4, 0x02, static_cast<std::uint8_t>(1 << plane));
        for (auto& b : bytes) b = Byte();
        cpu_.WriteBlock(0xA000, 0, bytes.data(), bytes.size());
      }
      Indexed(0x3C4, 0x02, NormalMapMask());
    }
  }
  // Text keeps the font in plane 2 out of reach of its character writes.
  std::uint8_t NormalMapMask() const { return Text() ? 0x03 : 0x0F; }

  // One write, then a random pause: anywhere in a line, into the retrace, or frames on, so that
  // rows kept over a few frames meet the writes that should end them.
  void Step() {
    switch (Below(10)) {
      case 0:
      case 1:
      case 2:
        MemoryWrite();
        break;
      case 3:
        SequencerWrite();
        break;
      case 4:
      case 5:
        CrtcWrite();
        break;
      case 6:
      case 7:
        AttributeWrite();
        break;
      case 8:
        DacWrite();
        break;
      default:
        GraphicsWrite();
        break;
    }
    pc_.machine.Idle(static_cast<vpc::Nanos>(Below(Below(4) == 0 ? 40'000'000 : 4'000'000)));
  }

  void MemoryWrite() {
    const std::uint16_t segment = Text() ? 0xB800 : 0xA000;
    const auto span = static_cast<std::uint32_t>(Text() ? 0x8000 : 0x10000);
    const auto at = static_cast<std::uint16_t>(Below(span));
    switch (Below(4)) {
      case 0:
        cpu_.Write8(segment, at, Byte());
        return;
      case 1: {
        // A string move of a few rows, often aligned as a chained screen copy is.
        std::vector<std::uint8_t> bytes(1 + Below(Below(2) ? 256 : 6000));
        for (auto& b : bytes) b = Byte();
        const auto to = static_cast<std::uint16_t>(Below(2) ? at & ~3u : at);
        cpu_.WriteBlock(segment, to, bytes.data(), bytes.size());
        return;
      }
      case 2:
        cpu_.Fill(segment, at, Byte(), 1 + Below(8000));
        return;
      default:
        // A run of single bytes down a column, as a line or sprite drawer makes.
        for (int i = 0, n = static_cast<int>(1 + Below(64)); i < n; ++i) {
          cpu_.Write8(segment, static_cast<std::uint16_t>(at + i * 80), Byte());
        }
        return;
    }
  }

  // Mostly one of a register's usual values, now and then any value under `mask`. Values that
  // come back let rows kept under them serve again, which is where a register that a kept row
  // does not remember would show.
  std::uint8_t Pick(std::initializer_list<std::uint8_t> usual, std::uint8_t mask) {
    if (Below(4) == 0) return static_cast<std::uint8_t>(Byte() & mask);
    return usual.begin()[Below(static_cast<unsigned>(usual.size()))];
  }

  void SequencerWrite() {
    switch (Below(4)) {
      case 0:
        Indexed(0x3C4, 0x02, Pick({NormalMapMask()}, 0x0F));
        return;
      case 1:
        // The two font slots of text mode; slot 0 holds the font, the others what was written.
        Indexed(0x3C4, 0x03, Pick({0x00, 0x05, 0x20, 0x01}, 0x3F));
        return;
      case 2:
        // Chain-4 on and off in the 256-colour modes; the text mode keeps its odd/even.
        if (!Text() && family_.mode == 0x13) Bits(0x3C4, 0x04, 0x08, Byte());
        return;
      default:
        // 8 or 9 dots a character: the timing follows.
        if (Text()) Bits(0x3C4, 0x01, 0x01, Byte());
        return;
    }
  }

  std::uint16_t StartAddress() {
    return static_cast<std::uint16_t>(ReadIndexed(0x3D4, 0x0C) << 8 | ReadIndexed(0x3D4, 0x0D));
  }

  void CrtcWrite() {
    unsigned which = Below(10);
    // Text moves its cursor more often than it changes address modes.
    if (Text() && which >= 8) which = 4;
    switch (which) {
      case 0: {
        const auto start = static_cast<std::uint16_t>(Pick({0, 1, 80}, 0xFF) << 8 | Byte());
        Indexed(0x3D4, 0x0C, static_cast<std::uint8_t>(Below(4) == 0 ? start >> 8 : 0));
        Indexed(0x3D4, 0x0D, static_cast<std::uint8_t>(start));
        return;
      }
      case 1:
        Indexed(0x3D4, 0x13, Pick({40, 41}, 0x7F));
        return;
      case 2: {
        // Maximum scan line and double scan; the blanking and line compare bits stay.
        const std::uint8_t normal = Text() ? 0x0F : family_.four_hundred_lines ? 0x00 : 0x01;
        Bits(0x3D4, 0x09, 0x9F, Pick({normal, static_cast<std::uint8_t>(normal ^ 1)}, 0x9F));
        return;
      }
      case 3:
        // The cursor's shape, mostly shown.
        Indexed(0x3D4, 0x0A, Pick({0x0D, 0x00, 0x06}, 0x3F));
        Indexed(0x3D4, 0x0B, Pick({0x0E, 0x0F}, 0x1F));
        return;
      case 4: {
        // The cursor on the screen, moved along its row by the low byte alone or to a row below.
        const auto at =
            static_cast<std::uint16_t>(StartAddress() + Pick({0, 1, 2, 81}, 0xFF) + 80 * Below(4));
        if (Below(2)) Indexed(0x3D4, 0x0E, static_cast<std::uint8_t>(at >> 8));
        Indexed(0x3D4, 0x0F, static_cast<std::uint8_t>(at));
        return;
      }
      case 5:
        // Preset row scan and byte panning.
        Indexed(0x3D4, 0x08, Pick({0x00, 0x01, 0x20}, 0x7F));
        return;
      case 6:
        // A split: line compare with its two high bits.
        Indexed(0x3D4, 0x18, Pick({0xFF, 100, 30}, 0xFF));
        Bits(0x3D4, 0x07, 0x10, Pick({0x00}, 0x10));
        Bits(0x3D4, 0x09, 0x40, Pick({0x00}, 0x40));
        return;
      default:
        // Address modes: doubleword, count by 4 and 2, byte mode, the wrap bit and the CGA banks.
        Bits(0x3D4, 0x14, 0x60, Pick({family_.cr14}, 0x60));
        Bits(0x3D4, 0x17, 0x6B, Pick({family_.cr17}, 0x6B));
        return;
    }
  }

  void AttributeWrite() {
    const std::uint8_t mode = Text() ? 0x0C : family_.mode == 0x12 ? 0x01 : 0x41;
    switch (Below(8)) {
      case 0:
      case 1: {
        const auto index = static_cast<std::uint8_t>(Below(16));
        Attribute(index, Pick({index, static_cast<std::uint8_t>(index ^ 0x09)}, 0x3F));
        return;
      }
      case 2:
        // Mode control: graphics, line graphics, blink, pan reset at the split, 8-bit colour,
        // colour select of bits 5-4.
        Attribute(0x10, Pick({mode, static_cast<std::uint8_t>(mode ^ 0x04),
                              static_cast<std::uint8_t>(mode ^ 0x08),
                              static_cast<std::uint8_t>(mode ^ 0x80)},
                             0xED));
        return;
      case 3:
        Attribute(0x11, Pick({0x00, 0x2A}, 0xFF));
        return;
      case 4:
        Attribute(0x12, Pick({0x0F, 0x07}, 0x0F));
        return;
      case 5:
        Attribute(0x13, Pick({0x00, 0x02, Text() ? std::uint8_t{0x08} : std::uint8_t{0x01}}, 0x0F));
        return;
      case 6:
        Attribute(0x14, Pick({0x00, 0x01}, 0x0F));
        return;
      default:
        // The screen shows only the border colour for a moment.
        Attribute(0x11, Byte(), false);
        pc_.machine.Idle(static_cast<vpc::Nanos>(Below(3'000'000)));
        Attribute(0x11, 0x00);
        return;
    }
  }

  void DacWrite() {
    if (Below(4) == 0) {
      cpu_.Out8(0x3C6, Pick({0xFF, 0x7F}, 0xFF));
      return;
    }
    cpu_.Out8(0x3C8, Byte());
    for (int i = 0, n = static_cast<int>(3 * (1 + Below(8))); i < n; ++i) {
      cpu_.Out8(0x3C9, static_cast<std::uint8_t>(Byte() & 0x3F));
    }
  }

  void GraphicsWrite() {
    switch (Below(4)) {
      case 0:
        // Write mode, with the shift mode bits the scan-out reads.
        Bits(0x3CE, 0x05, Text() ? 0x03 : 0x43, Byte());
        return;
      case 1:
        Indexed(0x3CE, 0x08, Pick({0xFF}, 0xFF));
        return;
      case 2:
        Indexed(0x3CE, static_cast<std::uint8_t>(Below(4)),
                static_cast<std::uint8_t>(Byte() & 0x1F));
        return;
      default:
        Bits(0x3CE, 0x05, 0x43, Text() || family_.mode == 0x12 ? 0x00 : 0x40);
        Indexed(0x3CE, 0x01, 0x00);
        Indexed(0x3CE, 0x03, 0x00);
        Indexed(0x3CE, 0x08, 0xFF);
        return;
    }
  }

  Pc& pc_;
  vpc::Cpu& cpu_;
  const Family& family_;
  std::mt19937 random_;
};

class KeptRowsRandom : public ::testing::TestWithParam<Family> {};

TEST_P(KeptRowsRandom, EveryFrameEqualsTheOneBuiltLineByLine) {
  const Family& family = GetParam();
  for (std::uint32_t seed = 1; seed <= 3; ++seed) {
    SCOPED_TRACE(testing::Message() << family.name << ", seed " << seed);
    auto plain = std::make_unique<Pc>(true, true);
    auto kept = std::make_unique<Pc>(false, true);
    auto counted = std::make_unique<Pc>(false, false);
    for (Pc* pc : {plain.get(), kept.get(), counted.get()}) {
      RandomSession(*pc, family, seed).Run(300);
    }
    const auto& want = plain->sink.frames;
    ASSERT_GT(want.size(), 20u);
    ASSERT_EQ(kept->sink.frames.size(), want.size());
    ASSERT_EQ(counted->sink.frames.size(), want.size());
    for (std::size_t f = 0; f < want.size(); ++f) {
      const vpc::VideoFrame& got = kept->sink.frames[f];
      ASSERT_EQ(got.time, want[f].time) << "frame " << f;
      ASSERT_EQ(got.width, want[f].width) << "frame " << f;
      ASSERT_EQ(got.height, want[f].height) << "frame " << f;
      ASSERT_EQ(got.hash, want[f].hash) << "frame " << f;
      ASSERT_EQ(counted->sink.frames[f].hash, want[f].hash) << "frame " << f << " without pixels";
      if (got.pixels != want[f].pixels) {
        std::size_t at = 0;
        while (got.pixels[at] == want[f].pixels[at]) ++at;
        FAIL() << "frame " << f << " differs first at line "
               << at / static_cast<std::size_t>(got.width) << ", dot "
               << at % static_cast<std::size_t>(got.width);
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, KeptRowsRandom, ::testing::ValuesIn(kFamilies),
                         [](const auto& info) {
                           std::string name = info.param.name;
                           for (char& c : name) {
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           }
                           return name;
                         });

}  // namespace
}  // namespace vga_test
