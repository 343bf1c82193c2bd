// Each effect command's row-start and per-tick steps, seen in the channel state recorded at every
// tick (speed 6: ticks 0-5 belong to row 0, ticks 6-11 to row 1).
#include <gtest/gtest.h>

#include <string>

#include "player/tables.h"
#include "replay_support.h"

namespace player_test {
namespace {

using Field = std::uint16_t player::ChannelState::*;
using player::ChannelState;
using player::FreqOfPeriod;

// One command sequence and the channel field it should move. The expected values are compared with
// consecutive ticks counted from the start of the song, so at speed 6 a first_tick of 6 is the
// first tick of row 1, and 12 that of row 2.
struct CommandCase {
  std::string name;
  std::vector<std::pair<int, Cell>> rows;  // cells of channel 0 in pattern 0
  // A pointer to member, so a single test body can watch the period, volume, frequency or action
  // of any case. It fits only the 16-bit fields of ChannelState.
  Field field;
  int first_tick;
  // The length matters as well as the values: it sets how many ticks are compared and how long the
  // song plays.
  std::vector<int> expected;
};

// Gives the expected frequency as an int, the type the expected list holds, through the player's
// own conversion. The cases therefore check which period is sounding, not the conversion itself.
int F(int period) { return FreqOfPeriod(static_cast<std::uint16_t>(period)); }

class Commands : public testing::TestWithParam<CommandCase> {};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in messages
// instead of the raw bytes of the struct.
void PrintTo(const CommandCase& c, std::ostream* os) { *os << c.name; }

// Plays the case's cells on top of the test song, then collects the chosen field tick by tick and
// compares the whole sequence at once, so a failure shows every step and not just the first wrong
// one.
TEST_P(Commands, StepByStep) {
  const CommandCase& c = GetParam();
  ModuleBuilder module = TestSong();
  for (const auto& [row, cell] : c.rows) module.Put(0, row, 0, cell);
  // Plays just far enough for the last expected value: a first_tick of 6 with four values needs
  // ten ticks, 0 to 9.
  const auto ticks = Play(module, c.first_tick + static_cast<int>(c.expected.size()));
  // Must be an ASSERT: with too few recorded ticks the loop below would index past the end of the
  // vector.
  ASSERT_GE(ticks.size(), c.first_tick + c.expected.size());
  std::vector<int> seen;
  for (std::size_t i = 0; i < c.expected.size(); ++i) {
    seen.push_back(ticks[c.first_tick + i].channels[0].*c.field);
  }
  EXPECT_EQ(seen, c.expected);
}

// Instrument 1 at period 428 without a command. Cases whose command sits on row 1 put it on row 0,
// so that there is a sounding note at volume 48 to act on.
const Cell kNote{1, 428, 0, 0};

// Sliding commands leave the row's first tick alone and step on the later ones: PortaUp by 4 reads
// 428 on tick 0 and 424 on tick 1. Limits hold the last step: 60 - 16 would be 44 but stays at 54,
// and F3h adds 15 - 3 = 12, so 48, 60, then 64 instead of 72. Arpeggio 37h cycles through the base
// note, 3 semitones up and 7 up. The fine commands (E1x, E2x, EAx, EBx) act once, on tick 0. An
// action of 2 marks a restart, so retrigger 92h shows it on ticks 0, 2 and 4.
INSTANTIATE_TEST_SUITE_P(
    Replay, Commands,
    testing::Values(
        CommandCase{"PortaUp",
                    {{0, {1, 428, 0x1, 4}}},
                    &ChannelState::period,
                    0,
                    {428, 424, 420, 416, 412, 408}},
        CommandCase{"PortaDown",
                    {{0, {1, 428, 0x2, 4}}},
                    &ChannelState::period,
                    0,
                    {428, 432, 436, 440, 444, 448}},
        CommandCase{"PortaUpStopsAtPeriodMin",
                    {{0, {1, 60, 0x1, 0x10}}},
                    &ChannelState::period,
                    0,
                    {60, 54, 54}},
        CommandCase{"TonePortaStopsOnTarget",
                    {{0, kNote}, {1, {0, 404, 0x3, 10}}},
                    &ChannelState::period,
                    6,
                    {428, 418, 408, 404, 404, 404}},
        CommandCase{"TonePortaGlissandoInSemitones",
                    {{0, {1, 428, 0xE, 0x31}}, {1, {0, 381, 0x3, 10}}},
                    &ChannelState::frequency,
                    6,
                    {F(428), F(404), F(404), F(381), F(381), F(381)}},
        CommandCase{"TonePortaRemembersSpeed",
                    {{0, kNote}, {1, {0, 404, 0x3, 10}}, {2, {0, 428, 0x3, 0}}},
                    &ChannelState::period,
                    12,
                    {404, 414, 424, 428}},
        CommandCase{"VolumeSlideUp",
                    {{0, {1, 428, 0xA, 0x20}}},
                    &ChannelState::volume,
                    0,
                    {48, 50, 52, 54, 56, 58}},
        CommandCase{"VolumeSlideUpWinsOverDown",
                    {{0, {1, 428, 0xA, 0x22}}},
                    &ChannelState::volume,
                    0,
                    {48, 50, 52}},
        CommandCase{"VolumeSlideDown",
                    {{0, {1, 428, 0xA, 0x05}}},
                    &ChannelState::volume,
                    0,
                    {48, 43, 38, 33, 28, 23}},
        CommandCase{"PortaAndSlideByXMinusY",
                    {{0, kNote}, {1, {0, 0, 0x5, 0xF3}}},
                    &ChannelState::volume,
                    6,
                    {48, 60, 64, 64}},
        CommandCase{"VibratoAndSlideByXMinusY",
                    {{0, kNote}, {1, {0, 0, 0x6, 0x15}}},
                    &ChannelState::volume,
                    6,
                    {48, 44, 40, 36}},
        CommandCase{
            "SetVolumeLimitedTo64", {{0, {1, 428, 0xC, 0x70}}}, &ChannelState::volume, 0, {64, 64}},
        CommandCase{
            "NoteCut", {{0, {1, 428, 0xE, 0xC2}}}, &ChannelState::volume, 0, {48, 48, 0, 0}},
        CommandCase{"NoteCutZeroNeverActs",
                    {{0, {1, 428, 0xE, 0xC0}}},
                    &ChannelState::volume,
                    0,
                    {48, 48, 48, 48, 48, 48}},
        CommandCase{
            "Retrigger", {{0, {1, 428, 0xE, 0x92}}}, &ChannelState::action, 0, {2, 0, 2, 0, 2, 0}},
        CommandCase{"NoteDelayHoldsTheOldNote",
                    {{0, kNote}, {1, {1, 404, 0xE, 0xD2}}},
                    &ChannelState::period,
                    6,
                    {428, 428, 404, 404}},
        CommandCase{"NoteDelayRestartsOnItsTick",
                    {{0, kNote}, {1, {1, 404, 0xE, 0xD2}}},
                    &ChannelState::action,
                    6,
                    {0, 0, 2, 0}},
        CommandCase{"NoteDelayZeroPlaysAtOnce",
                    {{0, kNote}, {1, {1, 404, 0xE, 0xD0}}},
                    &ChannelState::period,
                    6,
                    {404, 404}},
        CommandCase{"Arpeggio",
                    {{0, {1, 428, 0x0, 0x37}}},
                    &ChannelState::frequency,
                    0,
                    {F(428), F(360), F(285), F(428), F(360), F(285)}},
        CommandCase{"ArpeggioEndsOnBasePitch",
                    {{0, {1, 428, 0x0, 0x37}}, {1, {0, 0, 0xC, 0x30}}},
                    &ChannelState::frequency,
                    5,
                    {F(285), F(428)}},
        CommandCase{
            "FinePortaUp", {{0, {1, 428, 0xE, 0x13}}}, &ChannelState::period, 0, {425, 425, 425}},
        CommandCase{"FinePortaDown",
                    {{0, {1, 428, 0xE, 0x25}}},
                    &ChannelState::last_note_period,
                    0,
                    {433, 433}},
        CommandCase{"FineVolumeUpAndDown",
                    {{0, {1, 428, 0xE, 0xA9}}, {1, {0, 0, 0xE, 0xBF}}},
                    &ChannelState::volume,
                    0,
                    {57, 57, 57, 57, 57, 57, 42}},
        CommandCase{"VibratoLowersThePeriodFirst",
                    {{0, {1, 428, 0x4, 0x48}}},
                    &ChannelState::vibrato_frequency,
                    1,
                    {F(422), F(417)}},
        CommandCase{"TremoloLowersTheVolumeFirst",
                    {{0, {1, 428, 0x7, 0x48}}},
                    &ChannelState::tremolo_volume,
                    1,
                    {42, 37}},
        CommandCase{"SetFinetuneTakesTheTableNote",
                    {{0, {1, 419, 0xE, 0x53}}},
                    &ChannelState::period,
                    0,
                    {395}},
        CommandCase{
            "SampleOffset", {{0, {1, 428, 0x9, 0x03}}}, &ChannelState::sample_offset, 0, {0x300}},
        CommandCase{"SampleOffsetLimitedToTheEnd",
                    {{0, {2, 428, 0x9, 0x10}}},
                    &ChannelState::sample_offset,
                    0,
                    {399}},
        CommandCase{"NewInstrumentWithoutNoteRestarts",
                    {{0, kNote}, {1, {2, 0, 0, 0}}},
                    &ChannelState::action,
                    6,
                    {2}},
        CommandCase{"SameInstrumentWithoutNoteOnlyResetsVolume",
                    {{0, {1, 428, 0xC, 0x10}}, {1, {1, 0, 0, 0}}},
                    &ChannelState::volume,
                    5,
                    {16, 48}}),
    [](const testing::TestParamInfo<CommandCase>& info) { return info.param.name; });

TEST(Commands, DefaultVolumeAbove64PlaysAs64) {
  ModuleBuilder module = TestSong();
  module.Sample(3, SampleSpec{.words = 10, .volume = 70});
  module.Put(0, 0, 0, Cell{3, 428, 0, 0});
  // One tick is enough, because the instrument's default volume is taken at the row start.
  const auto ticks = Play(module, 1);
  ASSERT_EQ(ticks.size(), 1u);
  EXPECT_EQ(ticks[0].channels[0].volume, 64);
}

TEST(Commands, FinePortaDownBeyondTheLowestNoteStaysOnIt) {
  // E2x clamps only the period: from 1814, whose table note is 1712, the last note's period ends
  // above every period the note lookup has. It reads as the lowest note.
  PlayerHarness h;
  ModuleBuilder module = TestSong();
  // E2Fh adds 15 to both values: the period goes from 1712 to 1727, the last note's period from
  // 1814 to 1829.
  module.Put(0, 0, 0, Cell{1, 1814, 0xE, 0x2F});
  // An arpeggio without a note of its own has to look up the last note's period, which is now the
  // out-of-range 1829.
  module.Put(0, 1, 0, Cell{0, 0, 0x0, 0x37});
  h.WriteModule(module);
  h.Run([&] {
    h.Start();
    // Row 0's six ticks and the first of row 1, where the arpeggio periods are worked out.
    h.PlayTicks(7);
    EXPECT_EQ(h.player.channel(0).period, 1712 + 15);
    EXPECT_EQ(h.player.channel(0).last_note_period, 1814 + 15);
    // The getter numbers channels from 1, while channel() counts from 0, so both refer to the same
    // channel. Note 0 is the lowest.
    EXPECT_EQ(h.player.PlayerGetChannelNote(1), 0);
    // The base note 1712, then 3 and 7 semitones above it, as parameter 37h asks.
    EXPECT_EQ(h.player.channel(0).arpeggio_periods,
              (std::array<std::uint16_t, 3>{1712, 1440, 1140}));
    h.player.PlayerStop();
  });
}

// A channel holds its pan as 0 to 128 with 64 in the middle, the card's voice as 0 to 15. Each
// command is checked on both scales, except the last, which is checked on the voice alone.
TEST(Commands, PanCommands) {
  PlayerHarness h;
  ModuleBuilder module = TestSong();
  // A4h lies above the 0 to 80h range, yet it is accepted and stored as 40h.
  module.Put(0, 0, 0, Cell{0, 0, 0x8, 0xA4});  // the middle
  // 81h is 129, one past full right, so the channel keeps the 82 it started with, which the voice
  // holds as 9.
  module.Put(0, 0, 1, Cell{0, 0, 0x8, 0x81});  // out of range: nothing
  module.Put(0, 0, 2, Cell{0, 0, 0xE, 0x8F});  // coarse, full right
  module.Put(0, 0, 3, Cell{0, 0, 0x8, 0x00});
  h.WriteModule(module);
  h.Run([&] {
    h.Start();
    h.PlayTicks(1);
    EXPECT_EQ(h.player.channel(0).pan, 0x40);
    EXPECT_EQ(h.voice(0).pan, 7);
    EXPECT_EQ(h.player.channel(1).pan, 82);
    EXPECT_EQ(h.voice(1).pan, 9);
    EXPECT_EQ(h.player.channel(2).pan, 128);
    EXPECT_EQ(h.voice(2).pan, 15);
    // The fourth voice starts at pan 5, so a 0 here shows that the command acted.
    EXPECT_EQ(h.voice(3).pan, 0);
    h.player.PlayerStop();
  });
}

// The waveform is set on channel 0 and the vibrato runs on channel 1, which shows that the setting
// belongs to the song and not to the channel that carried the command.
TEST(Commands, WaveformControlActsOnEveryChannel) {
  ModuleBuilder module = TestSong();
  // In the 5, the low bits choose waveform 1 and the bit of value 4 turns off the reset, hence the
  // 1 and 0 expected below.
  module.Put(0, 0, 0, Cell{0, 0, 0xE, 0x45});  // ramp, no reset on new notes
  module.Put(0, 1, 1, Cell{1, 428, 0x4, 0x48});
  // Tick 6 starts row 1 and tick 7 takes the first vibrato step, so eight ticks are needed.
  const auto ticks = Play(module, 8);
  ASSERT_EQ(ticks.size(), 8u);
  EXPECT_EQ(ticks[0].song.vibrato_wave, 1);
  EXPECT_EQ(ticks[0].song.vibrato_retrigger, 0);
  // Ramp entry 4 (223) in the first half, at depth 8: 13 below.
  EXPECT_EQ(ticks[7].channels[1].vibrato_frequency, F(428 - ((223 * 8) >> 7)));
}

}  // namespace
}  // namespace player_test
