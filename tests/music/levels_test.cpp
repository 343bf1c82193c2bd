// The six modules play one after another through the same card, so they must sound about as loud
// as each other at their programs' volume scales, and no module may be able to clip the card's
// 16-bit sum of voices, even if all its channels peaked at once.
#include <gtest/gtest.h>

#include <cmath>

#include "tools/composer/preview_mixer.h"
#include "show_scores.h"

namespace {

TEST(Levels, EvenAcrossTheShowAndNeverClipping) {
  struct Case {
    const char* name;
    int volume_scale;
    double seconds;  // to the program's end
  };
  const Case cases[] = {{"opening", 48, 52},    {"rotozoom", 44, 235},  {"tunnel", 48, 53},
                        {"greetings", 48, 163}, {"landscape", 48, 148}, {"credits", 48, 200}};
  double quietest = 0, loudest = -100;
  for (const Case& c : cases) {
    const modfile::Module module = music_testing::ComposeShowModule(c.name);
    composer::PreviewMixer mixer(module, c.volume_scale, 8000);
    composer::MixStats stats;
    mixer.Render(c.seconds, &stats);
    const double level = 20 * std::log10(stats.loudest_rms);
    EXPECT_LE(stats.worst_case, 1.0) << c.name;
    EXPECT_EQ(stats.clipped, 0) << c.name;
    quietest = std::min(quietest, level);
    loudest = std::max(loudest, level);
    std::printf("%-10s loudest 3 s %.1f dBFS, peak %.2f, worst case %.2f\n", c.name, level,
                stats.peak, stats.worst_case);
  }
  EXPECT_LT(loudest - quietest, 1.5);
  EXPECT_GT(quietest, -21.0);  // and not so quiet that the show turns into a whisper
}

}  // namespace
