// The cue-sheet tests trust our own time line; here the show's real player, on the virtual PC,
// plays the start of each module (its tempo set on the first row) and the rotozoom's title,
// where pattern delays, speed changes and a short pattern steer the song, and every row step must
// come on the same interrupt, with the same position, row, speed and tempo. (The virtual PC is
// slow under the sanitizers, so the stretches are short; whole modules compare the same with the
// module player tool.)
#include <gtest/gtest.h>

#include "show_scores.h"
#include "tools/composer/song_timeline.h"
#include "tools/modplay/modplay_core.h"

namespace {

std::vector<std::uint8_t> ComposeBytes(const std::string& name, modfile::Module* module) {
  *module = music_testing::ComposeShowModule(name);
  std::string error;
  return modfile::WriteModule(*module, &error);
}

TEST(RealPlayer, FollowsTheSameCourseAsOurTimeLine) {
  struct Case {
    const char* name;
    int volume_scale;
    bool offset_without_note;
    double seconds;
  };
  const Case cases[] = {{"opening", 48, true, 3},    {"rotozoom", 44, true, 12.5},
                        {"tunnel", 48, false, 2},    {"greetings", 48, false, 2},
                        {"landscape", 48, false, 2}, {"credits", 48, false, 2}};
  for (const Case& c : cases) {
    modfile::Module module;
    const std::vector<std::uint8_t> bytes = ComposeBytes(c.name, &module);
    modplay::PlayConfig config;
    config.volume_scale = static_cast<std::uint16_t>(c.volume_scale);
    config.offset_without_note = c.offset_without_note;
    config.duration = static_cast<vpc::Nanos>(c.seconds * vpc::kSecond);
    const modplay::PlayReport report = modplay::PlayModule(bytes, config, nullptr);
    ASSERT_TRUE(report.played) << c.name << ": " << modplay::DescribeLoadResult(report.load_result);
    const composer::SongTimeline timeline(module, c.seconds);
    const auto& ours = timeline.Events();
    ASSERT_GT(report.rows.size(), 10u) << c.name;
    // The last step may fall either side of the end of the stretch.
    const std::size_t count = std::min(report.rows.size(), ours.size());
    EXPECT_LE(std::max(report.rows.size(), ours.size()) - count, 1u) << c.name;
    for (std::size_t i = 0; i < count; ++i) {
      const modplay::RowStep& real = report.rows[i];
      const double real_seconds = static_cast<double>(real.time) / vpc::kSecond;
      ASSERT_NEAR(real_seconds, ours[i].Seconds(), 0.0017) << c.name << " step " << i;
      ASSERT_EQ(real.position, ours[i].position) << c.name << " step " << i;
      ASSERT_EQ(real.row, ours[i].row) << c.name << " step " << i;
      ASSERT_EQ(real.speed, ours[i].speed) << c.name << " step " << i;
      ASSERT_EQ(real.tempo, ours[i].tempo) << c.name << " step " << i;
    }
  }
}

}  // namespace
