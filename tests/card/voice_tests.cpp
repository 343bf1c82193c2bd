// Voices heard through the audio sink: pitch, end of sample, interpolation, pan, ramps.
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

#include "tests/card/card_fixture.h"

namespace card_test {
namespace {

constexpr std::uint32_t kSample = 0x12340;  // above 64 KB, so 44h matters

// One period of a sine, `length` bytes, followed by its guard byte (the loop start's value).
std::vector<std::int8_t> SinePeriod(int length) {
  std::vector<std::int8_t> bytes;
  for (int i = 0; i <= length; ++i) {
    bytes.push_back(static_cast<std::int8_t>(
        std::lround(100 * std::sin(2 * std::numbers::pi * (i % length) / length))));
  }
  return bytes;
}

std::size_t RisingZeroCrossings(const host::AudioCapture& capture, std::size_t from,
                                std::size_t to) {
  std::size_t count = 0;
  for (std::size_t i = from + 1; i < to; ++i) {
    if (capture.left(i - 1) < 0 && capture.left(i) >= 0) ++count;
  }
  return count;
}

struct PitchCase {
  std::uint8_t active_voices_register;
  std::uint32_t rate_hz;
  double expected_hz;
};

std::string PitchCaseName(const PitchCase& c) {
  char name[32];
  std::snprintf(name, sizeof name, "ActiveVoices%02Xh", c.active_voices_register);
  return name;
}

void PrintTo(const PitchCase& c, std::ostream* os) { *os << PitchCaseName(c); }

class PitchTest : public CardTest, public ::testing::WithParamInterface<PitchCase> {};

TEST_P(PitchTest, LoopingSinePlaysAtTheFrequencyItsControlValueGives) {
  constexpr int kLength = 100;
  card_.Init();
  card_.Upload(kSample, SinePeriod(kLength));
  // The recipe for 440 Hz with 14 voices: FC = 2 * round(512 * 440 * length / 44100).
  const auto fc = static_cast<std::uint16_t>(2 * std::lround(512.0 * 440 * kLength / 44100));
  card_.Write8(0x0E, GetParam().active_voices_register);
  card_.Start(0, {.begin = kSample,
                  .loop_start = kSample,
                  .end = kSample + kLength,
                  .frequency = fc,
                  .loop = true});
  machine_.card().CatchUp();
  const std::size_t start = capture_.frames();
  Run(vpc::kSecond);

  EXPECT_EQ(capture_.rate_hz(), GetParam().rate_hz);
  // One virtual second of frames at the card's rate.
  const std::size_t end = start + GetParam().rate_hz;
  ASSERT_GE(capture_.frames(), end);
  const double hz = static_cast<double>(RisingZeroCrossings(capture_, start, end));
  EXPECT_NEAR(hz, GetParam().expected_hz, GetParam().expected_hz * 0.005);
  EXPECT_EQ(machine_.faults().SeriousCount(), 0u);
}

// The step is per frame, and the frame rate is 617400 / N Hz: more voices, lower pitch.
INSTANTIATE_TEST_SUITE_P(ActiveVoices, PitchTest,
                         ::testing::Values(PitchCase{0xCD, 44100, 440.0},
                                           PitchCase{0xDB, 22050, 220.0},
                                           PitchCase{0xC3, 44100, 440.0}),  // below 14 means 14
                         [](const auto& info) { return PitchCaseName(info.param); });

class OneShotTest : public CardTest, public ::testing::WithParamInterface<std::uint16_t> {};

TEST_P(OneShotTest, SampleWithoutLoopStopsOnItsEndAndHoldsTheByteThere) {
  const std::vector<std::int8_t> bytes = {10, 20, 30, 40, 50, 60, 70, 80, 90};
  const std::uint16_t frequency = GetParam();
  card_.Init();
  card_.Upload(kSample, bytes);
  // The bound is the byte 80; 90 lies beyond it and is only ever read as its neighbour.
  card_.Start(
      0, {.begin = kSample, .loop_start = kSample, .end = kSample + 7, .frequency = frequency});
  const std::size_t first = NextFrame();
  Run(10 * vpc::kMillisecond);

  // 0 dB on the left is a gain of 511/512: sample * 256 * 0.998.
  const auto heard = [](int byte) { return static_cast<int>((byte * 256 * 65408) >> 16); };
  if (frequency == 0x400) {
    for (int i = 0; i < 7; ++i) EXPECT_EQ(capture_.left(first + i), heard(bytes[i])) << i;
  }
  // However far the last step overshot, the voice rests exactly on the end.
  const std::size_t frames_to_end = (7 * 1024 + frequency - 1) / frequency;
  for (std::size_t i = first + frames_to_end; i < capture_.frames(); ++i) {
    ASSERT_EQ(capture_.left(i), heard(80)) << i;
  }
  EXPECT_NE(capture_.left(first + frames_to_end - 1), heard(80));
  card_.Select(0);
  EXPECT_EQ(card_.Read8(0x80) & 0x01, 0x01);  // the chip set the stopped bit
  EXPECT_EQ(card_.Position(), (kSample + 7) << 9);
}

// One sample a frame, then steps that overshoot the end by a fraction.
INSTANTIATE_TEST_SUITE_P(Steps, OneShotTest, ::testing::Values(0x400, 0x600, 0x2A0));

TEST_F(CardTest, InterpolationReadsTheGuardByteAfterTheLoopEndNotTheLoopStart) {
  // Loop over {0, 64}; the guard byte 127 differs from the loop start on purpose.
  card_.Init();
  card_.Upload(kSample, {0, 64, 127});
  card_.Start(0, {.begin = kSample,
                  .loop_start = kSample,
                  .end = kSample + 2,
                  .frequency = 0x200,
                  .loop = true});  // half a sample per frame
  const std::size_t first = NextFrame();
  Run(vpc::kMillisecond);

  const auto heard = [](int value16) { return static_cast<int>((value16 * 65408) >> 16); };
  const int expected[] = {0, 32 * 256, 64 * 256, 64 * 256 + (63 * 256) / 2, 0, 32 * 256};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(capture_.left(first + i), heard(expected[i])) << i;
}

struct PanCase {
  std::uint8_t pan;
  double left;
  double right;
};

void PrintTo(const PanCase& c, std::ostream* os) { *os << "Pan" << int{c.pan}; }

class PanTest : public CardTest, public ::testing::WithParamInterface<PanCase> {};

TEST_P(PanTest, PanSplitsTheVoiceByTheSquareRootLaw) {
  card_.Init();
  card_.Upload(kSample, Level(64, 4));
  // A stopped voice still sounds the sample under its position.
  card_.Select(0);
  card_.SetAddress(0x0A, kSample);
  card_.Write16(0x09, kFullVolume);
  card_.Write8(0x0C, GetParam().pan);
  const std::size_t first = NextFrame();
  Run(vpc::kMillisecond);

  const double full = 64 * 256 * (511.0 / 512);
  EXPECT_NEAR(capture_.left(first), full * GetParam().left, 1.0);
  EXPECT_NEAR(capture_.right(first), full * GetParam().right, 1.0);
  if (GetParam().left == 0) {
    EXPECT_EQ(capture_.left(first), 0);
  }
  if (GetParam().right == 0) {
    EXPECT_EQ(capture_.right(first), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Positions, PanTest,
                         ::testing::Values(PanCase{0, 1.0, 0.0}, PanCase{15, 0.0, 1.0},
                                           PanCase{7, std::sqrt(8 / 15.0), std::sqrt(7 / 15.0)}),
                         [](const auto& info) { return testing::PrintToString(info.param); });

TEST_F(CardTest, VolumeRegisterIsAFloatingPointLogarithm) {
  card_.Init();
  card_.Upload(kSample, Level(64, 4));
  card_.Select(0);
  card_.SetAddress(0x0A, kSample);
  card_.Write8(0x0C, 0);
  const double full = 64 * 256;
  // Each exponent step halves the amplitude; the floor is about -67 dB; 0 is silence.
  const struct {
    std::uint16_t volume;
    double gain;
  } cases[] = {{0xFFF0, 511.0 / 512}, {0xF000, 0.5}, {0xE000, 0.25}, {kFloor, 4.6e-4}, {0, 0}};
  for (const auto& c : cases) {
    card_.Write16(0x09, c.volume);
    const std::size_t first = NextFrame();
    Run(vpc::kMillisecond);
    EXPECT_NEAR(capture_.left(first), full * c.gain, 1.0) << std::hex << c.volume;
  }
}

struct RampCase {
  const char* name;
  std::uint16_t from;
  std::uint8_t control;  // 0Dh
  std::uint16_t final_volume;
  std::size_t frames;
  std::uint8_t rate = 0x1F;  // 06h
};

class RampTest : public CardTest, public ::testing::WithParamInterface<RampCase> {};

void PrintTo(const RampCase& c, std::ostream* os) { *os << c.name; }

TEST_P(RampTest, RampRunsAtItsRateAndStopsOnItsLimit) {
  const RampCase& c = GetParam();
  card_.Init();
  card_.Upload(kSample, Level(127, 4));
  card_.Select(0);
  card_.SetAddress(0x0A, kSample);
  card_.Write16(0x09, c.from);
  // Limits as the player writes them: the high byte of a word write.
  card_.Write16(0x07, 0x4E00);
  card_.Write16(0x08, 0xFC00);
  card_.Write8(0x06, c.rate);
  const std::size_t first = NextFrame();
  card_.Write8(0x0D, c.control);
  Run(30 * vpc::kMillisecond);

  // The output settles on the limit's level the frame after the last update.
  const std::int16_t settled = capture_.left(capture_.frames() - 1);
  std::size_t reached = first;
  while (capture_.left(reached) != settled) ++reached;
  EXPECT_EQ(reached - first, c.frames);
  EXPECT_NE(capture_.left(reached - 1), settled);
  EXPECT_EQ(card_.Read16(0x89), c.final_volume);
  EXPECT_EQ(card_.Read8(0x8D) & 0x01, 0x01);
}

// Rate 1Fh adds 31 to the 12-bit volume every frame: 4E2h to FC0h is 2782 / 31, rounded up,
// updates. Going down the lower limit is 4E0h, the floor's high byte. Rate 5Fh makes the same
// updates every eighth frame, the first after eight frames.
INSTANTIATE_TEST_SUITE_P(Directions, RampTest,
                         ::testing::Values(RampCase{"Up", kFloor, 0x00, 0xFC00, 90},
                                           RampCase{"Down", 0xFC00, 0x40, 0x4E00, 90},
                                           RampCase{"UpEveryEighthFrame", kFloor, 0x00, 0xFC00,
                                                    8 * 90, 0x5F}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CardTest, VoicesAddUpWhetherTheyMoveOrNot) {
  // A stopped voice's level, a one-shot and a ramping loop, heard alone and then together. The
  // same writes go out every time, silenced voices at volume 0, from the same point between two
  // frames (10 ms is 441 frames), so each voice starts on the same frame.
  card_.Upload(kSample, Level(-40, 4));
  card_.Upload(kSample + 0x100, SinePeriod(37));
  card_.Upload(kSample + 0x200, SinePeriod(50));
  const auto play = [this](int voice, bool heard) {
    const auto volume = [heard](std::uint16_t v) { return heard ? v : std::uint16_t{0}; };
    if (voice == 0) {
      card_.Select(0);
      card_.SetAddress(0x0A, kSample);
      card_.Write16(0x09, volume(0xE800));
      card_.Write8(0x0C, 3);
    } else if (voice == 1) {
      card_.Start(1, {.begin = kSample + 0x100,
                      .loop_start = kSample + 0x100,
                      .end = kSample + 0x100 + 37,
                      .frequency = 0x1A3,
                      .volume = volume(0xF400),
                      .pan = 9});
    } else {
      card_.Start(2, {.begin = kSample + 0x200,
                      .loop_start = kSample + 0x210,
                      .end = kSample + 0x200 + 50,
                      .frequency = 0x5C1,
                      .loop = true,
                      .volume = volume(0xC000),
                      .pan = 12});
      card_.Write16(0x08, 0xF000);
      card_.Write8(0x06, 0x45);  // +5 every eighth frame
      card_.Write8(0x0D, heard ? 0x00 : 0x03);
    }
  };
  std::vector<std::vector<std::int16_t>> heard;
  for (int alone : {0, 1, 2, -1}) {
    constexpr vpc::Nanos kGrid = 10 * vpc::kMillisecond;
    machine_.Idle(kGrid - machine_.Now() % kGrid);
    card_.Init();
    const std::size_t first = NextFrame();
    for (int v = 0; v < 3; ++v) play(v, alone < 0 || alone == v);
    Run(20 * vpc::kMillisecond);
    heard.emplace_back();
    // From a few frames on: until its writes arrive, every voice sits at the floor.
    for (std::size_t i = first + 4; i < first + 800; ++i) {
      heard.back().push_back(capture_.left(i));
      heard.back().push_back(capture_.right(i));
    }
  }
  for (std::size_t i = 0; i < heard[3].size(); ++i) {
    ASSERT_EQ(heard[3][i], heard[0][i] + heard[1][i] + heard[2][i]) << i;
  }
  EXPECT_NE(heard[1], heard[3]);
}

TEST_F(CardTest, PositionAdvancesOnTheMachineClock) {
  card_.Init();
  card_.Start(0, {.begin = 0x1000, .end = 0xF0000, .frequency = 0x400, .volume = 0});
  const vpc::Nanos started = machine_.Now();
  machine_.Idle(vpc::kSecond);
  card_.Select(0);
  // One sample per frame, 44100 frames a second (the read itself is a few microseconds later).
  const std::uint32_t moved = (card_.Position() >> 9) - 0x1000;
  const auto frames = static_cast<std::uint32_t>((machine_.Now() - started) * 44100 / vpc::kSecond);
  EXPECT_LE(moved > frames ? moved - frames : frames - moved, 1u);
}

TEST_F(CardTest, VoicesAboveTheActiveCountNeitherMoveNorSound) {
  card_.Init();
  card_.Upload(kSample, Level(64, 4));
  card_.Start(20, {.begin = kSample, .end = 0xF0000});
  Run(vpc::kMillisecond);
  card_.Select(20);
  EXPECT_EQ(card_.Position() >> 9, kSample);
  for (std::size_t i = 0; i < capture_.frames(); ++i) ASSERT_EQ(capture_.left(i), 0);
}

TEST_F(CardTest, WavetableInterruptIsReportedOnceBy8Fh) {
  card_.Init();
  card_.Start(3, {.begin = 0, .loop_start = 0, .end = 100, .loop = true, .volume = 0});
  card_.Select(3);
  card_.Write8(0x00, 0x28);  // looping with its boundary interrupt enabled
  machine_.Idle(5 * vpc::kMillisecond);
  EXPECT_EQ(cpu_.In8(kIrqStatus) & 0x20, 0x20);
  EXPECT_EQ(card_.Read8(0x8F), 0x20 | 0x40 | 3);  // bit 7 clear: wavetable, voice 3
  EXPECT_EQ(cpu_.In8(kIrqStatus) & 0x20, 0);
  EXPECT_EQ(card_.Read8(0x8F), 0xE0);
}

}  // namespace
}  // namespace card_test
