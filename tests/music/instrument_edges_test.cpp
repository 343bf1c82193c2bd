// The composer's instruments through the real player and card: a sustained note must pass its
// loop's wrap without a jump, and a drum that has played out must leave the card silent. A
// stopped voice goes on sounding its last byte, and at the wrap the card interpolates towards
// the byte the loader put after the sample, so both faults are audible only down there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/composer/score.h"
#include "tools/composer/score_builder.h"
#include "tools/modplay/modplay_core.h"

namespace {

// Keeps the left channel: a single voice plays at the centre.
class LeftChannel : public vpc::AudioSink {
 public:
  void Play(const std::int16_t* stereo, std::size_t frames, std::uint32_t rate_hz) override {
    for (std::size_t i = 0; i < frames; ++i) samples.push_back(stereo[2 * i]);
    rate = rate_hz;
  }
  std::vector<int> samples;
  std::uint32_t rate = 0;
};

struct Played {
  modfile::Module module;
  LeftChannel audio;
  std::size_t onset = 0;  // first frame that is not silent
};

// One note of `kind` on row 0 of a 64-row pattern (7.7 s), played for `seconds`.
void PlayOneNote(const std::string& kind, const std::string& note, double seconds, Played* out) {
  const std::string text = "title edges\nchannels 4\ninstrument it " + kind +
                           " vol 64\npattern p rows 64\n  1: " + note + "@it\nend\norder p\n";
  composer::Score score;
  std::string error;
  ASSERT_TRUE(composer::ParseScore(text, &score, &error)) << error;
  ASSERT_TRUE(composer::BuildModule(score, &out->module, &error)) << error;
  const std::vector<std::uint8_t> bytes = modfile::WriteModule(out->module, &error);
  ASSERT_FALSE(bytes.empty()) << error;
  modplay::PlayConfig config;
  config.duration = static_cast<vpc::Nanos>(seconds * vpc::kSecond);
  const modplay::PlayReport report = modplay::PlayModule(bytes, config, &out->audio);
  ASSERT_TRUE(report.played) << kind;
  const auto& s = out->audio.samples;
  const auto first = std::find_if(s.begin(), s.end(), [](int v) { return v != 0; });
  ASSERT_NE(first, s.end()) << kind << " is silent";
  out->onset = static_cast<std::size_t>(first - s.begin());
}

// Bytes a second of a note C-1 (period 856).
constexpr double kC1Rate = 3579364.0 / 856;

double Dbfs(double value) { return 20 * std::log10(std::max(value, 1e-3) / 32768.0); }

// C-1 plays 3579364 / 856 = 4181 bytes a second, so each byte lasts about ten output frames and
// the card's interpolation spreads every step of the wave over them. Only a wrap that jumps
// makes a step of a whole byte in one frame.
TEST(InstrumentEdges, SustainedNotesPassTheirLoopWithoutAJump) {
  const char* const kLooped[] = {"lead", "pad", "choir", "bass", "subbass", "noise"};
  for (const char* kind : kLooped) {
    Played played;
    PlayOneNote(kind, "C-1", 7.0, &played);
    if (::testing::Test::HasFatalFailure()) return;
    const modfile::Sample& sample = played.module.samples[0];
    const int loop_start = 2 * sample.loop_start_words;
    const int loop_end = loop_start + 2 * sample.loop_length_words;
    const double loop_seconds = (loop_end - loop_start) / kC1Rate;
    const double byte_frames = played.audio.rate / kC1Rate;
    int steepest_byte_step = 0;
    int peak_byte = 0;
    for (int i = loop_start; i < loop_end; ++i) {
      steepest_byte_step =
          std::max(steepest_byte_step, std::abs(sample.data[i] - sample.data[i - 1]));
      peak_byte = std::max(peak_byte, std::abs(static_cast<int>(sample.data[i])));
    }
    // From the attack's end to the song's end: several wraps of every loop.
    const auto& s = played.audio.samples;
    const std::size_t from =
        played.onset + static_cast<std::size_t>((loop_start / kC1Rate + 0.05) * played.audio.rate);
    const std::size_t to = s.size() - played.audio.rate / 10;
    ASSERT_LT(from, to) << kind;
    EXPECT_GE((to - from) / static_cast<double>(played.audio.rate), 2 * loop_seconds) << kind;
    int largest_step = 0, peak = 0;
    for (std::size_t i = from; i < to; ++i) {
      largest_step = std::max(largest_step, std::abs(s[i] - s[i - 1]));
      peak = std::max(peak, std::abs(s[i]));
    }
    // The output's scale of a byte, from the peaks; the wave's steepest step shared over the
    // frames of one byte, with room for rounding.
    const double per_byte = static_cast<double>(peak) / peak_byte;
    const double allowed = 1.5 * per_byte * steepest_byte_step / byte_frames + 2;
    EXPECT_LE(largest_step, allowed)
        << kind << ": a step of " << Dbfs(largest_step) << " dBFS in one frame";
    std::printf("%-8s largest step %6.1f dBFS (allowed %6.1f dBFS)\n", kind, Dbfs(largest_step),
                Dbfs(allowed));
  }
}

TEST(InstrumentEdges, PlayedOutDrumsLeaveNoOffset) {
  const char* const kOneShots[] = {"kick",    "snare", "clap",  "hat",
                                   "openhat", "crash", "pluck", "bell"};
  for (const char* kind : kOneShots) {
    Played played;
    // At C-3 even the crash (1.1 s) has played out after 1.5 s.
    PlayOneNote(kind, "C-3", 2.0, &played);
    if (::testing::Test::HasFatalFailure()) return;
    const auto& s = played.audio.samples;
    const std::size_t from = played.onset + static_cast<std::size_t>(1.5 * played.audio.rate);
    ASSERT_LT(from + 1000, s.size()) << kind;
    double sum = 0;
    for (std::size_t i = from; i < s.size(); ++i) sum += s[i];
    const double offset = std::fabs(sum / static_cast<double>(s.size() - from));
    EXPECT_LT(offset, 1.0) << kind << ": an offset of " << Dbfs(offset) << " dBFS stays";
    std::printf("%-8s offset after it %6.1f dBFS\n", kind, Dbfs(offset));
  }
}

}  // namespace
