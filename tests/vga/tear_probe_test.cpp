// The torn-frame probe: a write counts as late exactly when a line the beam has already drawn in
// this frame showed what it changes, and a palette change when any active line is drawn. The
// probe itself changes no frame.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/vga/vga.h"
#include "tests/vga/vga_fixture.h"

namespace vga_test {
namespace {

using vpc::Nanos;

constexpr std::uint16_t kA000 = 0xA000;
constexpr std::uint16_t kB800 = 0xB800;
// One write and what the probe must say about it. The half in places such as 100.5 puts the beam
// in the middle of a line, so a small rounding in the timing can't move the write into a
// neighbouring line.
struct LateCase {
  const char* what;
  std::uint8_t mode;
  bool unchained;  // 13h with chain-4 off, bytes a row of 80
  double at_line;  // where the beam is when the write comes, in active lines (negative: above)
  std::function<void(vpc::Cpu&)> write;
  bool late;
  int first_line = 0, last_line = 0;
};

void Unchain(vpc::Cpu& cpu);

// The word write sets both ports at once: the low byte goes to the index port and the high byte to
// the data port after it.
void Indexed(vpc::Cpu& cpu, std::uint16_t port, std::uint8_t index, std::uint8_t value) {
  cpu.Out16(port, static_cast<std::uint16_t>(value << 8 | index));
}

// The DAC takes the index once and then three components of 0 to 63 each; green and blue are
// always written as zero.
void Colour(vpc::Cpu& cpu, std::uint8_t index, std::uint8_t red) {
  cpu.Out8(0x3C8, index);
  for (const std::uint8_t c : {red, std::uint8_t{0}, std::uint8_t{0}}) cpu.Out8(0x3C9, c);
}

const std::vector<LateCase>& Cases() {
  static const std::vector<LateCase> cases = {
      {"a whole picture right after the retrace", 0x13, false, -20,
       [](vpc::Cpu& cpu) { cpu.Fill(kA000, 0, 7, 64000); }, false},
      {"a whole picture with the beam in line 100", 0x13, false, 100.5,
       [](vpc::Cpu& cpu) { cpu.Fill(kA000, 0, 7, 64000); }, true, 0, 100},
      {"the row the beam is drawing", 0x13, false, 100.5,
       [](vpc::Cpu& cpu) { cpu.Write8(kA000, 50 * 320 + 17, 7); }, true, 100, 100},
      {"the row below the beam", 0x13, false, 101.5,
       [](vpc::Cpu& cpu) { cpu.Write8(kA000, 51 * 320 + 17, 7); }, false},
      {"the second showing of a row already begun", 0x13, false, 101.5,
       [](vpc::Cpu& cpu) { cpu.Write8(kA000, 50 * 320 + 17, 7); }, true, 100, 100},
      {"past the displayed 64000 bytes", 0x13, false, 300,
       [](vpc::Cpu& cpu) { cpu.Fill(kA000, 64000, 7, 1536); }, false},
      {"a hidden page of the unchained screen", 0x13, true, 300,
       [](vpc::Cpu& cpu) { cpu.Fill(kA000, 0x8000, 7, 16000); }, false},
      {"the shown page of the unchained screen", 0x13, true, 300,
       [](vpc::Cpu& cpu) { cpu.Write8(kA000, 80 * 149 + 5, 7); }, true, 298, 298},
      {"a masked-off plane of a shown location", 0x12, false, 300,
       [](vpc::Cpu& cpu) {
         // With an empty map mask the byte reaches no plane, so nothing on the screen changes
         // although its location has been drawn.
         Indexed(cpu, 0x3C4, 0x02, 0x00);
         cpu.Write8(kA000, 10 * 80, 7);
         Indexed(cpu, 0x3C4, 0x02, 0x0F);
       },
       false},
      {"a planar byte above the beam", 0x12, false, 300,
       [](vpc::Cpu& cpu) { cpu.Write8(kA000, 10 * 80 + 3, 7); }, true, 10, 10},
      {"a character in a text row drawn", 0x03, false, 40.5,
       [](vpc::Cpu& cpu) { cpu.Write8(kB800, 80 * 2 + 6, 'x'); }, true, 16, 16},
      {"a palette change in the retrace", 0x13, false, -20,
       [](vpc::Cpu& cpu) { Colour(cpu, 7, 40); }, false},
      {"a palette change with the beam in line 3", 0x13, false, 3.5,
       [](vpc::Cpu& cpu) { Colour(cpu, 7, 40); }, true, 0, 3},
      {"a palette entry set to the colour it has", 0x13, false, 3.5,
       [](vpc::Cpu& cpu) { Colour(cpu, 7, 0); }, false},
  };
  return cases;
}

void Unchain(vpc::Cpu& cpu) {
  Indexed(cpu, 0x3C4, 0x04, 0x06);
  Indexed(cpu, 0x3D4, 0x14, 0x00);
  Indexed(cpu, 0x3D4, 0x17, 0xE3);
}

// A PC in the case's mode that makes the case's write at its place in a frame.
struct Pc {
  vpc::Machine machine;
  vpc::Cpu cpu{machine};
  KeepFrames sink{false};

  // Returns the frame that was scanned during the write.
  vpc::VideoFrame Run(const LateCase& c, bool probe) {
    machine.SetDisplaySink(&sink);
    vpc::Registers regs;
    regs.ax = c.mode;
    cpu.Int(0x10, regs);
    // Gives entry 7 a known colour, so that writing red 40 later is a real change and writing red
    // 0 is none.
    if (c.mode == 0x13) Colour(cpu, 7, 0);
    if (c.unchained) Unchain(cpu);
    if (probe) machine.vga().SetTearProbe(true);
    Frames(2);
    const vpc::Timing& t = machine.vga().timing();
    const double line_ns = static_cast<double>(t.chars_per_line) * static_cast<double>(t.char_num) /
                           static_cast<double>(t.char_den);
    const Nanos retrace = sink.frames.back().time;  // the first line of the retrace
    const auto at = retrace + static_cast<Nanos>((t.lines - t.retrace_start + c.at_line) * line_ns);
    machine.Idle(at - machine.Now());
    c.write(cpu);
    Frames(2);
    // Of the two frames added since the write, the earlier is the one being scanned when it came.
    return sink.frames[sink.frames.size() - 2];
  }
  // Counts from the frames already kept. The sink must be attached first, or the loop never ends.
  void Frames(std::size_t count) {
    const std::size_t want = sink.frames.size() + count;
    while (sink.frames.size() < want) machine.Idle(vpc::kMillisecond);
  }
};

TEST(TearProbe, IsOffUntilAskedFor) {
  vpc::Machine machine;
  EXPECT_EQ(machine.vga().tear_probe(), nullptr);
}

class TearProbeCases : public ::testing::TestWithParam<std::size_t> {};

TEST_P(TearProbeCases, NotesExactlyTheWritesThatLandOnDrawnLines) {
  const LateCase& c = Cases()[GetParam()];
  SCOPED_TRACE(c.what);
  Pc with, without;
  const vpc::VideoFrame torn = with.Run(c, true);
  const vpc::VideoFrame plain = without.Run(c, false);
  EXPECT_EQ(torn.hash, plain.hash) << "the probe changed a frame";

  const auto& late = with.machine.vga().tear_probe()->late_frames();
  if (!c.late) {
    // The message is evaluated only on failure, when the list has an entry, so front() is valid
    // here.
    EXPECT_TRUE(late.empty()) << late.size() << " late frames, the first at line "
                              << late.front().first_line;
    return;
  }
  ASSERT_EQ(late.size(), 1u);
  EXPECT_EQ(late[0].frame, torn.number);
  EXPECT_EQ(late[0].first_line, c.first_line);
  EXPECT_EQ(late[0].last_line, c.last_line);
  EXPECT_LE(late[0].first_time, late[0].last_time);
  EXPECT_LT(late[0].last_time, torn.time);
  EXPECT_FALSE(late[0].after_retrace_wait) << "nothing read the retrace bit";
}

TEST(TearProbe, TellsADrawThatWaitedForTheRetraceFromOneThatDidNot) {
  Pc pc;
  pc.machine.SetDisplaySink(&pc.sink);
  vpc::Registers regs;
  regs.ax = 0x13;
  pc.cpu.Int(0x10, regs);
  pc.machine.vga().SetTearProbe(true);
  pc.Frames(2);
  // Waited, but drawn only once the beam is well into the picture.
  pc.cpu.PollIn8(0x3DA, 0x08, 0x00);
  // Polling for the bit clear and then set catches the beginning of a retrace, not the middle of
  // one already running.
  pc.cpu.PollIn8(0x3DA, 0x08, 0x08);
  pc.machine.Idle(3 * vpc::kMillisecond);
  pc.cpu.Fill(kA000, 0, 7, 64000);
  // Not waited: the next frame's draw after the same pause.
  pc.Frames(1);
  pc.machine.Idle(3 * vpc::kMillisecond);
  pc.cpu.Fill(kA000, 0, 9, 64000);
  pc.Frames(2);
  const auto& late = pc.machine.vga().tear_probe()->late_frames();
  ASSERT_EQ(late.size(), 2u);
  EXPECT_TRUE(late[0].after_retrace_wait);
  EXPECT_FALSE(late[1].after_retrace_wait);
  EXPECT_EQ(late[1].frame, late[0].frame + 1);
}

// The parameter is an index into Cases(), so an added case runs without a change here.
INSTANTIATE_TEST_SUITE_P(Writes, TearProbeCases, ::testing::Range<std::size_t>(0, Cases().size()));

}  // namespace
}  // namespace vga_test
