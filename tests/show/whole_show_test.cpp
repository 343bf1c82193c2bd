// The six programs in show order on one PC, from boot to the last fade: every program exits 0,
// nothing faults, each finds the screen and the card the one before left, and the show lasts as
// long as it was composed to.
#include <gtest/gtest.h>

#include <cstdio>

#include "host/null_sink.h"
#include "host/programs/show_catalog.h"
#include "host/starter.h"
#include "platform/cpu.h"
#include "platform/machine.h"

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
