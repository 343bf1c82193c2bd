#include "tools/composer/sample_synth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <string>

namespace {

struct Kind {
  const char* name;
  bool loops;
  bool pitched;  // one cycle every 64 samples, so that C-3 sounds C
};

const Kind kKinds[] = {{"kick", false, false}, {"snare", false, false},   {"clap", false, false},
                       {"hat", false, false},  {"openhat", false, false}, {"crash", false, false},
                       {"noise", true, false}, {"bass", true, true},      {"subbass", true, true},
                       {"pad", true, true},    {"choir", true, true},     {"lead", true, true},
                       {"pluck", false, true}, {"bell", false, false}};

TEST(SampleSynth, EveryKindPeaksAtSevenEighthsAndLoopsOnlyWhenItSustains) {
  composer::SampleSynth synth;
  for (const Kind& kind : kKinds) {
    modfile::Sample sample;
    std::string error;
    ASSERT_TRUE(synth.Make(kind.name, {}, &sample, &error)) << kind.name << ": " << error;
    int peak = 0;
    for (std::int8_t v : sample.data) peak = std::max(peak, std::abs(static_cast<int>(v)));
    EXPECT_EQ(peak, 112) << kind.name;
    EXPECT_EQ(sample.data.size() % 2, 0u) << kind.name;
    EXPECT_LT(sample.data.size(), 65536u) << kind.name;
    EXPECT_EQ(sample.loop_length_words > 1, kind.loops) << kind.name;
  }
}

// The loader follows a sample with a copy of its loop-start byte, unless the loop starts at 0
// (then with its last byte); the card plays that byte after the last one of a loop that ends
// with the sample. Voices at rest sound the byte they rest on.
TEST(SampleSynth, LoopsRunIntoTheLoaderCopyAndEveryVoiceRestsOnZero) {
  composer::SampleSynth synth;
  for (const Kind& kind : kKinds) {
    modfile::Sample sample;
    std::string error;
    ASSERT_TRUE(synth.Make(kind.name, {{"decay", 1.3}}, &sample, &error));
    EXPECT_EQ(sample.data.front(), 0) << kind.name;
    if (!kind.loops) {
      EXPECT_EQ(sample.data.back(), 0) << kind.name;
      continue;
    }
    const int start = 2 * sample.loop_start_words;
    const int end = start + 2 * sample.loop_length_words;
    EXPECT_GT(start, 0) << kind.name;
    ASSERT_EQ(end, static_cast<int>(sample.data.size())) << kind.name;
    // The step from the loop's last byte into the copy is no bigger than the steps inside.
    int largest_step = 0;
    for (int i = start + 1; i < end; ++i) {
      largest_step = std::max(largest_step, std::abs(sample.data[i] - sample.data[i - 1]));
    }
    EXPECT_LE(std::abs(sample.data[start] - sample.data[end - 1]), largest_step) << kind.name;
  }
}

TEST(SampleSynth, PitchedKindsRepeatEverySixtyFourSamples) {
  composer::SampleSynth synth;
  for (const Kind& kind : kKinds) {
    if (!kind.pitched) continue;
    modfile::Sample sample;
    std::string error;
    ASSERT_TRUE(synth.Make(kind.name, {}, &sample, &error));
    // Normalised autocorrelation over the sustained part: high at one cycle, low at half a cycle.
    const int from = sample.loop_length_words > 1 ? 2 * sample.loop_start_words : 0;
    const int to = std::min<int>(from + 4096, static_cast<int>(sample.data.size()) - 64);
    auto correlation = [&](int lag) {
      double sum = 0, a2 = 0, b2 = 0;
      for (int i = from; i < to; ++i) {
        sum += sample.data[i] * sample.data[i + lag];
        a2 += sample.data[i] * sample.data[i];
        b2 += sample.data[i + lag] * sample.data[i + lag];
      }
      return sum / std::sqrt(a2 * b2);
    };
    EXPECT_GT(correlation(composer::kCycleSamples), 0.9) << kind.name;
    EXPECT_LT(correlation(composer::kCycleSamples / 2), 0.5) << kind.name;
  }
}

// The instruments a song's last notes die away on. A one-shot given a length is that long and its
// own decay runs on; a sustained kind given a release plays its loop once through and on, falling
// 60 dB, and ends on 0; a quiet copy keeps its loop at a fraction of the peak.
TEST(SampleSynth, LastNotesRingOutOrFadeBelowTheSoftestStep) {
  struct Case {
    const char* kind;
    std::map<std::string, double> params;
    int length;  // bytes, about (0: any)
    bool loops;
    int peak;
  };
  const int second = static_cast<int>(composer::kSampleRateAtC3);
  const Case cases[] = {
      {"bell", {{"length", 2.0}}, 2 * second, false, 112},
      {"crash", {{"length", 3.0}}, 3 * second, false, 112},
      {"pad", {{"release", 1.5}, {"decay", 0.5}}, 1024 + 3 * second / 2, false, 112},
      {"bass", {{"release", 0.5}}, 1024 + second / 2, false, 112},
      {"pad", {{"level", 0.125}}, 0, true, 14},
      {"bass", {{"level", 0.125}}, 0, true, 14},
  };
  composer::SampleSynth synth;
  for (const Case& c : cases) {
    modfile::Sample sample;
    std::string error;
    ASSERT_TRUE(synth.Make(c.kind, c.params, &sample, &error)) << c.kind << ": " << error;
    const int size = static_cast<int>(sample.data.size());
    if (c.length > 0) {
      EXPECT_NEAR(size, c.length, 4) << c.kind;
    }
    EXPECT_EQ(sample.loop_length_words > 1, c.loops) << c.kind;
    int peak = 0;
    for (std::int8_t v : sample.data) peak = std::max(peak, std::abs(static_cast<int>(v)));
    EXPECT_EQ(peak, c.peak) << c.kind;
    if (c.loops) continue;
    EXPECT_EQ(sample.data.back(), 0) << c.kind;
    // The last tenth is far below the peak: the note has died away, not been cut.
    int tail = 0;
    for (int i = size - size / 10; i < size; ++i) {
      tail = std::max(tail, std::abs(static_cast<int>(sample.data[i])));
    }
    EXPECT_LE(tail, 1) << c.kind;
  }
}

TEST(SampleSynth, SameRequestGivesTheSameBytes) {
  composer::SampleSynth first, second;
  modfile::Sample a, b;
  std::string error;
  ASSERT_TRUE(first.Make("snare", {{"decay", 1.2}}, &a, &error));
  ASSERT_TRUE(second.Make("snare", {{"decay", 1.2}}, &b, &error));
  EXPECT_EQ(a.data, b.data);
  EXPECT_FALSE(first.Make("snare", {{"wobble", 1}}, &a, &error));
  EXPECT_NE(error.find("wobble"), std::string::npos);
  EXPECT_FALSE(first.Make("harp", {}, &a, &error));
}

}  // namespace
