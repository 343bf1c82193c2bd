// The interrupt forecast against the voice engine itself: random voices in every address and ramp
// mode, near the bounds, near the bottom and the top of memory, rendered frame by frame until
// they signal.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/card/irq_forecast.h"
#include "platform/card/sample_memory.h"
#include "platform/card/voice.h"
#include "platform/card/voice_engine.h"

namespace {

using vpc::kNoIrq;
using vpc::Voice;

constexpr std::int64_t kPositions = std::int64_t{1} << 29;
constexpr std::int64_t kSearchFrames = std::int64_t{1} << 17;

struct FirstIrqs {
  std::int64_t wave = kNoIrq;
  std::int64_t ramp = kNoIrq;
};

// Renders `voice` for up to `limit` frames and notes the first frame raising each interrupt. Whole
// blocks go at once; a block that raises one not seen yet is rendered again a frame at a time.
FirstIrqs RenderUntilIrqs(Voice voice, std::int64_t limit) {
  constexpr int kBlock = 4096;
  const vpc::VoiceEngine engine;
  const vpc::SampleMemory memory;
  std::vector<std::int32_t> left(kBlock), right(kBlock);
  FirstIrqs first;
  for (std::int64_t done = 0; done < limit; done += kBlock) {
    const Voice before = voice;
    const int events = engine.Render(voice, memory, left.data(), right.data(), kBlock);
    const bool new_wave = (events & vpc::voice_event::kWavetableIrq) != 0 && first.wave == kNoIrq;
    const bool new_ramp = (events & vpc::voice_event::kRampIrq) != 0 && first.ramp == kNoIrq;
    if (!new_wave && !new_ramp) continue;
    voice = before;
    for (int i = 1; i <= kBlock; ++i) {
      const int e = engine.Render(voice, memory, left.data(), right.data(), 1);
      if ((e & vpc::voice_event::kWavetableIrq) != 0 && first.wave == kNoIrq) first.wave = done + i;
      if ((e & vpc::voice_event::kRampIrq) != 0 && first.ramp == kNoIrq) first.ramp = done + i;
    }
    if (first.wave != kNoIrq && first.ramp != kNoIrq) break;
  }
  return first;
}

// A voice whose bounds and position sit where the forecast has edges: just before or past the
// bound it heads for, near address 0 or the top of memory, with steps from none to the largest.
Voice RandomVoice(std::mt19937& random) {
  const auto pick = [&random](std::int64_t low, std::int64_t high) {
    return std::uniform_int_distribution<std::int64_t>(low, high)(random);
  };
  Voice voice;
  voice.control = static_cast<std::uint8_t>(pick(0, 0x7F) & ~0x03);
  if (pick(0, 7) == 0) voice.control |= vpc::voice_control::kStop;
  if (pick(0, 7) != 0) voice.control |= vpc::voice_control::kIrqEnable;
  voice.ramp_control = static_cast<std::uint8_t>(pick(0, 0x7F) & ~0x03);
  if (pick(0, 3) == 0) voice.ramp_control |= vpc::ramp_control::kStopped;
  if (pick(0, 3) != 0) voice.ramp_control |= vpc::ramp_control::kIrqEnable;

  const std::int64_t steps[] = {0, pick(1, 64), pick(64, 2048), pick(2048, 0x7FFF)};
  const std::int64_t step = steps[pick(0, 3)];
  voice.frequency = static_cast<std::uint16_t>(step << 1 | pick(0, 1));

  // Bounds keep a 4-bit fraction, so their low 5 bits are 0.
  const auto bound = [&](std::int64_t value) {
    return static_cast<std::uint32_t>(std::clamp<std::int64_t>(value, 0, kPositions - 1) & ~0x1F);
  };
  const std::int64_t places[] = {pick(0, 4 * step + 64), pick(0, kPositions - 1),
                                 kPositions - 1 - pick(0, 4 * step + 64)};
  const std::int64_t start = places[pick(0, 2)];
  voice.start = bound(start);
  const std::int64_t spans[] = {pick(0, 4 * step + 64), pick(0, 2000 * step + 64),
                                pick(0, kPositions - 1) - start};
  voice.end = bound(start + spans[pick(0, 2)]);
  const bool backward = (voice.control & vpc::voice_control::kBackward) != 0;
  const std::int64_t towards = backward ? voice.start : voice.end;
  const std::int64_t distance = pick(-4 * step - 64, 3000 * step + 64);
  const std::int64_t positions[] = {backward ? towards + distance : towards - distance,
                                    pick(0, 4 * step + 64),
                                    kPositions - 1 - pick(0, 4 * step + 64)};
  voice.position = static_cast<std::uint32_t>(
      (positions[pick(0, 3) % 3] % kPositions + kPositions) % kPositions);

  voice.ramp_rate = static_cast<std::uint8_t>(pick(0, 0xFF));
  if (pick(0, 3) == 0) voice.ramp_rate &= 0xC0;  // an increment of 0
  voice.ramp_start = static_cast<std::uint8_t>(pick(0, 0xFF));
  voice.ramp_end = static_cast<std::uint8_t>(pick(0, 0xFF));
  voice.volume = static_cast<std::uint16_t>(pick(0, 0xFFFF));
  voice.ramp_countdown =
      static_cast<std::uint16_t>(pick(1, vpc::RampPeriodFrames(voice.ramp_rate)));
  return voice;
}

TEST(IrqForecast, NamesTheFrameTheEngineSignalsOn) {
  std::mt19937 random(16);
  int waves = 0;
  int ramps = 0;
  for (int round = 0; round < 2000; ++round) {
    const Voice voice = RandomVoice(random);
    const std::int64_t wave = vpc::FramesToWavetableIrq(voice, kSearchFrames);
    const std::int64_t ramp = vpc::FramesToRampIrq(voice);
    const FirstIrqs seen = RenderUntilIrqs(voice, kSearchFrames);
    if (wave <= kSearchFrames) {
      EXPECT_EQ(seen.wave, wave) << "round " << round;
      ++waves;
    } else {
      EXPECT_EQ(seen.wave, kNoIrq) << "round " << round << ", forecast " << wave;
    }
    if (ramp <= kSearchFrames) {
      EXPECT_EQ(seen.ramp, ramp) << "round " << round;
      ++ramps;
    } else {
      EXPECT_EQ(seen.ramp, kNoIrq) << "round " << round << ", forecast " << ramp;
    }
  }
  // The set-ups must mostly signal within reach, or the comparison above proves little.
  EXPECT_GT(waves, 500);
  EXPECT_GT(ramps, 500);
}

struct EdgeCase {
  const char* name;
  std::uint32_t position;
  std::uint16_t frequency;
  std::uint32_t start;
  std::uint32_t end;
  std::uint8_t control;  // besides the interrupt enable
  bool rollover;
  std::int64_t frames;  // the frame that signals, or kNoIrq for none within the search
};

void PrintTo(const EdgeCase& c, std::ostream* os) { *os << c.name; }

class IrqForecastEdges : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(IrqForecastEdges, MatchesTheEngine) {
  const EdgeCase& c = GetParam();
  Voice voice;
  voice.control = c.control | vpc::voice_control::kIrqEnable;
  voice.ramp_control = c.rollover ? vpc::ramp_control::kRollover | vpc::ramp_control::kStopped
                                  : vpc::ramp_control::kStopped;
  voice.frequency = c.frequency;
  voice.position = c.position;
  voice.start = c.start;
  voice.end = c.end;
  const std::int64_t forecast = vpc::FramesToWavetableIrq(voice, kSearchFrames);
  EXPECT_EQ(RenderUntilIrqs(voice, kSearchFrames).wave, c.frames);
  if (c.frames == kNoIrq) {
    EXPECT_GT(forecast, kSearchFrames);
  } else {
    EXPECT_EQ(forecast, c.frames);
  }
}

constexpr auto kTop = static_cast<std::uint32_t>(kPositions);
constexpr std::uint8_t kBack = vpc::voice_control::kBackward;
constexpr std::uint8_t kLoop = vpc::voice_control::kLoop;

INSTANTIATE_TEST_SUITE_P(
    Cases, IrqForecastEdges,
    ::testing::Values(
        // The step from just below the top wraps past a bound that lies below one step.
        EdgeCase{"WrapLandsPastTheEnd", kTop - 0x100, 0x800, 0, 0x200, 0, false, 1},
        EdgeCase{"WrapLandsBelowTheEnd", kTop - 0x100, 0x800, 0, 0x400, 0, false, 2},
        // Rolling over, a voice past its end crosses it again only after a lap of memory.
        EdgeCase{"RolloverPastTheEndGoesRoundMemory", 0x300, 0x800, 0, 0x200, 0, true, kNoIrq},
        EdgeCase{"RolloverJustBelowTheEnd", 0x1FF, 0x800, 0, 0x200, 0, true, 1},
        // Going backwards past 0 the position wraps to the top and runs on (the chip's quirk).
        EdgeCase{"BackwardsPastZero", 0x100, 0x800, 0, 0x1000, kBack, false, kNoIrq},
        EdgeCase{"BackwardsOntoTheStart", 0x100, 0x80, 0x20, 0x1000, kBack, false, 4},
        EdgeCase{"BackwardsWrapsOntoAStartAtTheTop", 0, 0x40, kTop - 0x20, kTop - 0x20, kBack,
                 false, 1},
        EdgeCase{"AlreadyPastTheEnd", 0x2000, 0x400, 0, 0x1000, kLoop, false, 1},
        EdgeCase{"StandingOnTheEnd", 0x1000, 0, 0, 0x1000, 0, false, 1},
        EdgeCase{"StandingBelowTheEnd", 0xFFF, 0, 0, 0x1000, 0, false, kNoIrq}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(IrqForecast, GivesUpAtItsHorizonOnAFrameWithNoInterruptBefore) {
  // The end lies in the last 32 positions of memory, and a step of 2^14 lands on multiples of it
  // only: the position passes the top lap after lap without ever meeting the bound.
  Voice voice;
  voice.control = vpc::voice_control::kIrqEnable | vpc::voice_control::kLoop;
  voice.frequency = 0x8000;
  voice.end = static_cast<std::uint32_t>(kPositions - 0x20);
  voice.position = 0;
  const std::int64_t horizon = 100000;
  const std::int64_t stop = vpc::FramesToWavetableIrq(voice, horizon);
  ASSERT_NE(stop, kNoIrq);
  EXPECT_GT(stop, horizon);
  EXPECT_EQ(RenderUntilIrqs(voice, stop).wave, kNoIrq);
  // Started 8 positions short of a step, the voice meets the bound on the first lap.
  voice.position = 0x4000 - 0x18;
  const std::int64_t wave = vpc::FramesToWavetableIrq(voice, horizon);
  EXPECT_EQ(wave, kPositions / 0x4000 - 1);
  EXPECT_EQ(RenderUntilIrqs(voice, wave + 1).wave, wave);
}

}  // namespace
