// What the card model holds after the driver and the two voice stages have written it, and how
// the driver hooks and unhooks the card's interrupt line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/card/voice.h"
#include "player/tables.h"
#include "port_recorder.h"
#include "replay_support.h"

namespace player_test {
namespace {

std::uint32_t Address(std::uint32_t byte) { return byte << 9; }  // 20.9 form

TEST(Voices, RestartProgramsAddressesVolumeAndFrequency) {
  PlayerHarness h;
  ModuleBuilder module = TestSong();
  module.Put(0, 0, 0, Cell{1, 428, 0, 0});
  module.Put(0, 0, 1, Cell{2, 214, 0, 0});
  h.WriteModule(module);
  h.Run([&] {
    h.Start();
    h.PlayTicks(1);
    h.SettleVoices();
    const vpc::Voice& looping = h.voice(0);
    EXPECT_EQ(looping.control & 0x0B, 0x08);  // running, looping
    EXPECT_EQ(looping.start, Address(0));
    EXPECT_EQ(looping.end, Address(2000));
    EXPECT_EQ(looping.frequency, player::FreqOfPeriod(428));
    // From the floor up to volume 48 (curve entry F500h): a ramp between the two high bytes.
    EXPECT_EQ(looping.ramp_start, 0x4E);
    EXPECT_EQ(looping.ramp_end, 0xF5);
    EXPECT_EQ(looping.ramp_control & 0x40, 0);
    const vpc::Voice& once = h.voice(1);
    EXPECT_EQ(once.control & 0x0B, 0x00);  // running, no loop
    EXPECT_EQ(once.end, Address(2001 + 400));
    EXPECT_GE(once.position, Address(2001));
    EXPECT_EQ(once.frequency, player::FreqOfPeriod(214));
    EXPECT_EQ(h.voice(2).control & 0x03, 0x03);  // no note: still stopped
    h.player.PlayerStop();
    for (int v = 0; v < 14; ++v) EXPECT_EQ(h.voice(v).control & 0x03, 0x03) << v;
  });
}

TEST(Voices, StagesWriteTheRegistersInTheirOrder) {
  PlayerHarness h;
  ModuleBuilder module = TestSong();
  module.Put(0, 0, 0, Cell{1, 428, 0, 0});
  module.Put(0, 1, 0, Cell{1, 428, 0, 0});  // the same instrument again
  h.WriteModule(module);
  constexpr std::uint16_t kPort = PlayerHarness::kPort;
  PortRecorder card(h.machine.card());
  card.Cover(h.machine, kPort, kPort + 0xF).Cover(h.machine, kPort + 0x100, kPort + 0x107);
  const auto stages = [&] {
    card.log.clear();
    card.recording = true;
    h.SettleVoices();
    card.recording = false;
    std::vector<std::string> writes;
    for (const std::string& w : CardWrites(card.log, kPort)) {
      if (w.find(" 45=") == std::string::npos) writes.push_back(w);  // the timer acknowledge
    }
    return writes;
  };
  std::vector<std::string> first;
  std::vector<std::string> again;
  h.Run([&] {
    h.Start();
    h.PlayTicks(1);
    first = stages();
    h.PlayTicks(6);
    again = stages();
    h.player.PlayerStop();
  });
  char frequency[32];
  std::snprintf(frequency, sizeof frequency, "v0 01=%04Xw", player::FreqOfPeriod(428));
  const std::vector<std::string> idle = {"v%d 0D=03", "v%d 09=4E20w", "v%d 01=0000w"};
  std::vector<std::string> others;  // voices 1 to 3: no note, volume and frequency only
  for (int v = 1; v < 4; ++v) {
    for (const std::string& form : idle) {
      char text[32];
      std::snprintf(text, sizeof text, form.c_str(), v);
      others.emplace_back(text);
    }
  }
  std::vector<std::string> expected = {
      // Ramp-down: only the voice about to restart, from its (silent) volume to the floor.
      "v0 0D=03", "v0 07=4E20w", "v0 08=4E20w", "v0 0D=40",
      // Update: stop, move, and for a new instrument the end and loop addresses.
      "v0 00=03", "delay", "v0 0A=0000w", "v0 0B=0000w", "delay", "v0 04=000Fw", "v0 05=A000w",
      "v0 02=0000w", "v0 03=0000w", "v0 00=03",
      // From the floor up to volume 48, then the pitch.
      "v0 0D=03", "v0 07=4E20w", "v0 08=F500w", "v0 0D=00", frequency};
  expected.insert(expected.end(), others.begin(), others.end());
  expected.insert(expected.end(), {"v0 00=08", "delay"});  // the start, looping
  EXPECT_EQ(first, expected);
  // The same instrument again keeps the end and loop addresses already in the voice.
  for (const std::string& w : again) {
    EXPECT_EQ(w.find("v0 04="), std::string::npos) << w;
    EXPECT_EQ(w.find("v0 02="), std::string::npos) << w;
  }
  EXPECT_NE(std::find(again.begin(), again.end(), "v0 0A=0000w"), again.end());
}

// 904h on a row without a note: with the build setting the running voice jumps to byte 400h of
// its sample (after a fade to the floor) and keeps running with its end and loop; without it the
// command leaves the voice alone.
TEST(Voices, OffsetWithoutNoteMovesTheRunningVoiceOnlyInThatBuild) {
  for (const bool offset_without_note : {false, true}) {
    SCOPED_TRACE(offset_without_note);
    PlayerHarness h({.offset_without_note = offset_without_note});
    ModuleBuilder module = TestSong();
    module.Put(0, 0, 0, Cell{1, 428, 0, 0});
    module.Put(0, 1, 0, Cell{0, 0, 0x9, 0x04});
    h.WriteModule(module);
    constexpr std::uint16_t kPort = PlayerHarness::kPort;
    PortRecorder card(h.machine.card());
    card.Cover(h.machine, kPort, kPort + 0xF).Cover(h.machine, kPort + 0x100, kPort + 0x107);
    std::vector<std::string> writes;
    h.Run([&] {
      h.Start();
      h.PlayTicks(6);  // row 0's six ticks
      card.recording = true;
      h.PlayTicks(1);  // row 1
      h.SettleVoices();
      card.recording = false;
      for (const std::string& w : CardWrites(card.log, kPort)) {
        if (w.rfind("v0 ", 0) == 0) writes.push_back(w);
      }
      const vpc::Voice& voice = h.voice(0);
      EXPECT_EQ(voice.control & 0x0B, 0x08);  // still running, looping
      EXPECT_EQ(voice.end, Address(2000));
      EXPECT_EQ(voice.start, Address(0));
      // About 8363 bytes a second: 0.12 s after the note without a jump, a few ms after it.
      const bool near_offset =
          voice.position >= Address(0x400) && voice.position < Address(0x400 + 100);
      EXPECT_EQ(near_offset, offset_without_note) << (voice.position >> 9);
      h.player.PlayerStop();
    });
    const auto has = [&](const char* w) {
      return std::find(writes.begin(), writes.end(), w) != writes.end();
    };
    EXPECT_EQ(has("v0 0A=0008w"), offset_without_note);
    EXPECT_EQ(has("v0 0B=0000w"), offset_without_note);
    EXPECT_EQ(has("v0 0D=40"), offset_without_note);  // the fade before the jump
    EXPECT_FALSE(has("v0 00=03"));                    // never stopped or restarted
    EXPECT_FALSE(has("v0 04=000Fw"));
  }
}

TEST(Voices, SmallVolumeStepIsWrittenDirectlyALargeOneRamps) {
  PlayerHarness h;
  ModuleBuilder module = TestSong();
  module.Put(0, 0, 3, Cell{0, 0, 0xF, 0x01});
  module.Put(0, 0, 0, Cell{1, 428, 0xC, 47});  // F490h
  module.Put(0, 1, 0, Cell{0, 0, 0xC, 46});    // F420h: same high byte
  module.Put(0, 2, 0, Cell{0, 0, 0xC, 16});    // DC00h: a ramp down
  h.WriteModule(module);
  h.Run([&] {
    h.Start();
    h.PlayTicks(2);
    h.SettleVoices();
    EXPECT_EQ(h.voice(0).volume, 0xF420);
    h.PlayTicks(1);
    h.SettleVoices();
    EXPECT_EQ(h.voice(0).ramp_start, 0xDC);
    EXPECT_EQ(h.voice(0).ramp_end, 0xF4);
    EXPECT_EQ(h.voice(0).ramp_control & 0x40, 0x40);
    h.player.PlayerStop();
  });
}

TEST(Voices, MusicVolumeMaskAndMuteReachTheCard) {
  PlayerHarness h;
  ModuleBuilder module = TestSong();
  module.Put(0, 0, 0, Cell{1, 428, 0, 0});
  module.Put(0, 0, 1, Cell{1, 428, 0, 0});
  module.Put(0, 0, 2, Cell{2, 428, 0, 0});
  h.WriteModule(module);
  h.Run([&] {
    h.Start();
    h.PlayTicks(1);
    h.SettleVoices();
    h.player.PlayerSetChannelMask(0xFE);     // channel 1 off
    h.player.PlayerSetInstrumentMute(2, 1);  // channel 3 plays instrument 2
    h.PlayTicks(1);
    h.SettleVoices();
    EXPECT_EQ(h.player.PlayerGetChannelLevel(1), 0);
    EXPECT_EQ(h.voice(0).ramp_start, 0x4E);
    EXPECT_EQ(h.voice(0).ramp_control & 0x40, 0x40);  // down to the floor
    EXPECT_EQ(h.player.PlayerGetChannelLevel(3), 0);
    EXPECT_GT(h.player.PlayerGetChannelLevel(2), 40);
    h.player.PlayerSetChannelMask(0xFF);
    h.player.PlayerSetInstrumentMute(2, 0);
    h.player.PlayerSetVolume(0);  // a fade to nothing: every voice at the floor, written directly
    h.PlayTicks(2);
    h.SettleVoices();
    for (int v = 0; v < 4; ++v) EXPECT_EQ(h.voice(v).volume, 0x4E20) << v;
    h.player.PlayerStop();
  });
}

TEST(Driver, InitGivesTheFourteenVoicesTheRampRateAndTheFloor) {
  PlayerHarness h;
  h.Run([&] {
    h.player.CardInit(PlayerHarness::kPort, PlayerHarness::kIrq);
    for (int v = 0; v < 14; ++v) {
      EXPECT_EQ(h.voice(v).ramp_rate, 0x1F) << v;
      EXPECT_EQ(h.voice(v).volume, 0x4E20) << v;
    }
    // Voices beyond the fourteen keep what the card had.
    for (int v = 14; v < 32; ++v) {
      EXPECT_EQ(h.voice(v).ramp_rate, 0) << v;
      EXPECT_EQ(h.voice(v).volume, 0) << v;
    }
  });
}

// The set-up's delays are six reads of the mix port each, straight-line code: they take their
// reads' time and no more, and no different when the PC skips the turns of its waits.
TEST(Driver, InitTakesTheTimeOfItsPortAccessesWhateverTheWaitSkipping) {
  for (const bool poll_skipping : {true, false}) {
    vpc::MachineConfig config;
    config.poll_skipping = poll_skipping;
    PlayerHarness h({}, config);
    vpc::Nanos took = 0;
    h.Run([&] {
      const vpc::Nanos start = h.machine.Now();
      h.player.CardInit(PlayerHarness::kPort, PlayerHarness::kIrq);
      took = h.machine.Now() - start;
    });
    EXPECT_EQ(took, 269 * vpc::kMicrosecond) << (poll_skipping ? "skipping" : "spinning");
  }
}

TEST(Driver, StopPutsBackTheMixControlThatStartFound) {
  PlayerHarness h;
  h.WriteModule(TestSong());
  h.Run([&] {
    constexpr std::uint16_t kMix = PlayerHarness::kPort;
    h.player.CardInit(PlayerHarness::kPort, PlayerHarness::kIrq);
    h.player.ModLoad("veldoran.000", 0);
    h.cpu.Out8(kMix, 0x03);  // line output off, as a set-up utility may leave it
    h.player.PlayerStart(48, 0, 0);
    EXPECT_EQ(h.cpu.In8(kMix), 0x49);
    h.player.PlayerStop();
    EXPECT_EQ(h.cpu.In8(kMix), 0x03);
  });
}

TEST(Driver, StartPansTheUsedVoicesOnly) {
  PlayerHarness h;
  h.WriteModule(TestSong());
  h.Run([&] {
    h.Start();
    const int expected[4] = {5, 9, 9, 5};
    for (int v = 0; v < 4; ++v) EXPECT_EQ(h.voice(v).pan, expected[v]) << v;
    for (int v = 4; v < 14; ++v) EXPECT_EQ(h.voice(v).pan, 7) << v;  // as the card had them
    h.player.PlayerStop();
  });
}

TEST(Driver, HooksTheLineAndPutsEverythingBack) {
  struct Case {
    int irq;
    std::uint8_t vector;
    bool slave;
    int bit;
  };
  // Line 2 hooks 0Ah, the vector the BIOS passes IRQ 9 on to; its mask bit is the master's cascade
  // input, so the stop closes the cascade too, until the next start opens it again.
  for (const Case& c :
       {Case{11, 0x73, true, 3}, Case{7, 0x0F, false, 7}, Case{2, 0x0A, false, 2}}) {
    SCOPED_TRACE(c.irq);
    vpc::MachineConfig config;
    PlayerHarness h({}, config);
    h.WriteModule(TestSong());
    h.Run([&] {
      const vpc::FarPtr before = h.machine.GetVector(c.vector);
      h.player.CardInit(PlayerHarness::kPort, static_cast<std::uint16_t>(c.irq));
      h.player.ModLoad("veldoran.000", 0);
      h.player.PlayerStart(48, 0, 0);
      const auto mask = [&] {
        return c.slave ? h.machine.pic().slave().imr : h.machine.pic().master().imr;
      };
      EXPECT_NE(h.machine.GetVector(c.vector), before);
      EXPECT_EQ(mask() >> c.bit & 1, 0);
      EXPECT_EQ(h.machine.card().routed_line(), c.irq);
      h.player.PlayerStop();
      EXPECT_EQ(h.machine.GetVector(c.vector), before);
      EXPECT_EQ(mask() >> c.bit & 1, 1);
      h.player.PlayerStop();  // a second stop changes nothing
      EXPECT_EQ(h.machine.GetVector(c.vector), before);
      EXPECT_EQ(mask() >> c.bit & 1, 1);
    });
  }
}

// Every line the card can raise reaches the player's handler at the timer's rate; line 2 takes
// the AT's way round, through the slave's IRQ 9 and the BIOS. On a line the latch cannot name the
// replay never runs, IRQ 9 of its own included.
struct LineCase {
  int line;
  std::uint32_t per_second;
};

class CardLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(CardLine, ReplayInterruptsAtTheTimerRate) {
  const LineCase& c = GetParam();
  PlayerHarness h;
  h.WriteModule(TestSong());
  h.Run([&] {
    h.player.CardInit(PlayerHarness::kPort, static_cast<std::uint16_t>(c.line));
    h.player.ModLoad("veldoran.000", 0);
    h.player.PlayerStart(48, 0, 0);
    const std::uint32_t before = h.player.song().interrupt_counter;
    h.machine.Idle(vpc::kSecond);
    EXPECT_EQ(h.player.song().interrupt_counter - before, c.per_second);
    h.player.PlayerStop();
    const std::uint32_t stopped = h.player.song().interrupt_counter;
    h.machine.Idle(100 * vpc::kMillisecond);
    EXPECT_EQ(h.player.song().interrupt_counter, stopped);
  });
  EXPECT_EQ(h.machine.faults().SeriousCount(), 0u) << h.machine.faults().Describe();
  EXPECT_EQ(h.ticks.empty(), c.per_second == 0);
}

INSTANTIATE_TEST_SUITE_P(Lines, CardLine,
                         ::testing::Values(LineCase{2, 625}, LineCase{3, 625}, LineCase{5, 625},
                                           LineCase{7, 625}, LineCase{11, 625}, LineCase{12, 625},
                                           LineCase{15, 625}, LineCase{4, 0}, LineCase{9, 0}),
                         [](const auto& info) { return "Line" + std::to_string(info.param.line); });

TEST(Driver, MaskPairIsReadSlaveFirstAndWrittenMasterFirst) {
  PlayerHarness h;
  h.WriteModule(TestSong());
  PortRecorder pic(h.machine.pic());
  pic.Cover(h.machine, 0x21, 0x21).Cover(h.machine, 0xA1, 0xA1);
  std::vector<PortAccess> start;
  std::vector<PortAccess> stop;
  std::uint8_t master = 0;
  std::uint8_t slave = 0;
  h.Run([&] {
    h.player.CardInit(PlayerHarness::kPort, PlayerHarness::kIrq);
    h.player.ModLoad("veldoran.000", 0);
    master = h.machine.pic().master().imr;
    slave = h.machine.pic().slave().imr;
    pic.recording = true;
    h.player.PlayerStart(48, 0, 0);
    start = std::move(pic.log);
    pic.log.clear();
    h.player.PlayerStop();
    stop = std::move(pic.log);
  });
  // Line 11 is bit 3 of the slave's mask; the master's mask goes back unchanged.
  const auto unmasked = static_cast<std::uint8_t>(slave & ~0x08);
  EXPECT_EQ(start, (std::vector<PortAccess>{{0xA1, slave, false},
                                            {0x21, master, false},
                                            {0x21, master, true},
                                            {0xA1, unmasked, true}}));
  EXPECT_EQ(stop,
            (std::vector<PortAccess>{{0xA1, unmasked, false},
                                     {0x21, master, false},
                                     {0x21, master, true},
                                     {0xA1, static_cast<std::uint8_t>(unmasked | 0x08), true}}));
}

TEST(Driver, ALineBeyond15IsRefused) {
  PlayerHarness h;
  h.WriteModule(TestSong());
  h.Run([&] {
    std::vector<vpc::FarPtr> before;
    for (int v = 0; v < 256; ++v)
      before.push_back(h.machine.GetVector(static_cast<std::uint8_t>(v)));
    h.player.CardInit(PlayerHarness::kPort, 20);
    h.player.ModLoad("veldoran.000", 0);
    h.player.PlayerStart(48, 0, 0);
    h.machine.Idle(100 * vpc::kMillisecond);
    h.player.PlayerStop();
    for (int v = 0; v < 256; ++v) {
      EXPECT_EQ(h.machine.GetVector(static_cast<std::uint8_t>(v)), before[v]) << v;
    }
  });
  EXPECT_TRUE(h.ticks.empty());
}

TEST(Driver, PauseStopsTheClockAndTheSong) {
  PlayerHarness h;
  h.WriteModule(TestSong());
  h.Run([&] {
    h.Start();
    h.PlayTicks(2);
    h.player.PlayerPause(1);
    EXPECT_EQ(h.cpu.In8(PlayerHarness::kPort), 0x0B);  // line output off
    const std::uint16_t clock = h.player.PlayerGetClock();
    const std::size_t ticks = h.ticks.size();
    h.machine.Idle(200 * vpc::kMillisecond);
    EXPECT_EQ(h.player.PlayerGetClock(), clock);
    EXPECT_EQ(h.ticks.size(), ticks);
    h.player.PlayerPause(2);  // not 1: the music runs on (unheard)
    EXPECT_EQ(h.cpu.In8(PlayerHarness::kPort), 0x0B);
    h.PlayTicks(2);
    h.player.PlayerPause(0);
    EXPECT_EQ(h.cpu.In8(PlayerHarness::kPort), 0x09);  // output on, DMA latch selected
    h.PlayTicks(1);
    h.player.PlayerStop();
  });
}

}  // namespace
}  // namespace player_test
