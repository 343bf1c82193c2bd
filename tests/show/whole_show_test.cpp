// The six programs in show order on one PC, from boot to the last fade: every program exits 0,
// nothing faults, each finds the screen and the card the one before left, and the show lasts as
// long as it was composed to.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "host/null_sink.h"
#include "host/programs/show_catalog.h"
#include "host/starter.h"
#include "platform/cpu.h"
#include "platform/card/card.h"
#include "platform/machine.h"
#include "platform/vga/vga.h"

namespace {

// Reads the colour that attribute palette entry `entry` shows, through the VGA's ports.
int DacSumOfAttribute(vpc::Cpu& cpu, int entry) {
  cpu.In8(0x3DA);  // attribute flip-flop to the index state
  cpu.Out8(0x3C0, static_cast<std::uint8_t>(entry));
  const std::uint8_t dac_index = cpu.In8(0x3C1);
  cpu.In8(0x3DA);
  cpu.Out8(0x3C0, 0x20);  // palette address source back on: the screen shows again
  cpu.Out8(0x3C7, dac_index);
  return cpu.In8(0x3C9) + cpu.In8(0x3C9) + cpu.In8(0x3C9);
}

// What a program finds on the PC when the one before it has exited, read from the devices'
// registers without touching a port, so the show runs exactly as it would unobserved.
struct Boot {
  vpc::FarPtr timer_vector;
  vpc::FarPtr card_vector;
};

std::uint8_t ChainedByte(const vpc::VgaState& vga, std::uint16_t a) {
  // Chain-4 spreads CPU byte A to plane A and 3 at plane offset A and FFFCh.
  return vga.memory.PlaneByte(a & 3, static_cast<std::uint16_t>(a & 0xFFFC));
}

bool DacBlack(const vpc::VgaState& vga, int first, int last) {
  for (int e = first; e <= last; ++e) {
    const auto& c = vga.dac.Entry(e);
    if (c[0] != 0 || c[1] != 0 || c[2] != 0) return false;
  }
  return true;
}

void ExpectChained320x200(const vpc::VgaState& vga, std::uint8_t max_scan_line) {
  EXPECT_NE(vga.seq.reg[4] & 0x08, 0) << "chain-4";
  EXPECT_EQ(vga.crtc.reg[0x09], max_scan_line) << "CRTC 09h";
  EXPECT_EQ(vga.crtc.StartAddress(), 0) << "display start";
  EXPECT_EQ(vga.crtc.reg[0x0D], 0) << "start address low";
}

// The card and the interrupt wiring as a program's normal exit leaves them: the timer back at
// 18.2 Hz on the BIOS's handler, the card's vector put back and its line masked, voices stopped.
void ExpectCardAndVectorsRestored(vpc::Machine& machine, const Boot& boot) {
  EXPECT_EQ(machine.GetVector(0x08), boot.timer_vector) << "vector 08h";
  EXPECT_EQ(machine.GetVector(0x73), boot.card_vector) << "the card's vector (line 11)";
  EXPECT_EQ(machine.pit().divisor(), 65536u);
  EXPECT_NE(machine.pic().slave().imr & 0x08, 0) << "line 11 masked";
  for (int v = 0; v < 14; ++v) EXPECT_FALSE(machine.card().voice(v).Runs()) << "voice " << v;
}

void ExpectHandover(vpc::Machine& machine, const Boot& boot, const std::string& next) {
  SCOPED_TRACE("the screen and card that " + next + " finds");
  ExpectCardAndVectorsRestored(machine, boot);
  const vpc::VgaState& vga = machine.vga().state();
  ASSERT_EQ(vga.memory.layout(), vpc::Chain4Layout::kSpread);
  if (next == "rotozoom") {
    // Unchained, 200 rows of two scan lines, the end picture from BB80h in eight 32-colour
    // groups of one palette, no pixel 0.
    EXPECT_EQ(vga.seq.reg[4] & 0x08, 0) << "chain-4";
    EXPECT_EQ(vga.crtc.reg[0x09], 0x41);
    EXPECT_EQ(vga.crtc.StartAddress(), 0xBB80);
    for (int e = 32; e < 256; ++e) ASSERT_EQ(vga.dac.Entry(e), vga.dac.Entry(e % 32)) << e;
    for (int plane = 0; plane < 4; ++plane) {
      for (int at = 0xBB80; at < 0xBB80 + 16000; ++at) {
        ASSERT_NE(vga.memory.PlaneByte(plane, static_cast<std::uint16_t>(at)), 0)
            << "plane " << plane << " offset " << at;
      }
    }
  } else if (next == "tunnel") {
    // The closing picture with its palette; 80..111 the last colours faded in.
    ExpectChained320x200(vga, 0x41);
    EXPECT_FALSE(DacBlack(vga, 80, 111));
    int lit_pixels = 0;
    for (int a = 0; a < 64000; ++a) lit_pixels += ChainedByte(vga, static_cast<std::uint16_t>(a)) != 0;
    EXPECT_GT(lit_pixels, 10000);
  } else if (next == "greetings") {
    // 100 rows of four scan lines, faded to black.
    EXPECT_NE(vga.seq.reg[4] & 0x08, 0) << "chain-4";
    EXPECT_EQ(vga.crtc.reg[0x09], 0x43);
    EXPECT_EQ(vga.seq.MapMask(), 0x0F) << "all planes enabled, as the cube's first clear needs";
    EXPECT_TRUE(DacBlack(vga, 0, 255));
  } else if (next == "landscape") {
    // Every pixel the white colour 255, colour 0 black.
    ExpectChained320x200(vga, 0x41);
    for (int a = 0; a < 64000; ++a) {
      ASSERT_EQ(ChainedByte(vga, static_cast<std::uint16_t>(a)), 255) << "pixel " << a;
    }
    EXPECT_EQ(vga.dac.Entry(255), (std::array<std::uint8_t, 3>{63, 63, 63}));
    EXPECT_TRUE(DacBlack(vga, 0, 0));
  } else if (next == "credits") {
    // As the landscape found it, every colour black, its last frame still in memory.
    ExpectChained320x200(vga, 0x41);
    EXPECT_TRUE(DacBlack(vga, 0, 255));
    EXPECT_EQ(machine.vga().state().ac.reg[0x13] & 0x0F, 0) << "pel panning";
  } else {
    ADD_FAILURE() << "no handover known for " << next;
  }
}

class WholeShow : public ::testing::TestWithParam<bool> {};

TEST_P(WholeShow, RunsAllSixProgramsInOrderOnOnePc) {
  const bool skip_end_scroller = GetParam();
  vpc::MachineConfig config;
  config.dos_folder = SHOW_DATA_FOLDER;
  config.time_limit = 20 * 60 * vpc::kSecond;  // a safety net far beyond the show's length
  vpc::Machine machine(config);
  host::NullDisplay display;
  host::NullAudio audio;
  machine.SetDisplaySink(&display);
  machine.SetAudioSink(&audio);

  const host::Catalog catalog = host::ShowCatalog();
  host::Starter starter(machine, catalog);
  const Boot boot{machine.GetVector(0x08), machine.GetVector(0x73)};
  std::vector<std::string> handovers;
  std::vector<vpc::Nanos> starts;
  starter.OnStart([&](const host::ProgramOutcome& next) {
    starts.push_back(machine.Now());
    if (next.name == "opening") return;
    handovers.push_back(next.name);
    ExpectHandover(machine, boot, next.name);
  });
  const host::StarterReport report =
      starter.Run(host::ShowPlan(catalog, config, skip_end_scroller));

  ASSERT_FALSE(report.stopped) << report.stop_reason;
  const char* order[] = {"opening", "rotozoom", "tunnel", "greetings", "landscape", "credits"};
  ASSERT_EQ(report.outcomes.size(), 6u);
  for (std::size_t i = 0; i < 6; ++i) {
    const host::ProgramOutcome& outcome = report.outcomes[i];
    EXPECT_EQ(outcome.name, order[i]);
    EXPECT_TRUE(outcome.built) << outcome.name;
    EXPECT_TRUE(outcome.finished) << outcome.name;
    EXPECT_EQ(outcome.result.exit_code, 0) << outcome.name;
    EXPECT_EQ(outcome.result.console, "") << outcome.name;
  }
  EXPECT_EQ(machine.faults().SeriousCount(), 0u) << machine.faults().Describe();
  EXPECT_EQ(handovers,
            (std::vector<std::string>{"rotozoom", "tunnel", "greetings", "landscape", "credits"}));
  ExpectCardAndVectorsRestored(machine, boot);
  // The catalog's lengths, which bound runs that do not end, are the programs' own, rounded up to
  // the second; a little more room lets timing move by a fraction without a new table.
  starts.push_back(machine.Now());
  for (std::size_t i = 0; i < 6; ++i) {
    const vpc::Nanos length = catalog.Find(order[i])->length;
    const vpc::Nanos ran = starts[i + 1] - starts[i];
    EXPECT_LE(ran, length) << order[i];
    if (!skip_end_scroller || i < 5) {
      EXPECT_GT(ran, length - 2 * vpc::kSecond) << order[i];
    }
  }

  const double minutes = static_cast<double>(machine.Now()) / (60.0 * vpc::kSecond);
  std::printf("show length %.2f min, %llu frames\n", minutes,
              static_cast<unsigned long long>(display.frames()));
  EXPECT_GT(minutes, skip_end_scroller ? 10.0 : 11.0);
  EXPECT_LT(minutes, 15.5);
  // Sound all the way: the card's samples cover the show (within the last unflushed block).
  const double sound_seconds = static_cast<double>(audio.frames()) / 44100.0;
  EXPECT_NEAR(sound_seconds, minutes * 60.0, 1.0);

  // The last screen: every colour the attribute palette can show is black, whichever way the
  // credits ended.
  vpc::Cpu cpu(machine);
  for (int entry = 0; entry < 16; ++entry) {
    EXPECT_EQ(DacSumOfAttribute(cpu, entry), 0) << "attribute entry " << entry;
  }
}

INSTANTIATE_TEST_SUITE_P(EndScroller, WholeShow, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Skipped" : "Shown"; });

}  // namespace
