// The whole show against its golden record: every frame's pixels and every audio sample, second
// by second. A difference is either a fault or a deliberate change; a deliberate one rewrites the
// record with tools/rewrite-golden.sh after looking at the pictures of the changed seconds.
#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <sstream>

#include "tests/show/golden_record.h"

namespace {

struct Variant {
  const char* name;
  const char* file;
  bool skip_end_scroller;
  // Off spins through every turn of every busy-wait: the plain path, which the record must hold
  // just as well, since skipping a wait's turns may change nothing a program sees or plays.
  bool poll_skipping = true;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Variant; failures then show the file name instead of raw bytes.
void PrintTo(const Variant& variant, std::ostream* out) { *out << variant.file; }

class WholeShowGolden : public ::testing::TestWithParam<Variant> {};

TEST_P(WholeShowGolden, MatchesTheRecord) {
  const Variant& variant = GetParam();
  std::ifstream in(std::string(SHOW_GOLDEN_DIR) + "/" + variant.file);
  ASSERT_TRUE(in) << "no golden record " << variant.file;
  std::string error;
  const std::optional<golden::Record> expected = golden::Read(in, &error);
  ASSERT_TRUE(expected) << variant.file << ": " << error;

  golden::ShowRun run;
  run.data_folder = SHOW_DATA_FOLDER;
  run.skip_end_scroller = variant.skip_end_scroller;
  run.poll_skipping = variant.poll_skipping;
  // A slow (instrumented) build checks a stretch from the start; the last second before the stop
  // is left out because its audio may still sit in the card's buffer.
  const std::size_t limit_seconds = SHOW_GOLDEN_SECONDS;
  if (limit_seconds != 0) run.time_limit = static_cast<vpc::Nanos>(limit_seconds + 1) * vpc::kSecond;
  golden::Recorder recorder;
  const golden::ShowResult result = golden::RunShow(run, recorder);
  ASSERT_EQ(result.problem, "");

  const std::vector<std::size_t> changed =
      golden::ChangedSeconds(*expected, result.record, limit_seconds);
  std::ostringstream where;
  for (std::size_t i = 0; i < changed.size() && i < 20; ++i) {
    where << (i ? ", " : "") << changed[i] / 60 << ":" << (changed[i] % 60 < 10 ? "0" : "")
          << changed[i] % 60;
  }
  EXPECT_TRUE(changed.empty()) << changed.size() << " seconds differ from " << variant.file
                               << " (first: " << where.str()
                               << "); if the change is meant, run tools/rewrite-golden.sh and look "
                                  "at the pictures it writes";
  if (limit_seconds == 0) {
    EXPECT_FALSE(result.stopped);
    EXPECT_EQ(result.record.total_frames, expected->total_frames);
    EXPECT_EQ(result.record.total_audio_frames, expected->total_audio_frames);
    EXPECT_EQ(result.record.audio, expected->audio);
  }
}

INSTANTIATE_TEST_SUITE_P(EndScroller, WholeShowGolden,
                         ::testing::Values(Variant{"Shown", "shown.txt", false},
                                           Variant{"Skipped", "skipped.txt", true},
                                           Variant{"ShownSpinningEveryWait", "shown.txt", false,
                                                   false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The leading zero of the first digest and the zero digest of the second line exercise the
// padding; the totals are the sums 70 + 3 and 44100 + 2048.
TEST(GoldenRecord, ReadsWhatItWrites) {
  golden::Record record;
  record.seconds = {{70, 0x0123456789abcdefull, 44100, 0xfedcba9876543210ull},
                    {3, 1, 2048, 0}};
  record.total_frames = 73;
  record.total_audio_frames = 46148;
  record.audio = 42;
  std::stringstream text;
  golden::Write(text, record);
  std::string error;
  const std::optional<golden::Record> back = golden::Read(text, &error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(*back, record);

  // The line itself is well formed; it is the absent total that makes Read refuse it.
  std::istringstream no_total("0 1 2 3 4\n");
  EXPECT_FALSE(golden::Read(no_total, &error));
  // Second 2 follows second 0, and the valid total at the end must not make up for the gap.
  std::istringstream gap("0 1 2 3 4\n2 1 2 3 4\ntotal 2 6 0\n");
  EXPECT_FALSE(golden::Read(gap, &error));
  EXPECT_NE(error.find("out of order"), std::string::npos);
}

// The blocks of 2048 do not divide a second: the one starting at frame 43008 runs across the
// boundary at 44100, and the last holds only 848 frames. Both recorders must still cut at the same
// sample.
TEST(GoldenRecord, AudioDoesNotDependOnHowTheCardCutsItsBlocks) {
  std::vector<std::int16_t> samples(2 * 50000);
  for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<std::int16_t>(i * 7);
  golden::Recorder whole, pieces;
  whole.Play(samples.data(), 50000, 44100);
  for (std::size_t at = 0; at < 50000; at += 2048) {
    pieces.Play(samples.data() + 2 * at, std::min<std::size_t>(2048, 50000 - at), 44100);
  }
  EXPECT_EQ(whole.Finish(), pieces.Finish());
  ASSERT_EQ(whole.Finish().seconds.size(), 2u);
  EXPECT_EQ(whole.Finish().seconds[1].audio_frames, 50000u - 44100u);

  golden::Recorder changed;
  // Flips the lowest bit of the right channel in the first frame of second 1. Second 0 must stay
  // equal, which shows that no sample leaks over the boundary.
  samples[2 * 44100 + 1] ^= 1;
  changed.Play(samples.data(), 50000, 44100);
  EXPECT_EQ(golden::ChangedSeconds(whole.Finish(), changed.Finish()),
            std::vector<std::size_t>{1});
}

}  // namespace
