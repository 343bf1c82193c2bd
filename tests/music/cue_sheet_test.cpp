// Each part program waits for points of its music between stretches of fixed length (fades,
// sweeps, typed texts, flights counted in ticks or retraces). These tests play each module's time
// line against its program's sequence of fixed stretches and waits, once with the shortest and
// once with the longest the stretches can take, and check that every wait ends on the right point,
// in order, before the song wraps, and after no longer than the wait the show can stand.
#include <gtest/gtest.h>

#include <cmath>

#include "show_scores.h"
#include "tools/composer/song_timeline.h"

namespace {

using composer::SongTimeline;

enum class Kind {
  kFixed,          // a stretch of fixed length, from `low` to `high` seconds
  kAt,             // until position = p and row = r (either -1 for any), polled for equality
  kRowAtLeast,     // until row >= r at any position
  kPosRowAtLeast,  // until position = p and row >= r
  kReached,        // until (position, row) >= (p, r) in song order
};

struct Step {
  Kind kind;
  double low = 0;   // kFixed: shortest stretch; waits: shortest acceptable wait
  double high = 0;  // kFixed: longest stretch; waits: longest acceptable wait
  int position = -1;
  int row = -1;
  int expect_position = -1;  // for waits at any position: where the song must be then
  const char* what = "";
};

Step Fixed(double low, double high, const char* what) {
  return {Kind::kFixed, low, high, -1, -1, -1, what};
}
Step At(int p, int r, double max_wait, const char* what, double min_wait = 0) {
  return {Kind::kAt, min_wait, max_wait, p, r, -1, what};
}
Step RowAt(int r, int expect, double max_wait, const char* what) {
  return {Kind::kAt, 0, max_wait, -1, r, expect, what};
}
Step RowAtLeast(int r, int expect, double max_wait, const char* what) {
  return {Kind::kRowAtLeast, 0, max_wait, -1, r, expect, what};
}
Step PosRowAtLeast(int p, int r, double max_wait, const char* what) {
  return {Kind::kPosRowAtLeast, 0, max_wait, p, r, -1, what};
}
Step Reached(int p, int r, double max_wait, const char* what) {
  return {Kind::kReached, 0, max_wait, p, r, -1, what};
}

struct Program {
  const char* name;
  std::vector<Step> steps;
  double min_total;  // seconds from the player's start to the program's end
  double max_total;
};

bool Matches(const Step& step, const composer::RowEvent& e) {
  switch (step.kind) {
    case Kind::kAt:
      return (step.position < 0 || e.position == step.position) &&
             (step.row < 0 || e.row == step.row);
    case Kind::kRowAtLeast:
      return e.row >= step.row;
    case Kind::kPosRowAtLeast:
      return e.position == step.position && e.row >= step.row;
    case Kind::kReached:
      return e.position > step.position || (e.position == step.position && e.row >= step.row);
    case Kind::kFixed:
      break;
  }
  return false;
}

// Runs the program's steps with every fixed stretch at its shortest (late = false) or longest
// length; returns the time the program ends.
double Run(const Program& program, const SongTimeline& t, bool late) {
  const double wrap = t.FirstWrapSeconds() > 0 ? t.FirstWrapSeconds() : 1e9;
  double now = 0;
  for (const Step& step : program.steps) {
    const std::string where = std::string(program.name) + ", " + step.what +
                              (late ? " (longest stretches)" : " (shortest stretches)");
    if (step.kind == Kind::kFixed) {
      now += late ? step.high : step.low;
      continue;
    }
    int found = -1;
    for (int i = std::max(t.EventAt(now), 0); i < static_cast<int>(t.Events().size()); ++i) {
      if (t.EndOf(i) > now && Matches(step, t.Events()[i])) {
        found = i;
        break;
      }
    }
    if (found < 0) {
      ADD_FAILURE() << where << ": never comes";
      return now;
    }
    const composer::RowEvent& e = t.Events()[found];
    const double reached = std::max(now, e.Seconds());
    EXPECT_LT(reached, wrap) << where << ": only after the song wrapped";
    EXPECT_LE(reached - now, step.high) << where << ": waits too long at " << now << " s";
    EXPECT_GE(reached - now, step.low) << where << ": comes too soon at " << now << " s";
    if (step.expect_position >= 0) {
      EXPECT_EQ(e.position, step.expect_position) << where;
    }
    // A poll has to see the point: what the wait tests holds for a few milliseconds at least.
    int last = found;
    while (last + 1 < static_cast<int>(t.Events().size()) && Matches(step, t.Events()[last + 1])) {
      ++last;
    }
    EXPECT_GT(t.EndOf(last) - reached, 0.02) << where << ": gone before it can be seen";
    now = reached;
  }
  EXPECT_LT(now, wrap) << program.name << ": the song wraps before the program ends";
  EXPECT_GE(now, program.min_total) << program.name << (late ? " late" : " early");
  EXPECT_LE(now, program.max_total) << program.name << (late ? " late" : " early");
  return now;
}

void Check(const Program& program) {
  const modfile::Module module = music_testing::ComposeShowModule(program.name);
  const SongTimeline timeline(module, 400);
  const double early = Run(program, timeline, false);
  const double late = Run(program, timeline, true);
  std::printf("%-10s ends %.1f s to %.1f s after the music starts\n", program.name, early, late);
}

// Retrace: 1/70 s. Ticks at 70 or 60 Hz as each stage runs.
constexpr double kFrame = 1.0 / 70;

TEST(CueSheet, Opening) {
  Check({"opening",
         {
             // Start pause, dots fade in, notice typed, fade out, switch to the logo screen, with
             // up to about 0.8 s for building the logo scroller and a frame per paced scene.
             Fixed(29.84, 29.84 + 0.8 + 4 * kFrame, "dots and notice"),
             At(3, 16, 2.5, "logo slides in"),
             // Slide, flash and every glyph of the logo text typed.
             Fixed(64 * kFrame + 33 * kFrame + 856 / 60.0, 64 * kFrame + 33 * kFrame + 857 / 60.0,
                   "logo text"),
             // The scroll must not reach the end picture's rows: scene 8 at most about 36 s.
             At(5, 16, 36.1 - 856 / 60.0, "end picture"),
             Fixed(31 / 60.0, 33 / 60.0, "end picture flash"),
             RowAt(28, 5, 2.0, "stop"),
         },
         45,
         60});
}

TEST(CueSheet, Rotozoom) {
  const double sweep = 32 * kFrame;
  Check({"rotozoom",
         {
             // Tables and textures, then the grey fade of 256 ticks at 60 Hz.
             Fixed(0.0 + 256 / 60.0, 1.5 + 256 / 60.0 + kFrame, "grey fade"),
             RowAt(3, 0, 4.0, "title in black"),
             RowAt(4, 0, 4.0, "opening layer palette"),
             RowAt(4, 0, 0.0, "sweep 1"),
             Fixed(sweep, sweep + kFrame, "sweep 1"),
             RowAt(5, 0, 1.0, "sweep 2"),
             Fixed(sweep, sweep + kFrame, "sweep 2"),
             RowAt(6, 0, 1.0, "sweep 3"),
             Fixed(sweep, sweep + kFrame, "sweep 3"),
             RowAt(7, 0, 1.0, "sweep 4"),
             Fixed(sweep, sweep + kFrame, "sweep 4"),
             At(0, -1, 0.0, "title still in position 0"),
             // The first zoom turn fades in palette set 1, which the flashes need.
             Fixed(124 / 70.0, 125 / 70.0, "first zoom turn"),
             At(4, 0, 10, "flashes begin"),
             At(24, 0, 75, "fixed zoom"),
             At(26, 0, 10, "palette set 2"),
             At(30, 0, 20, "palette set 3"),
             Reached(34, 0, 20, "plasma"),
             At(36, 0, 10, "plasma window turns back"),
             Reached(38, 0, 10, "banded plasma"),
             Reached(40, 0, 15, "grid picture"),
             At(44, -1, 35, "grid stage B"),
             At(49, -1, 45, "stripe rotozoom"),
             At(55, -1, 20, "red stripes"),
             PosRowAtLeast(56, 16, 10, "stripes shrink"),
             // The zoom falls 306 a tick; beyond about 2.39 s it would wrap past -32768.
             At(56, 32, 2.39, "closing picture"),
             Fixed(579 * kFrame, 580 * kFrame, "closing picture"),
         },
         100,
         260});
}

TEST(CueSheet, Tunnel) {
  Check({"tunnel",
         {
             RowAt(4, 0, 1.0, "tunnel shown"),
             At(0, 6, 0.5, "tunnel starts to fly"),
             At(1, 0, 20, "tunnel starts to turn"),
             // Width and twist schedules end 3459 ticks after the timer came on at row 4; the
             // turn began later, so measure from the generous side.
             Fixed(3459 / 70.0 - 6.9, 3459 / 70.0 - 6.9, "width and twist"),
             At(7, 0, 8, "fade-out"),
             // The fade runs 128 ticks and only while position 7 lasts.
             Fixed(129 / 70.0, 129 / 70.0 + 2 * kFrame, "fade-out"),
             At(7, -1, 0.0, "fade ends in position 7"),
         },
         45,
         75});
}

TEST(CueSheet, Greetings) {
  Check({"greetings",
         {
             // The twister fades in and its bar grows while position 0 plays.
             Fixed(199 / 70.0, 199 / 70.0 + 0.3, "bar growth"),
             At(1, 0, 2.0, "greetings scroll"),
             // The built-in text needs 1543 ticks to pass through the band.
             Fixed(1543 / 70.0, 1543 / 70.0, "scroll text"),
             At(6, 0, 6.0, "twister fades out"),
             Fixed(64 / 70.0 + 127 / 70.0, 64 / 70.0 + 127 / 70.0 + 0.5, "plasma fades in"),
             Reached(8, 32, 25, "plasma fades out"),
             Fixed(128 / 70.0, 128 / 70.0 + 0.5, "plasma fade-out and cube set-up"),
             Reached(9, 32, 2.0, "cube backdrop"),
             Fixed(65 * kFrame, 66 * kFrame, "backdrop fade-in"),
             Reached(10, 0, 3.0, "flat cube"),
             At(11, 0, 10, "depth-shaded cube", 32 / 60.0),
             At(12, 0, 10, "Gouraud cube", 32 / 60.0),
             At(13, 0, 10, "textured cube", 32 / 60.0),
             At(15, 0, 17, "plasma-textured cube", 32 / 60.0),
             At(17, 0, 17, "additive textured cube", 32 / 60.0),
             At(19, 0, 17, "additive Gouraud cube", 32 / 70.0),
             At(21, 0, 17, "burning wireframe", 32 / 70.0),
             At(23, 0, 17, "fading wireframe", 32 / 70.0),
             Reached(24, 60, 16, "ending"),
             Fixed(120 / 70.0 + 24 * kFrame, 121 / 70.0 + 25 * kFrame, "ending"),
         },
         90,
         200});
}

TEST(CueSheet, Landscape) {
  Check({"landscape",
         {
             Fixed(128 * kFrame + 256 / 70.0, 129 * kFrame + 257 / 70.0 + kFrame, "wipe and rise"),
             RowAtLeast(43, -1, 3.0, "lens"),
             Fixed(63 / 70.0, 63 / 70.0 + kFrame, "lens grows"),
             At(2, -1, 15, "lens shrinks", 1.0),
             Fixed(63 / 70.0, 63 / 70.0 + kFrame, "lens shrinks"),
             RowAtLeast(16, -1, 3.0, "descent"),
             // The descent's length depends on the terrain's height at the start: 0 to 824 ticks.
             Fixed(0.5, 824 / 70.0, "descent"),
             At(5, -1, 22, "swing forward and back"),
             Fixed(512 / 70.0, 512 / 70.0 + kFrame, "swing forward and back"),
             PosRowAtLeast(6, 48, 10, "swing back"),
             Fixed((256 + 512 + 512) / 70.0, (256 + 512 + 512) / 70.0 + 3 * kFrame, "turns"),
             At(11, -1, 20, "climb with turns"),
             At(14, -1, 30, "heading back to zero"),
             Fixed(510 / 70.0, (511 + 510) / 70.0, "heading and terrain morph"),
             At(17, -1, 20, "glow palette"),
             Fixed(255 / 70.0 + 1.0, 255 / 70.0 + 714 / 70.0, "glow and cross"),
             PosRowAtLeast(19, 16, 14, "fade keeping the cross"),
             Fixed(2 * 255 / 70.0 + 64 * kFrame, 2 * 256 / 70.0 + 65 * kFrame, "fades and stop"),
         },
         100,
         200});
}

TEST(CueSheet, CreditsPlaysThroughTheEndScroller) {
  // Nothing waits on the music; it has to last through the credits (73.8 s), the end scroller
  // (7896 + 254 + 128 retraces) and the music fade (520 retraces) without wrapping.
  const modfile::Module module = music_testing::ComposeShowModule("credits");
  const SongTimeline timeline(module, 400);
  const double needed = 5166 / 70.0 + (7896 + 254 + 128 + 520) * kFrame;
  EXPECT_GT(timeline.FirstWrapSeconds(), needed + 3.0);
  EXPECT_LT(timeline.FirstWrapSeconds(), needed + 40.0);
  std::printf("credits    one pass %.1f s against %.1f s needed\n", timeline.FirstWrapSeconds(),
              needed);
}

TEST(CueSheet, ModulesFitBeforeTheNextOffset) {
  const char* names[] = {"opening", "rotozoom", "tunnel", "greetings", "landscape", "credits"};
  const std::size_t room[] = {257096, 300926, 328470, 460382, 153764, 2000000};
  for (int i = 0; i < 6; ++i) {
    std::string error;
    const auto bytes = modfile::WriteModule(music_testing::ComposeShowModule(names[i]), &error);
    ASSERT_FALSE(bytes.empty()) << names[i] << ": " << error;
    EXPECT_LE(bytes.size(), room[i]) << names[i];
    std::printf("%-10s %7zu bytes of %7zu\n", names[i], bytes.size(), room[i]);
  }
}

}  // namespace
