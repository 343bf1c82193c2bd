// The whole landscape from boot on the virtual PC, after a small program that leaves the screen
// the greetings leave (chained 320x200, every pixel colour 255, 255 white): its scenes in order,
// the music points it waits for, and the screen it leaves for the credits. A picture of the last
// frame of every scene goes to LANDSCAPE_SCENE_FOLDER.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "host/png.h"
#include "parts/landscape/landscape_part.h"
#include "platform/cpu.h"
#include "platform/machine.h"
#include "platform/sinks.h"
#include "platform/vga/vga.h"
#include "screen/screen_library.h"
#include "support/lambda_program.h"

namespace {

using landscape::Scene;

const char* SceneName(Scene scene) {
  static const char* const kNames[] = {"00-start-up",
                                       "01-hold",
                                       "02-wipe",
                                       "03-rise",
                                       "04-lens-wait",
                                       "05-lens",
                                       "06-flight-wait",
                                       "07-descend",
                                       "08-fly-with-sway",
                                       "09-swing-forward",
                                       "10-fly-backwards",
                                       "11-swing-back",
                                       "12-turn",
                                       "13-damped-pitch",
                                       "14-wobbling-turns",
                                       "15-climb",
                                       "16-return-heading",
                                       "17-fade-sky",
                                       "18-two-layers",
                                       "19-glow",
                                       "20-cross",
                                       "21-fade-keep-cross",
                                       "22-fade-all",
                                       "23-shut-down",
                                       "24-done"};
  return kNames[static_cast<int>(scene)];
}

using Dac = std::array<std::array<std::uint8_t, 3>, 256>;

Dac DacOf(vpc::Machine& machine) {
  Dac dac;
  for (int e = 0; e < 256; ++e) dac[e] = machine.vga().state().dac.Entry(e);
  return dac;
}

struct SceneStart {
  Scene scene;
  vpc::Nanos time;
  std::uint16_t position;
  Dac dac;  // as the scene found it
};

class SceneFrames : public vpc::DisplaySink {
 public:
  SceneFrames(const landscape::LandscapeProgram& program, vpc::Machine& machine)
      : program_(program), machine_(machine) {}
  void Present(const vpc::VideoFrame& frame) override {
    if (!watching_) return;
    last_[program_.scene()] = frame;
    const Dac dac = DacOf(machine_);
    last_dac_[program_.scene()] = dac;
    // The palette each frame showed, while the rise brings the colours in and just after.
    if (program_.scene() == Scene::kRise || program_.scene() == Scene::kLensWait ||
        program_.scene() == Scene::kLens) {
      palettes_[program_.scene()].push_back(dac);
    }
  }
  void Watch() { watching_ = true; }
  const std::map<Scene, vpc::VideoFrame>& last() const { return last_; }
  const std::vector<Dac>& palettes(Scene scene) { return palettes_[scene]; }
  // The DAC at the last retrace of a scene.
  const std::map<Scene, Dac>& last_dac() const { return last_dac_; }

 private:
  const landscape::LandscapeProgram& program_;
  vpc::Machine& machine_;
  bool watching_ = false;
  std::map<Scene, vpc::VideoFrame> last_;
  std::map<Scene, std::vector<Dac>> palettes_;
  std::map<Scene, Dac> last_dac_;
};

struct WatchedRun {
  explicit WatchedRun(const vpc::MachineConfig& config)
      : machine(config), cpu(machine), program(cpu), frames(program, machine) {}

  // What the greetings leave: mode 13h, every pixel 255 and 255 white, 0 black.
  void PrepareGreetingsScreen() {
    testing_support::LambdaProgram setup([this] {
      screen::ScreenLibrary screen(cpu);
      screen.SetVideoMode(0x13);
      cpu.Fill(0xA000, 0, 255, 64000);
      screen.SetDacEntry(255, 63, 63, 63);
      screen.SetDacEntry(0, 0, 0, 0);
    });
    machine.Run(setup, "setup", "");
  }

  void Go() {
    PrepareGreetingsScreen();
    program.SetSceneObserver([this](Scene scene) {
      starts.push_back(
          SceneStart{scene, machine.Now(), program.player().PlayerGetPosition(), DacOf(machine)});
    });
    program.player().SetTickObserver([this] {
      const std::uint16_t position = program.player().PlayerGetPosition();
      const std::uint16_t row = program.player().current_row();
      if (first_at.count({position, row}) == 0) first_at[{position, row}] = machine.Now();
    });
    frames.Watch();
    machine.SetDisplaySink(&frames);
    result = machine.Run(program, "landscape", "f o");
  }
  vpc::Nanos StartOf(Scene scene) const {
    for (const SceneStart& start : starts) {
      if (start.scene == scene) return start.time;
    }
    return -1;
  }
  double Seconds(Scene from, Scene to) const {
    return static_cast<double>(StartOf(to) - StartOf(from)) / vpc::kSecond;
  }

  vpc::Machine machine;
  vpc::Cpu cpu;
  landscape::LandscapeProgram program;
  SceneFrames frames;
  vpc::RunResult result;
  std::vector<SceneStart> starts;
  std::map<std::pair<int, int>, vpc::Nanos> first_at;
};

void ExpectCleanExit(WatchedRun& run) {
  SCOPED_TRACE("ExpectCleanExit");
  EXPECT_EQ(run.result.exit_code, 0);
  EXPECT_EQ(run.result.console, "");
  EXPECT_EQ(run.machine.faults().SeriousCount(), 0u);
}

void ExpectScenesInOrder(WatchedRun& run) {
  SCOPED_TRACE("ExpectScenesInOrder");
  ASSERT_EQ(run.starts.size(), static_cast<std::size_t>(landscape::kSceneCount));
  for (std::size_t i = 0; i < run.starts.size(); ++i) {
    EXPECT_EQ(static_cast<int>(run.starts[i].scene), static_cast<int>(i));
  }
  const double frame = 1.0 / 70;
  // Counted in retraces: the hold, the wipe and the shutdown's wait.
  EXPECT_NEAR(run.Seconds(Scene::kHold, Scene::kWipe), 41 * frame, 2 * frame);
  EXPECT_NEAR(run.Seconds(Scene::kWipe, Scene::kRise), 128 * frame, 2 * frame);
  EXPECT_NEAR(run.Seconds(Scene::kShutDown, Scene::kDone), 64 * frame, 2 * frame);
  // Counted in ticks at 70 Hz: the rise's 256, the swings' 512 and 256, the turns' 512 each,
  // the finale's fades of 255.
  EXPECT_NEAR(run.Seconds(Scene::kRise, Scene::kLensWait), 256 / 70.0, 3 * frame);
  EXPECT_NEAR(run.Seconds(Scene::kSwingForwardAndBack, Scene::kFlyBackwards), 512 / 70.0,
              2 * frame);
  EXPECT_NEAR(run.Seconds(Scene::kSwingBack, Scene::kTurnOnTheSpot), 256 / 70.0, 2 * frame);
  EXPECT_NEAR(run.Seconds(Scene::kTurnOnTheSpot, Scene::kFlyDampedPitch), 512 / 70.0, 2 * frame);
  EXPECT_NEAR(run.Seconds(Scene::kFlyDampedPitch, Scene::kFlyWobblingTurns), 512 / 70.0, 2 * frame);
  EXPECT_NEAR(run.Seconds(Scene::kFadeSkyAndMorphTerrain, Scene::kTwoLayerLandscape), 510 / 70.0,
              4 * frame);
  EXPECT_NEAR(run.Seconds(Scene::kMorphToGlowPalette, Scene::kGrowMarkedCross), 255 / 70.0,
              2 * frame);
  EXPECT_NEAR(run.Seconds(Scene::kFadeLandscapeKeepCross, Scene::kFadeAllToBlack), 255 / 70.0,
              2 * frame);
  // The descent: (206 - height of cell (0, 0)) x 4 ticks.
  std::printf("scene starts (s):");
  for (const SceneStart& s : run.starts) {
    std::printf(" %s=%.2f@%u", SceneName(s.scene),
                static_cast<double>(s.time - run.StartOf(Scene::kWipe)) / vpc::kSecond, s.position);
  }
  std::printf("\n");
}

// Each scene that ends on the music starts within a frame of its row step.
void ExpectMusicPoints(WatchedRun& run) {
  SCOPED_TRACE("ExpectMusicPoints");
  struct Point {
    Scene scene;
    int position, row;
  };
  const Point points[] = {
      {Scene::kFlyBackwards, 5, 0},        {Scene::kSwingBack, 6, 48},
      {Scene::kClimbWithTurns, 11, 0},     {Scene::kReturnHeadingToZero, 14, 0},
      {Scene::kMorphToGlowPalette, 17, 0}, {Scene::kFadeLandscapeKeepCross, 19, 16},
  };
  for (const Point& p : points) {
    SCOPED_TRACE(SceneName(p.scene));
    ASSERT_EQ(run.first_at.count({p.position, p.row}), 1u);
    // The ending scene's predecessor ends on this row; SwingForwardAndBack starts on position 5.
    const Scene ended = p.scene == Scene::kFlyBackwards ? Scene::kSwingForwardAndBack : p.scene;
    const vpc::Nanos start = run.StartOf(ended);
    const vpc::Nanos step = run.first_at.at({p.position, p.row});
    EXPECT_GE(start, step);
    EXPECT_LT(start - step, vpc::kSecond / 20);
  }
  // The flight starts at the first row 16 after the lens, the lens shrinks from position 2.
  EXPECT_EQ(run.starts[static_cast<int>(Scene::kDescendCamera)].position, 2);
}

void ExpectHandoverScreen(WatchedRun& run) {
  SCOPED_TRACE("ExpectHandoverScreen");
  vpc::Cpu& cpu = run.cpu;
  cpu.Out8(0x3C4, 0x04);
  EXPECT_NE(cpu.In8(0x3C5) & 0x08, 0);  // still chained
  cpu.Out8(0x3C7, 0);
  int lit = 0;
  for (int i = 0; i < 768; ++i) lit += cpu.In8(0x3C9) != 0;
  EXPECT_EQ(lit, 0) << "DAC components not black";
  // The last finale frame stays in video memory, invisible: terrain below the black sky rows.
  int terrain = 0;
  for (int i = 0; i < 64000; ++i) terrain += cpu.Read8(0xA000, static_cast<std::uint16_t>(i)) != 0;
  EXPECT_GT(terrain, 20000);
}

// The rise brings the terrain colours in from white and the sky's from black: every frame lies
// between the white (or black) and the gradients that follow it, the first one drawn is all
// white and black, and the last falls short of the gradients.
void ExpectRiseColours(WatchedRun& run) {
  SCOPED_TRACE("ExpectRiseColours");
  const std::vector<Dac>& rise = run.frames.palettes(Scene::kRise);
  // The frame after the rise, whether the lens waits for its row or starts at once.
  std::vector<Dac> after = run.frames.palettes(Scene::kLensWait);
  if (after.empty()) after = run.frames.palettes(Scene::kLens);
  ASSERT_GE(rise.size(), 100u);
  ASSERT_FALSE(after.empty());
  const Dac& gradients = after.front();
  EXPECT_EQ(gradients[63], (std::array<std::uint8_t, 3>{50, 40, 16}));
  EXPECT_EQ(gradients[127], (std::array<std::uint8_t, 3>{48, 16, 8}));
  // The first frame still shows the hold's palette; the second the rise at t = 0.
  for (int e = 1; e < 128; ++e) {
    const std::uint8_t v = e < 64 ? 63 : 0;
    EXPECT_EQ(rise[1][e], (std::array<std::uint8_t, 3>{v, v, v})) << "entry " << e;
  }
  bool short_of_gradients = false;
  for (std::size_t f = 1; f < rise.size(); ++f) {
    for (int e = 1; e < 128; ++e) {
      for (int ch = 0; ch < 3; ++ch) {
        if (e < 64) {
          ASSERT_GE(rise[f][e][ch], gradients[e][ch]) << "frame " << f << " entry " << e;
        } else {
          ASSERT_LE(rise[f][e][ch], gradients[e][ch]) << "frame " << f << " entry " << e;
        }
      }
    }
  }
  for (int e = 1; e < 128; ++e) short_of_gradients |= rise.back()[e] != gradients[e];
  EXPECT_TRUE(short_of_gradients) << "the rise's last frame already shows the gradients";
}

// The violet-to-beige colours the terrain morphs to, as the program is given them.
constexpr std::array<std::array<std::uint8_t, 3>, 64> kMorphPalette64 = {{
    {0, 0, 0},    {0, 0, 1},    {1, 1, 2},    {1, 1, 3},
    {2, 2, 5},    {3, 2, 6},    {3, 3, 7},    {4, 4, 9},  // 0..7
    {5, 4, 10},   {6, 5, 12},   {6, 5, 13},   {7, 6, 14},
    {8, 7, 16},   {9, 8, 17},   {10, 8, 19},  {10, 9, 20},  // 8..15
    {11, 10, 21}, {12, 10, 23}, {13, 11, 24}, {13, 12, 26},
    {14, 12, 27}, {15, 13, 29}, {16, 14, 30}, {17, 14, 31},  // 16..23
    {17, 15, 33}, {18, 16, 34}, {19, 16, 36}, {20, 17, 37},
    {20, 18, 38}, {21, 18, 40}, {22, 19, 41}, {23, 20, 43},  // 24..31
    {25, 21, 43}, {28, 22, 44}, {30, 23, 45}, {32, 24, 45},
    {35, 25, 46}, {37, 26, 47}, {39, 28, 48}, {41, 29, 48},  // 32..39
    {43, 30, 49}, {45, 31, 50}, {47, 32, 50}, {49, 34, 51},
    {51, 35, 52}, {53, 36, 52}, {53, 38, 52}, {54, 39, 52},  // 40..47
    {55, 40, 52}, {55, 42, 52}, {56, 43, 52}, {57, 45, 52},
    {57, 46, 52}, {58, 48, 52}, {59, 49, 53}, {60, 51, 54},  // 48..55
    {60, 50, 53}, {60, 50, 51}, {60, 49, 50}, {60, 49, 49},
    {60, 50, 48}, {60, 51, 48}, {60, 52, 47}, {61, 53, 47},  // 56..63
}};

// Entry e of the screen library's gradient from colour c1 at `first` to c2 at `last`: c2 plus
// (c1 - c2)(e - last) / (first - last), truncated toward zero, so toward c2.
std::array<std::uint8_t, 3> GradientEntry(int first, int last, std::array<int, 3> c1,
                                          std::array<int, 3> c2, int e) {
  std::array<std::uint8_t, 3> v{};
  for (int ch = 0; ch < 3; ++ch) {
    v[ch] = static_cast<std::uint8_t>(c2[ch] + (c1[ch] - c2[ch]) * (e - last) / (first - last));
  }
  return v;
}

// The finale's palette states: once the terrain has morphed, and once the glow has.
void ExpectFinalePalettes(WatchedRun& run) {
  SCOPED_TRACE("ExpectFinalePalettes");
  const auto& last = run.frames.last_dac();
  ASSERT_EQ(last.count(Scene::kFadeSkyAndMorphTerrain), 1u);
  // The last frame of the sky fade and terrain morph: the terrain in MorphPalette64, which also
  // stands in 128..191 as the morph's target; the sky black; 192..255 as the lens left them.
  const Dac& morphed = last.at(Scene::kFadeSkyAndMorphTerrain);
  const Dac& found = run.starts[static_cast<int>(Scene::kFadeSkyAndMorphTerrain)].dac;
  for (int e = 0; e < 64; ++e) {
    EXPECT_EQ(morphed[e], kMorphPalette64[e]) << "entry " << e;
    EXPECT_EQ(morphed[64 + e], (std::array<std::uint8_t, 3>{0, 0, 0})) << "entry " << 64 + e;
    EXPECT_EQ(morphed[128 + e], kMorphPalette64[e]) << "entry " << 128 + e;
    EXPECT_EQ(morphed[192 + e], found[192 + e]) << "entry " << 192 + e;
  }
  // Once the glow morph is done: the terrain shades 0..23 from black up to (63, 63, 56) and
  // 24..63 back to black, the cross colours 64..127 from black to (24, 24, 63), and both ramps
  // also in 128..255 as the morph's targets.
  const Dac& glow = run.starts[static_cast<int>(Scene::kGrowMarkedCross)].dac;
  for (int e = 0; e < 128; ++e) {
    std::array<std::uint8_t, 3> ramp;
    if (e < 24) {
      ramp = GradientEntry(128, 151, {0, 0, 0}, {63, 63, 56}, 128 + e);
    } else if (e < 64) {
      ramp = GradientEntry(152, 191, {63, 63, 56}, {0, 0, 0}, 128 + e);
    } else {
      ramp = GradientEntry(192, 255, {0, 0, 0}, {24, 24, 63}, 128 + e);
    }
    EXPECT_EQ(glow[e], ramp) << "entry " << e;
    EXPECT_EQ(glow[128 + e], ramp) << "entry " << 128 + e;
  }
  // The worked ends of the ramps.
  EXPECT_EQ(glow[23], (std::array<std::uint8_t, 3>{63, 63, 56}));
  EXPECT_EQ(glow[24], (std::array<std::uint8_t, 3>{63, 63, 56}));
  EXPECT_EQ(glow[1], (std::array<std::uint8_t, 3>{3, 3, 3}));
  EXPECT_EQ(glow[63], (std::array<std::uint8_t, 3>{0, 0, 0}));
  EXPECT_EQ(glow[127], (std::array<std::uint8_t, 3>{24, 24, 63}));
}

void WriteScenePictures(WatchedRun& run) {
  SCOPED_TRACE("WriteScenePictures");
  const std::filesystem::path folder = LANDSCAPE_SCENE_FOLDER;
  std::filesystem::create_directories(folder);
  for (const auto& [scene, frame] : run.frames.last()) {
    const std::filesystem::path path = folder / (std::string(SceneName(scene)) + ".png");
    EXPECT_TRUE(host::WritePng(path, frame.width, frame.height, frame.pixels.data())) << path;
  }
  std::printf("scene pictures in %s\n", folder.c_str());
  EXPECT_GE(run.frames.last().size(), 20u);
}

TEST(LandscapeRun, RunsFromTheGreetingsScreenToItsExitOnItsMusicPoints) {
  vpc::MachineConfig config;
  config.dos_folder = SHOW_DATA_FOLDER;
  config.time_limit = 400 * vpc::kSecond;  // a safety net: the program takes under three minutes
  WatchedRun run(config);
  run.Go();
  ExpectCleanExit(run);
  ExpectScenesInOrder(run);
  ExpectMusicPoints(run);
  ExpectHandoverScreen(run);
  ExpectRiseColours(run);
  ExpectFinalePalettes(run);
  WriteScenePictures(run);
}

}  // namespace
