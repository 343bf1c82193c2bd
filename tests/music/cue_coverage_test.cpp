// Every rule by which a program follows its music must act at least once in the show. The five
// programs that read the music run in show order on one PC with the real data file; at every
// tick of the player we note the program's scene (from its observer) and the song's position and
// row, the words the program itself polls. Each rule below names the stretch of the program in
// which it is tested and what the music must show there for it to act. (The credits program
// never reads the music.)
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "parts/greetings/greetings_part.h"
#include "parts/landscape/landscape_part.h"
#include "parts/opening/opening_part.h"
#include "parts/rotozoom/rotozoom_part.h"
#include "parts/tunnel/tunnel_part.h"
#include "platform/cpu.h"
#include "platform/machine.h"

namespace {

// The song as the program could see it at one tick of the player.
struct Sample {
  // The program's own enum value as an int. Every program numbers its scenes separately, so a
  // value only means something among the samples of that program.
  int scene = 0;
  // Together with the row this forms the pair that rule names write as (position,row): "(3,16)" is
  // position 3, row 16.
  int position = 0;
  int row = 0;
  double seconds = 0;  // since the program started
};

using Condition = std::function<bool(const Sample&)>;

// An aggregate filled by position in the tables below, so field order matters: a rule that sets
// `every_position` has to spell out `after` too, as in `Row(0), 0, true`. `stage` and `acts` are
// judged on the same sample, so a rule counts as acting only if a single tick satisfies both.
struct Rule {
  const char* what;
  Condition stage;  // where the program tests it
  Condition acts;   // what makes it act
  // Seconds into the stage before the program's own counters let the rule act.
  double after = 0;
  // The rule must act in every position the stage plays whole (after `after`).
  bool every_position = false;
};

// Keeps one list of samples per program, in tick order. Check depends on that order: it treats
// neighbouring indices as neighbouring ticks.
class Recording {
 public:
  // Installs the observer before the machine starts, so the samples are gathered while
  // `machine.Run` is executing the program. The type is a template parameter because the programs
  // are unrelated classes here that need only offer `player()` and a scene or effect.
  template <typename ProgramType>
  void Run(vpc::Machine& machine, ProgramType& program, const char* name) {
    std::vector<Sample>& samples = samples_[name];
    const vpc::Nanos start = machine.Now();
    // `start` is captured by value because it is a local of Run, while the others refer to objects
    // that outlive this call. `samples` is an element of a std::map, whose address stays put when
    // later programs add their own entries.
    program.player().SetTickObserver([&samples, &program, &machine, start] {
      Sample s;
      s.scene = SceneOf(program);
      s.position = program.player().PlayerGetPosition();
      s.row = program.player().current_row();
      // Subtracting `start` makes the time relative to this program. The machine is shared, so its
      // clock may already be well advanced when the second and later programs begin.
      s.seconds = static_cast<double>(machine.Now() - start) / vpc::kSecond;
      samples.push_back(s);
    });
    const vpc::RunResult result = machine.Run(program, name, "f o");
    EXPECT_EQ(result.exit_code, 0) << name;
  }
  // Looks up by the text of the name, not the pointer. An unknown name creates an empty list,
  // which the first assertion in Check then reports.
  const std::vector<Sample>& Of(const char* name) { return samples_[name]; }

 private:
  // The rotozoom program reports `effect()` where the others report `scene()`. Overload resolution
  // prefers this non-template function on an exact match, so the template below is never
  // instantiated for it.
  static int SceneOf(const rotozoom::RotozoomProgram& p) { return static_cast<int>(p.effect()); }
  template <typename ProgramType>
  static int SceneOf(const ProgramType& p) {
    return static_cast<int>(p.scene());
  }
  std::map<std::string, std::vector<Sample>> samples_;
};

// The whole show but the credits, once for all the tests below.
class CueCoverage : public ::testing::Test {
 protected:
  // GoogleTest calls this once before the first test of the suite, so even a run filtered down to
  // one test plays all five programs. Each program lives in its own block and is destroyed before
  // the next is constructed, while the machine and cpu persist across them.
  static void SetUpTestSuite() {
    vpc::MachineConfig config;
    config.dos_folder = SHOW_DATA_FOLDER;
    config.time_limit = 20 * 60 * vpc::kSecond;
    vpc::Machine machine(config);
    vpc::Cpu cpu(machine);
    recording_ = new Recording;
    {
      opening::OpeningProgram program(cpu);
      recording_->Run(machine, program, "opening");
    }
    {
      rotozoom::RotozoomProgram program(cpu);
      recording_->Run(machine, program, "rotozoom");
    }
    {
      tunnel::TunnelProgram program(cpu);
      recording_->Run(machine, program, "tunnel");
    }
    {
      greetings::GreetingsProgram program(cpu);
      recording_->Run(machine, program, "greetings");
    }
    {
      landscape::LandscapeProgram program(cpu);
      recording_->Run(machine, program, "landscape");
    }
  }
  static void TearDownTestSuite() {
    delete recording_;
    recording_ = nullptr;
  }

  // Judges each rule independently against the whole recording: it collects the ticks where the
  // rule is testable, notes in which positions it acted, then asserts. The order in which rules or
  // scenes occur is not compared. Apart from the empty recording, failures are EXPECTs, so one run
  // reports every rule that fails.
  static void Check(const char* name, const std::vector<Rule>& rules) {
    const std::vector<Sample>& samples = recording_->Of(name);
    ASSERT_FALSE(samples.empty()) << name;
    for (const Rule& rule : rules) {
      std::vector<std::size_t> eligible;
      // The -1 means the stage has not been seen, which no sample can imitate since its seconds
      // start at 0. It is set once and never reset, so if a stage is left and entered again,
      // `after` still counts from the first entry.
      double stage_start = -1;
      for (std::size_t i = 0; i < samples.size(); ++i) {
        if (!rule.stage(samples[i])) continue;
        if (stage_start < 0) stage_start = samples[i].seconds;
        if (samples[i].seconds >= stage_start + rule.after) eligible.push_back(i);
      }
      // The positions the stage plays whole: from row 0 to the next position, in one scene.
      std::set<int> acted_in, whole;
      for (std::size_t k = 0; k < eligible.size(); ++k) {
        const Sample& s = samples[eligible[k]];
        if (rule.acts(s)) acted_in.insert(s.position);
        // Only a candidate so far: seeing row 0 shows that the stage had the position from its
        // start. A position already past row 0 when `after` runs out never enters the set.
        if (s.row == 0) whole.insert(s.position);
        const std::size_t next = eligible[k] + 1;
        // True on the last eligible tick of an unbroken run in one position: the list ends, the
        // next tick is not eligible, or the position changes. The first test also guards
        // `eligible[k + 1]` against reading past the end.
        const bool last_of_position = k + 1 == eligible.size() || eligible[k + 1] != next ||
                                      samples[next].position != s.position;
        // Drops the position if the recording stops here, if the next tick is still in it, or if
        // the scene changes. Grid A ends at position 44 within the same effect, so position 43
        // stays whole when its next tick shows 44. The size test must come first, as `next` may be
        // one past the last sample.
        if (last_of_position && (next == samples.size() || samples[next].position == s.position ||
                                 samples[next].scene != s.scene)) {
          whole.erase(s.position);
        }
      }
      std::string positions;
      for (int p : acted_in) positions.append(" ").append(std::to_string(p));
      // Printed for passing rules as well, so the test log shows where in the song each one acted.
      std::printf("%-9s %-58s acts in%s\n", name, rule.what,
                  acted_in.empty() ? " none" : positions.c_str());
      // Kept apart from the next check to tell two failures apart: the program never reached the
      // stage, or it did but the music never showed the cue there.
      EXPECT_FALSE(stage_start < 0) << name << ": never in the stage of \"" << rule.what << "\"";
      EXPECT_FALSE(acted_in.empty()) << name << ": \"" << rule.what << "\" never acts";
      if (!rule.every_position) continue;
      // Positions that were cut short are not demanded, though a rule may still have acted in
      // them.
      for (int p : whole) {
        EXPECT_EQ(acted_in.count(p), 1u)
            << name << ": \"" << rule.what << "\" not in position " << p;
      }
    }
  }

  static Recording* recording_;
};

Recording* CueCoverage::recording_ = nullptr;

// A template because every program has its own enum type; the comparison is made on the int that
// Recording stored.
template <typename Scene>
Condition In(Scene scene) {
  return [scene](const Sample& s) { return s.scene == static_cast<int>(scene); };
}
// Narrows a scene by a further test, for programs that play several stages under one scene value.
// `also` is copied into the lambda, which outlives this call.
template <typename Scene>
Condition In(Scene scene, std::function<bool(const Sample&)> also) {
  return [scene, also](const Sample& s) { return s.scene == static_cast<int>(scene) && also(s); };
}
// For rules whose proof is that the scene appears at all: a single eligible sample satisfies them.
Condition Any() {
  return [](const Sample&) { return true; };
}
Condition At(int position) {
  return [position](const Sample& s) { return s.position == position; };
}
Condition Row(int row) {
  return [row](const Sample& s) { return s.row == row; };
}
// The mask keeps the low three bits, so rows 0, 8, 16 and so on match, row 0 included.
Condition EveryEighthRow() {
  return [](const Sample& s) { return (s.row & 7) == 0; };
}
// Compares position first, then row, and stays true from there on. For (3,16), position 3 row 15
// fails, while position 3 row 16 and position 4 row 0 both pass.
Condition Reached(int position, int row) {
  return [position, row](const Sample& s) {
    return s.position > position || (s.position == position && s.row >= row);
  };
}
// Both ends are included.
Condition PositionIn(int first, int last) {
  return [first, last](const Sample& s) { return s.position >= first && s.position <= last; };
}

// One tick in seconds, used to write `after` as a tick count: 124 ticks are about 1.77 s and 992
// ticks about 14.2 s.
constexpr double kTick = 1 / 70.0;

TEST_F(CueCoverage, Opening) {
  using opening::Scene;
  // The first two rules look at the scene that follows the cue: it must be seen with the song at
  // or beyond the named point.
  Check("opening", {
                       {"(3,16) ends the blank wait", In(Scene::kLogoSlide), Reached(3, 16)},
                       {"(5,16) ends the logo text", In(Scene::kEndPicture), Reached(5, 16)},
                       {"row 28 stops the music", In(Scene::kEndWait), Row(28)},
                   });
}

TEST_F(CueCoverage, Rotozoom) {
  using rotozoom::Effect;
  const Effect pattern = Effect::kPatternRotozoom;
  // Several effects are split by position inside `stage`, not `acts`. That makes `after` count
  // from the first tick of the part: the 8 ticks of the banded plasma run from position 38, not
  // from the start of the plasma. It also limits `every_position` to that part's positions. Title
  // rules are tied to position 0 so that equal row numbers elsewhere cannot satisfy them.
  Check(
      "rotozoom",
      {
          {"title: row 3 ends the grey pulse", In(Effect::kTitle, At(0)), Row(3)},
          {"title: row 4 brings the layer palette, first sweep", In(Effect::kTitle, At(0)), Row(4)},
          {"title: row 5, second sweep", In(Effect::kTitle, At(0)), Row(5)},
          {"title: row 6, third sweep", In(Effect::kTitle, At(0)), Row(6)},
          {"title: row 7, fourth sweep", In(Effect::kTitle, At(0)), Row(7)},
          {"title ends at position 0", In(pattern), At(0)},
          {"pattern: a flash every eighth row", In(pattern), EveryEighthRow()},
          // Palette set 1 comes with the first zoom turn, 124 ticks in.
          {"pattern: flashes shown in positions 4 to 7", In(pattern),
           [](const Sample& s) { return s.position > 3 && s.position < 8 && (s.row & 7) == 0; },
           124 * kTick},
          // The ninth pass of the zoom through 0 comes 992 ticks in.
          {"pattern: widest zoom held on row 16", In(pattern), Row(16), 992 * kTick, true},
          {"pattern: zoom from the table before 24", In(pattern), PositionIn(0, 23)},
          {"pattern: fixed zoom in 24 to 29", In(pattern), PositionIn(24, 29)},
          {"pattern: zoom ramp from 30", In(pattern), PositionIn(30, 33)},
          {"pattern: palette set 2 at 26", In(pattern), At(26), 124 * kTick},
          {"pattern: palette set 3 at 30", In(pattern), At(30), 124 * kTick},
          {"plasma from 34", In(Effect::kPlasma), Reached(34, 0)},
          {"plasma: window out before 36",
           In(Effect::kPlasma, [](const Sample& s) { return s.position < 38; }), PositionIn(0, 35)},
          {"plasma: window back from 36",
           In(Effect::kPlasma, [](const Sample& s) { return s.position < 38; }),
           PositionIn(36, 37)},
          {"plasma: banded stage from 38", In(Effect::kPlasma), Reached(38, 0)},
          // The stage's own fade has to pass level 12 first (7 ticks).
          {"banded plasma: a flash every eighth row",
           In(Effect::kPlasma, [](const Sample& s) { return s.position >= 38; }), EveryEighthRow(),
           8 * kTick},
          {"grid from 40", In(Effect::kGridPicture), Reached(40, 0)},
          {"grid A: a step on row 0",
           In(Effect::kGridPicture, [](const Sample& s) { return s.position < 44; }), Row(0), 0,
           true},
          {"grid A: a step on row 32",
           In(Effect::kGridPicture, [](const Sample& s) { return s.position < 44; }), Row(32), 0,
           true},
          {"grid: white every eighth row", In(Effect::kGridPicture), EveryEighthRow()},
          {"grid B from 44", In(Effect::kGridPicture), At(44)},
          {"grid B: a step on row 0",
           In(Effect::kGridPicture, [](const Sample& s) { return s.position >= 44; }), Row(0), 0,
           true},
          {"grid B: a step on row 32",
           In(Effect::kGridPicture, [](const Sample& s) { return s.position >= 44; }), Row(32), 0,
           true},
          {"grid B: forward on rows with bit 3 clear",
           In(Effect::kGridPicture, [](const Sample& s) { return s.position >= 44; }),
           [](const Sample& s) { return (s.row & 8) == 0; }},
          {"grid B: backward on rows with bit 3 set",
           In(Effect::kGridPicture, [](const Sample& s) { return s.position >= 44; }),
           [](const Sample& s) { return (s.row & 8) != 0; }},
          {"stripes from 49", In(Effect::kStripeRotozoom), At(49)},
          {"stripes: red at 55", In(Effect::kStripeRotozoom), At(55)},
          {"stripes: shrink from (56,16)", In(Effect::kStripeRotozoom), Reached(56, 16)},
          {"closing picture from (56,32)", In(Effect::kClosingPicture), Reached(56, 32)},
      });
}

TEST_F(CueCoverage, Tunnel) {
  using tunnel::Scene;
  const Condition flying = In(Scene::kFlight);
  // Position 0 is even, so the even rule excludes it explicitly. The last rule requires position 7
  // to be still playing 120 ticks, about 1.71 s, after the first fade-out tick, which is close to
  // the fade's full 128.
  Check("tunnel", {
                      {"row 4 shows the tunnel", flying, Reached(0, 4)},
                      {"standing still before (0,6)", flying,
                       [](const Sample& s) { return s.position == 0 && s.row < 6; }},
                      {"flying from (0,6)", flying, Reached(0, 6)},
                      {"turning one way in odd positions", flying,
                       [](const Sample& s) { return s.position % 2 == 1; }},
                      {"turning the other way in even positions", flying,
                       [](const Sample& s) { return s.position > 0 && s.position % 2 == 0; }},
                      // The fade runs 128 ticks, and only while position 7 plays.
                      {"fade-out in position 7", In(Scene::kFadeOut), At(7)},
                      {"fade-out ends in position 7", In(Scene::kFadeOut), At(7), 120 * kTick},
                  });
}

TEST_F(CueCoverage, Greetings) {
  using greetings::Scene;
  // `At` demands the exact position during the scene, whereas `Reached` accepts any later point
  // too. A scene may extend beyond the position named for it; one matching tick is enough.
  Check("greetings", {
                         {"twister fades in at position 0", In(Scene::kTwisterFadeIn), At(0)},
                         {"greetings scroll in 1 to 5", In(Scene::kScroller), PositionIn(1, 5)},
                         {"twister fades out from 6", In(Scene::kTwisterFadeOut), Reached(6, 0)},
                         {"plasma fades out from (8,32)", In(Scene::kPlasma), Reached(8, 32)},
                         {"cube backdrop from (9,32)", In(Scene::kCubeBackdrop), Reached(9, 32)},
                         {"flat cube from 10", In(Scene::kCubeFlat), Reached(10, 0)},
                         {"depth-shaded cube at 11", In(Scene::kCubeDepthShaded), At(11)},
                         {"Gouraud cube at 12", In(Scene::kCubeGouraud), At(12)},
                         {"textured cube at 13", In(Scene::kCubeTextured), At(13)},
                         {"plasma-textured cube at 15", In(Scene::kCubePlasmaTextured), At(15)},
                         {"additive cube after 16", In(Scene::kCubeAdditiveTextured), At(17)},
                         {"additive Gouraud cube at 19", In(Scene::kCubeAdditiveGouraud), At(19)},
                         {"burning wireframe at 21", In(Scene::kCubeBurningWireframe), At(21)},
                         {"fading wireframe at 23", In(Scene::kCubeFadingWireframe), At(23)},
                         {"ending from (24,60)", In(Scene::kCubeEnding), Reached(24, 60)},
                     });
}

TEST_F(CueCoverage, Landscape) {
  using landscape::Scene;
  // The rules for (6,48) and (19,16) spell out their position instead of using `Reached`, which
  // would also accept position 7 or 20: the cue has to be seen before that position ends.
  Check("landscape",
        {
            {"row 43 starts the lens", In(Scene::kLens), Any()},
            {"position 2 shrinks the lens", In(Scene::kLens), At(2)},
            {"row 16 starts the flight", In(Scene::kDescendCamera), Any()},
            {"position 5 ends the sway", In(Scene::kSwingForwardAndBack), At(5)},
            {"(6,48) ends the backward flight", In(Scene::kSwingBack),
             [](const Sample& s) { return s.position == 6 && s.row >= 48; }},
            {"position 11 ends the wobbling turns", In(Scene::kClimbWithTurns), At(11)},
            {"position 14 ends the climb", In(Scene::kReturnHeadingToZero), At(14)},
            {"position 17 ends the two layers", In(Scene::kMorphToGlowPalette), At(17)},
            {"(19,16) ends the cross", In(Scene::kFadeLandscapeKeepCross),
             [](const Sample& s) { return s.position == 19 && s.row >= 16; }},
        });
}

}  // namespace
