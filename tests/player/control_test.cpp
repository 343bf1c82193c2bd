// The control interface, the ULTRASND lookup, and modules damaged in the ways a loader meets.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "player/data_file_layout.h"
#include "player/tables.h"
#include "replay_support.h"

namespace player_test {
namespace {

TEST(Control, PositionGettersAndSetPosition) {
  PlayerHarness h;
  ModuleBuilder module = TestSong(4, 3);
  module.Put(0, 0, 0, Cell{1, 428, 0xE, 0xE3});  // a pattern delay of three rows
  module.Put(0, 0, 1, Cell{2, 214, 0xC, 0x20});
  module.Put(0, 0, 2, Cell{1, 428, 0xA, 0x01});
  h.WriteModule(module);
  h.Run([&] {
    h.Start();
    EXPECT_EQ(h.player.PlayerGetChannelNote(1), 61);  // never had a note
    h.PlayTicks(3);
    h.SettleVoices();
    EXPECT_EQ(h.player.PlayerGetPosition(), 0);
    h.player.PlayerSetPosition(3);  // = SongLength: nothing
    EXPECT_EQ(h.player.PlayerGetPosition(), 0);
    ASSERT_NE(h.player.song().delay_active, 0);
    ASSERT_NE(h.player.channel(1).instrument, 0);
    ASSERT_NE(h.voice(1).control & 0x03, 0x03);
    h.player.PlayerSetPosition(2);
    EXPECT_EQ(h.player.PlayerGetPosition(), 2);
    EXPECT_EQ(h.player.PlayerGetPattern(), 2);
    // The new position starts from silence: no channel keeps its instrument, volume or command,
    // no pattern delay holds the row, and every voice is stopped.
    for (int c = 0; c < 4; ++c) {
      const player::ChannelState& ch = h.player.channel(c);
      EXPECT_EQ(ch.instrument, 0) << c;
      EXPECT_EQ(ch.previous_instrument, 0) << c;
      EXPECT_EQ(ch.volume, 0) << c;
      EXPECT_EQ(ch.level, 0) << c;
      EXPECT_EQ(ch.effect, 0) << c;
      EXPECT_EQ(ch.tick_in_row, 0) << c;
    }
    EXPECT_EQ(h.player.song().delay_active, 0);
    EXPECT_EQ(h.player.song().delay_count, 0);
    for (int v = 0; v < 14; ++v) {
      EXPECT_EQ(h.voice(v).control & 0x03, 0x03) << v;
      EXPECT_EQ(h.voice(v).ramp_control & 0x03, 0x03) << v;
    }
    h.PlayTicks(6);
    EXPECT_EQ(h.player.PlayerGetPosition(), 2);
    EXPECT_EQ(h.player.PlayerGetRow(), 0);
    EXPECT_EQ(h.player.PlayerGetLastPosition(), 2);
    h.player.PlayerStop();
  });
}

TEST(Control, TimingSetters) {
  PlayerHarness h;
  ModuleBuilder module = TestSong();
  module.Put(0, 0, 0, Cell{1, 428, 0xF, 0x96});  // tempo 150 from the song
  h.WriteModule(module);
  h.Run([&] {
    h.Start();
    h.PlayTicks(1);
    EXPECT_EQ(h.player.PlayerGetTempo(), 150);
    EXPECT_EQ(h.player.PlayerGetChannelNote(1), 24);
    h.player.PlayerSetTempo(2);  // no whole tick a second: the song stands
    const std::size_t ticks = h.ticks.size();
    h.machine.Idle(500 * vpc::kMillisecond);
    EXPECT_EQ(h.ticks.size(), ticks);
    h.player.PlayerSetSpeed(3);
    h.player.PlayerRestoreTiming();  // the song's own tempo and speed
    EXPECT_EQ(h.player.PlayerGetTempo(), 150);
    EXPECT_EQ(h.player.PlayerGetSpeed(), 6);
    EXPECT_EQ(h.player.song().tick_step, player::TickStepForTempo(150));
    h.player.PlayerSetSpeed(0x103);  // only the low byte counts
    EXPECT_EQ(h.player.PlayerGetSpeed(), 3);
    h.player.PlayerStop();
  });
}

TEST(Control, ChannelPanAndRangeChecks) {
  PlayerHarness h;
  h.WriteModule(TestSong());
  h.Run([&] {
    h.Start();
    h.player.PlayerSetChannelPan(1, -64);
    EXPECT_EQ(h.voice(0).pan, 0);
    EXPECT_EQ(h.player.PlayerGetChannelPan(1), -64);
    h.player.PlayerSetChannelPan(1, 64);
    EXPECT_EQ(h.voice(0).pan, 15);
    h.player.PlayerSetChannelPan(2, 0);
    EXPECT_EQ(h.voice(1).pan, 7);
    EXPECT_EQ(h.player.PlayerGetChannelPan(3), 82 - 64);
    // Channels outside 1..8 and samples outside 0..30 have no records: reads give 0, writes
    // do nothing.
    h.player.PlayerSetChannelPan(0, 10);
    h.player.PlayerSetChannelPan(9, 10);
    h.player.PlayerSetInstrumentMute(0, 1);
    h.player.PlayerSetInstrumentMute(32, 1);
    EXPECT_EQ(h.player.PlayerGetChannelVolume(9), 0);
    EXPECT_EQ(h.player.PlayerGetSampleLength(31), 0);
    EXPECT_EQ(h.player.PlayerGetSampleLength(0), 2000);
    EXPECT_EQ(h.player.PlayerGetSampleLoopEnd(0), 2000);
    EXPECT_EQ(h.player.PlayerGetSampleLoopEnd(1), 0);
    EXPECT_EQ(h.player.DosAlloc(0xFFFF), 0xFFFF);
    const std::uint16_t block = h.player.DosAlloc(16);
    EXPECT_NE(block, 0xFFFF);
    h.player.DosFree(block);
    h.machine.Idle(2100 * vpc::kMillisecond);
    EXPECT_EQ(h.player.PlayerGetSeconds(), 2);
    EXPECT_EQ(h.player.PlayerGetClockHigh(), 0);
    h.player.PlayerStop();
  });
}

struct EnvCase {
  std::string name;
  std::vector<std::string> environment;
  int port, irq;
};

class Environment : public testing::TestWithParam<EnvCase> {};

void PrintTo(const EnvCase& c, std::ostream* os) { *os << c.name; }

TEST_P(Environment, PortAndLine) {
  vpc::MachineConfig config;
  config.environment = GetParam().environment;
  PlayerHarness h({}, config);
  h.Run([&] {
    vpc::Registers regs;
    regs.ax = 0x6200;  // the program segment prefix
    h.cpu.Int(0x21, regs);
    EXPECT_EQ(h.player.CardEnvPort(regs.bx), GetParam().port);
    EXPECT_EQ(h.player.CardEnvIrq(regs.bx), GetParam().irq);
  });
}

INSTANTIATE_TEST_SUITE_P(
    Card, Environment,
    testing::Values(EnvCase{"Line7", {"PATH=C:\\", "ULTRASND=240,5,5,7,11"}, 0x240, 7},
                    EnvCase{"Line11", {"ULTRASND=220,1,1,11,5", "BLASTER=A220"}, 0x220, 11},
                    EnvCase{"LongerName", {"ULTRASND16=220,1,1,11,5"}, 0, 0},
                    EnvCase{"LowerCase", {"ultrasnd=220,1,1,11,5"}, 0, 0},
                    EnvCase{"Absent", {"PATH=C:\\"}, 0, 0},
                    EnvCase{"FewerThanThreeCommas", {"ULTRASND=220,1"}, 0x220, 0},
                    EnvCase{"CutTo12", {"ULTRASND=260,10,10,12,12"}, 0x260, 12},
                    EnvCase{"CutBeforeTheField", {"ULTRASND=220,111,111,7,5"}, 0x220, 0},
                    EnvCase{"OneDigitEndsTheValue", {"ULTRASND=250,1,1,5"}, 0x250, 5},
                    EnvCase{"NotADigit", {"ULTRASND=2X0,1,1,XY,5"}, 0, 0}),
    [](const testing::TestParamInfo<EnvCase>& info) { return info.param.name; });

TEST(Damaged, CellsAndOrdersOutOfRangeStayInTheTables) {
  PlayerHarness h;
  ModuleBuilder module = TestSong(4, 1);
  module.SongLength(200);                      // kept as 128
  module.Put(0, 0, 0, Cell{0x50, 428, 0, 0});  // instrument 80: read as none
  module.Put(0, 0, 1, Cell{0x1F, 428, 0, 0});  // instrument 31: an empty entry
  module.Put(0, 0, 2, Cell{0, 0, 0xB, 0xFF});  // a jump far beyond the order table
  module.Put(0, 0, 3, Cell{0, 0, 0xF, 0x01});
  h.WriteModule(module);
  h.Run([&] {
    h.Start();
    EXPECT_EQ(h.player.song_length(), 128);
    h.PlayTicks(3);
    EXPECT_EQ(h.ticks[0].channels[0].instrument, 0);
    EXPECT_EQ(h.ticks[0].channels[1].instrument, 31);
    EXPECT_EQ(h.ticks[0].channels[1].end_offset, 0);
    EXPECT_LT(h.player.position_number(), 129);
    h.player.PlayerStop();
  });
}

TEST(Damaged, SongLengthZeroPlaysTheRestartPosition) {
  PlayerHarness h;
  ModuleBuilder module = TestSong(4, 3);
  module.SongLength(0).Restart(1).Put(0, 0, 3, Cell{0, 0, 0xF, 0x01});
  module.Put(1, 0, 3, Cell{0, 0, 0xF, 0x01});
  h.WriteModule(module);
  h.Run([&] {
    h.Start();
    h.player.PlayerSetPosition(0);  // nothing lies within a song of length 0
    h.PlayTicks(70);
    h.player.PlayerStop();
  });
  EXPECT_EQ(h.ticks[0].position_number, 2);
  EXPECT_EQ(h.ticks[69].position_number, 2);
}

TEST(Damaged, SampleFieldsBeyondWhatTheFormatHolds) {
  PlayerHarness h;
  ModuleBuilder module(4);
  // Loop start beyond the end: no loop. 40000 words: the first 65534 bytes are kept and the
  // next sample is still read from its own place.
  module.Sample(1, SampleSpec{.words = 100, .loop_start_words = 300, .loop_length_words = 10});
  module.Sample(2, SampleSpec{.words = 40000, .first = 3});
  module.Sample(3, SampleSpec{.words = 4, .first = 0xC0});
  h.WriteModule(module);
  h.Run([&] {
    h.player.CardInit(PlayerHarness::kPort, PlayerHarness::kIrq);
    EXPECT_GT(h.player.ModLoad(datafile::kFileName, 0), 3);
    EXPECT_EQ(h.player.PlayerGetSampleLoopStart(0), 0);
    EXPECT_EQ(h.player.sample(0).loop_length, 0);
    EXPECT_EQ(h.player.PlayerGetSampleLength(1), 65534);
    EXPECT_EQ(h.player.sample(2).card_address, 201u + 65535);
    EXPECT_EQ(h.ReadDram(201 + 65535), 0xC0);
    EXPECT_EQ(h.ReadDram(201 + 65535 + 7), 0xC7);
  });
}

TEST(Damaged, LoopStartAtTheSampleEndGuardsWithTheLastByte) {
  PlayerHarness h;
  ModuleBuilder module(4);
  module.Sample(1, SampleSpec{.words = 300, .first = 0x10});
  // The loop starts on the byte after the sample: there is no loop-start byte to copy, and the
  // staging buffer still holds sample 1 there.
  module.Sample(
      2, SampleSpec{.words = 100, .loop_start_words = 100, .loop_length_words = 1, .first = 0x50});
  h.WriteModule(module);
  h.Run([&] {
    h.player.CardInit(PlayerHarness::kPort, PlayerHarness::kIrq);
    EXPECT_GT(h.player.ModLoad(datafile::kFileName, 0), 3);
    EXPECT_EQ(h.player.sample(1).loop_length, 0);
    EXPECT_EQ(h.ReadDram(601 + 200), static_cast<std::uint8_t>(0x50 + 199));
  });
}

TEST(Damaged, ArbitraryCellsKeepTheReplayInsideItsTables) {
  // Every byte of every cell drawn from a fixed-seed generator: all commands with all parameters,
  // periods beyond the limits and instrument numbers beyond the samples.
  std::mt19937 random(20240611);
  ModuleBuilder module = TestSong(8, 8);
  module.Restart(200);
  for (int p = 0; p < 8; ++p) module.Order(p, static_cast<int>(random() % 8));
  for (int p = 0; p < 8; ++p) {
    for (int row = 0; row < 64; ++row) {
      for (int c = 0; c < 8; ++c) {
        Cell cell{static_cast<std::uint8_t>(random()), static_cast<std::uint16_t>(random() & 0xFFF),
                  static_cast<std::uint8_t>(random() & 0xF), static_cast<std::uint8_t>(random())};
        if (cell.command == 0xF)
          cell.parameter = 0x40 | (cell.parameter & 0x3F);  // keep time going
        if (cell.command == 0xE && (cell.parameter >> 4) == 0xE) cell.parameter = 0xE1;
        module.Put(p, row, c, cell);
      }
    }
  }
  PlayerHarness h({.offset_without_note = true});
  h.WriteModule(module);
  h.Run([&] {
    h.Start();
    for (int i = 0; i < 6; ++i) h.PlayTicks(500);
    h.player.PlayerStop();
  });
  for (const TickRecord& t : h.ticks) {
    EXPECT_LE(t.row, 63);
    EXPECT_GE(t.position_number, 1);
    EXPECT_LE(t.position_number, 8);
    for (int c = 0; c < 8; ++c) {
      const player::ChannelState& ch = t.channels[c];
      EXPECT_LE(ch.volume, 64);
      EXPECT_LE(ch.tremolo_volume, 64);
      EXPECT_LE(ch.instrument, 31);
      EXPECT_LE(ch.arpeggio_phase, 2);
      EXPECT_LE(ch.period, 1814);
    }
  }
}

TEST(Damaged, TruncatedFileKeepsTheSamplesRead) {
  PlayerHarness h;
  ModuleBuilder module(4);
  module.Sample(1, SampleSpec{.words = 10, .first = 0x11});
  module.Sample(2, SampleSpec{.words = 100, .first = 0x22});
  module.Sample(3, SampleSpec{.words = 10, .first = 0x33});
  auto bytes = module.Build();
  bytes.erase(bytes.end() - (20 + 150), bytes.end());  // sample 3 gone, sample 2 cut
  WriteDataFile(h.folder.path(), bytes);
  h.Run([&] {
    h.player.CardInit(PlayerHarness::kPort, PlayerHarness::kIrq);
    EXPECT_EQ(h.player.ModLoad(datafile::kFileName, 0), 2);
    EXPECT_EQ(h.ReadDram(0), 0x11);
    EXPECT_EQ(h.player.next_card_address(), 21u);  // only sample 1 reached the card
    EXPECT_EQ(h.player.sample(1).card_address, 0u);
  });
}

TEST(Damaged, SamplesBeyondTheCardsMemoryAreLeftOut) {
  PlayerHarness h;
  ModuleBuilder module(4);
  for (int k = 1; k <= 17; ++k) {
    module.Sample(k, SampleSpec{.words = 32767, .first = static_cast<std::uint8_t>(k)});
  }
  module.Sample(18, SampleSpec{.words = 4, .first = 0xE0});
  h.WriteModule(module);
  h.Run([&] {
    h.player.CardInit(PlayerHarness::kPort, PlayerHarness::kIrq);
    EXPECT_GT(h.player.ModLoad(datafile::kFileName, 0), 3);
    EXPECT_EQ(h.player.PlayerGetSampleLength(15), 65534);  // the 16th still fits
    EXPECT_EQ(h.player.PlayerGetSampleLength(16), 0);      // the 17th does not
    EXPECT_EQ(h.player.PlayerGetSampleLength(17), 8);      // a small one after it does
    EXPECT_LE(h.player.next_card_address(), player::Player::kCardMemoryBytes);
    EXPECT_EQ(h.ReadDram(16 * 65535), 0xE0);
  });
}

}  // namespace
}  // namespace player_test
