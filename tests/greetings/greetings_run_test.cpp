// The whole greetings program from boot on the virtual PC: its scenes in order at their music
// points, the cube's render states on their positions, the blocks given back, and the white
// screen it leaves for the next program. A picture of the last frame of every scene goes to
// GREETINGS_SCENE_FOLDER.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "assets/greetings/greetings_assets.h"
#include "host/png.h"
#include "parts/greetings/greetings_part.h"
#include "platform/cpu.h"
#include "platform/machine.h"
#include "platform/sinks.h"
#include "platform/vga/vga.h"
#include "screen/screen_library.h"
#include "support/lambda_program.h"
#ifdef GREETINGS_AFTER_TUNNEL
#include "parts/tunnel/tunnel_program.h"
#include "platform/keyboard.h"
#endif

namespace {

using greetings::Scene;

constexpr std::uint8_t kEscape = 0x01;

const char* const kSceneNames[greetings::kSceneCount] = {"00-start-up",
                                                         "01-twister-fade-in",
                                                         "02-scroller",
                                                         "03-twister-fade-out",
                                                         "04-plasma",
                                                         "05-cube-set-up",
                                                         "06-cube-backdrop",
                                                         "07-cube-flat",
                                                         "08-cube-depth",
                                                         "09-cube-gouraud",
                                                         "10-cube-textured",
                                                         "11-cube-plasma",
                                                         "12-cube-additive-textured",
                                                         "13-cube-additive-gouraud",
                                                         "14-cube-burning",
                                                         "15-cube-fading",
                                                         "16-cube-ending",
                                                         "17-done"};

struct SceneStart {
  Scene scene;
  vpc::Nanos time;
};

// Keeps two frames of each scene: the first shown 1.5 s into it and the first 8 s into it (or
// its last, if it is shorter).
// Also keeps the DAC as the first and the last frame of every scene showed it, the border colour
// and CRTC 14h of each scene's first frame, the cube's face bytes as the textured state began,
// the cube's trails on its pages and the brightest line colour of the ending.
class SceneFrames : public vpc::DisplaySink {
 public:
  using Dac = std::array<std::array<std::uint8_t, 3>, 256>;
  SceneFrames(vpc::Machine& machine, const greetings::GreetingsProgram& program)
      : machine_(machine), program_(program) {}
  void Present(const vpc::VideoFrame& frame) override {
    const Scene scene = program_.scene();
    const vpc::VgaState& vga = machine_.vga().state();
    Dac dac;
    for (int i = 0; i < 256; ++i) dac[i] = vga.dac.Entry(i);
    if (scene != current_) {
      current_ = scene;
      scene_start_ = frame.time;
      first_dac_[scene] = dac;
      first_border_[scene] = vga.ac.reg[0x11];
      first_crtc14_[scene] = vga.crtc.reg[0x14];
      if (scene == Scene::kCubeTextured) face_bytes_ = program_.vectors().object().face_bytes;
    }
    last_dac_[scene] = dac;
    if (scene >= Scene::kCubeFlat && scene <= Scene::kCubePlasmaTextured &&
        ++paged_frames_ % 4 == 0) {
      CountTrails(vga);
    }
    if (scene == Scene::kCubeEnding) {
      // The work-buffer window, chained: byte A in plane A mod 4 at location A with its low bits
      // clear.
      for (int y = 25; y < 25 + 132; ++y) {
        for (int x = 118; x < 118 + 144; ++x) {
          const int a = 320 * y + x;
          const int v = vga.memory.PlaneByte(a & 3, static_cast<std::uint16_t>(a & 0xFFFC));
          if (v != 255) ending_brightest_ = std::max(ending_brightest_, v);  // 255: background
        }
      }
    }
    const vpc::Nanos age = frame.time - scene_start_;
    if (early_kept_.count(scene) == 0) early_[scene] = frame;
    if (age >= 3 * vpc::kSecond / 2) early_kept_.insert(scene);
    if (age >= 3 * vpc::kSecond / 2 && late_kept_.count(scene) == 0) late_[scene] = frame;
    if (age >= 8 * vpc::kSecond) late_kept_.insert(scene);
  }
  const std::map<Scene, vpc::VideoFrame>& early() const { return early_; }
  const std::map<Scene, vpc::VideoFrame>& late() const { return late_; }
  const std::map<Scene, Dac>& first_dac() const { return first_dac_; }
  const std::map<Scene, Dac>& last_dac() const { return last_dac_; }
  const std::map<Scene, std::uint8_t>& first_border() const { return first_border_; }
  const std::map<Scene, std::uint8_t>& first_crtc14() const { return first_crtc14_; }
  const std::array<std::uint8_t, 6>& face_bytes() const { return face_bytes_; }
  int trail_pixels() const { return trail_pixels_; }
  int trail_frames() const { return trail_frames_; }
  int ending_brightest() const { return ending_brightest_; }

 private:
  // The page on show in states 1..5: every pixel of the cube's area that is not the background
  // must lie near the cube as it stands now (its eight corners' box, a few pixels wider for the
  // tick it may have turned since), or older pictures of it are left as trails.
  void CountTrails(const vpc::VgaState& vga) {
    constexpr int kMargin = 4;
    const int start = vga.crtc.reg[0x0C] << 8 | vga.crtc.reg[0x0D];
    const engine::ObjectRecord& cube = program_.vectors().object();
    int min_x = 320, max_x = -1, min_y = 200, max_y = -1;
    for (int v = 0; v < cube.vertex_count; ++v) {
      min_x = std::min<int>(min_x, cube.projected[v].sx);
      max_x = std::max<int>(max_x, cube.projected[v].sx);
      min_y = std::min<int>(min_y, cube.projected[v].sy);
      max_y = std::max<int>(max_y, cube.projected[v].sy);
    }
    for (int y = 4; y <= 167; ++y) {
      for (int x = 88; x <= 265; ++x) {
        const auto at = static_cast<std::uint16_t>(start + 80 * y + (x >> 2));
        if (vga.memory.PlaneByte(x & 3, at) == 255) continue;
        trail_pixels_ += x < min_x - kMargin || x > max_x + kMargin || y < min_y - kMargin ||
                         y > max_y + kMargin;
      }
    }
    ++trail_frames_;
  }

  vpc::Machine& machine_;
  const greetings::GreetingsProgram& program_;
  std::map<Scene, Dac> first_dac_, last_dac_;
  std::map<Scene, std::uint8_t> first_border_, first_crtc14_;
  std::array<std::uint8_t, 6> face_bytes_{};
  int paged_frames_ = 0, trail_pixels_ = 0, trail_frames_ = 0;
  int ending_brightest_ = 0;
  Scene current_ = Scene::kStartUp;
  vpc::Nanos scene_start_ = 0;
  std::map<Scene, vpc::VideoFrame> early_, late_;
  std::set<Scene> early_kept_, late_kept_;
};

std::uint8_t ReadIndexed(vpc::Cpu& cpu, std::uint16_t port, std::uint8_t index) {
  cpu.Out8(port, index);
  return cpu.In8(static_cast<std::uint16_t>(port + 1));
}

struct WatchedRun {
  explicit WatchedRun(const vpc::MachineConfig& config)
      : machine(config), cpu(machine), program(cpu), frames(machine, program) {}
  void Go() {
    program.SetSceneObserver([this](Scene scene) {
      starts.push_back(SceneStart{scene, machine.Now()});
    });
    program.player().SetTickObserver([this] {
      const std::uint16_t position = program.player().PlayerGetPosition();
      const std::uint16_t row = program.player().current_row();
      if (first_at.count({position, row}) == 0) first_at[{position, row}] = machine.Now();
    });
    RunPredecessor();
    machine.SetDisplaySink(&frames);
    result = machine.Run(program, "greetings", "f o");
  }
  // The screen the greetings program starts from: the tunnel's, ended early by Escape, on the
  // chained 320x200 screen the rotozoom program leaves (here set by the BIOS).
  void RunPredecessor() {
    testing_support::LambdaProgram chained_screen([this] {
      vpc::Registers regs;
      regs.ax = 0x0013;
      cpu.Int(0x10, regs);
    });
    machine.Run(chained_screen, "rotozoom", "f o");
#ifdef GREETINGS_AFTER_TUNNEL
    auto tunnel = MakeTunnelProgram(cpu);
    machine.keyboard().PressAt(machine.Now() + 8 * vpc::kSecond, kEscape);
    machine.Run(*tunnel, "tunnel", "f o");
#else
    // Without the tunnel in the build: its rows four scan lines tall.
    cpu.Out8(0x3D4, 0x09);
    cpu.Out8(0x3D5, 0x43);
#endif
    greetings_start = machine.Now();
  }
  vpc::Nanos StartOf(Scene scene) const {
    for (const SceneStart& start : starts) {
      if (start.scene == scene) return start.time;
    }
    return -1;
  }
  vpc::Nanos RowAt(int position, int row) const {
    const auto it = first_at.find({position, row});
    return it == first_at.end() ? -1 : it->second;
  }
  vpc::Machine machine;
  vpc::Cpu cpu;
  greetings::GreetingsProgram program;
  SceneFrames frames;
  vpc::RunResult result;
  std::vector<SceneStart> starts;
  vpc::Nanos greetings_start = 0;
  std::map<std::pair<int, int>, vpc::Nanos> first_at;  // (position, row) -> first row step
};

double Seconds(vpc::Nanos t) { return static_cast<double>(t) / vpc::kSecond; }

void ExpectCleanExit(WatchedRun& run) {
  SCOPED_TRACE("ExpectCleanExit");
  EXPECT_EQ(run.result.exit_code, 0);
  EXPECT_EQ(run.result.console, "");
  EXPECT_EQ(run.machine.faults().SeriousCount(), 0u);
}

void ExpectScenesInOrder(WatchedRun& run) {
  SCOPED_TRACE("ExpectScenesInOrder");
  ASSERT_EQ(run.starts.size(), static_cast<std::size_t>(greetings::kSceneCount));
  for (std::size_t i = 0; i < run.starts.size(); ++i) {
    EXPECT_EQ(static_cast<int>(run.starts[i].scene), static_cast<int>(i)) << "scene " << i;
  }
  for (const SceneStart& s : run.starts) {
    std::printf("%-26s %8.3f s\n", kSceneNames[static_cast<int>(s.scene)],
                Seconds(s.time - run.greetings_start));
  }
}

// Each scene that a song point starts begins within two frames of that point's row step: a loop
// that reads the song once a frame sees it a frame late at most, unless the player's voice update
// (8 ms after a row step) runs across the short retrace pulse, so that the retrace wait misses it
// and ends one frame later. The cube's paged states wait a page flip, at most two retraces.
void ExpectScenesOnTheirMusicPoints(WatchedRun& run) {
  SCOPED_TRACE("ExpectScenesOnTheirMusicPoints");
  struct Point {
    Scene scene;
    int position, row;
    vpc::Nanos within;
  };
  const vpc::Nanos frame = vpc::kSecond / 70 + vpc::kMillisecond;
  const Point points[] = {
      {Scene::kScroller, 1, 0, 2 * frame},
      {Scene::kTwisterFadeOut, 6, 0, 2 * frame},
      {Scene::kCubeBackdrop, 9, 32, vpc::kMillisecond},
      {Scene::kCubeFlat, 10, 0, vpc::kMillisecond},
      {Scene::kCubeDepthShaded, 11, 0, 2 * frame},
      {Scene::kCubeGouraud, 12, 0, 2 * frame},
      {Scene::kCubeTextured, 13, 0, 2 * frame},
      {Scene::kCubePlasmaTextured, 15, 0, 2 * frame},
      {Scene::kCubeAdditiveTextured, 17, 0, 2 * frame},
      {Scene::kCubeAdditiveGouraud, 19, 0, 2 * frame},
      {Scene::kCubeBurningWireframe, 21, 0, 2 * frame},
      {Scene::kCubeFadingWireframe, 23, 0, 2 * frame},
      {Scene::kCubeEnding, 24, 60, 2 * frame},
  };
  for (const Point& p : points) {
    const vpc::Nanos row_step = run.RowAt(p.position, p.row);
    const vpc::Nanos start = run.StartOf(p.scene);
    ASSERT_GE(row_step, 0) << "row " << p.position << ":" << p.row << " never played";
    EXPECT_GE(start, row_step) << kSceneNames[static_cast<int>(p.scene)];
    EXPECT_LT(start - row_step, p.within) << kSceneNames[static_cast<int>(p.scene)];
  }
  // The waits the song decides, for the notes.
  std::printf(
      "plasma until its fade-out %.2f s; cube set-up waits %.2f s for 9:32, backdrop "
      "stands %.2f s until 10:00\n",
      Seconds(run.RowAt(8, 32) - run.StartOf(Scene::kPlasma)),
      Seconds(run.StartOf(Scene::kCubeBackdrop) - run.StartOf(Scene::kCubeSetUp)),
      Seconds(run.StartOf(Scene::kCubeFlat) - run.StartOf(Scene::kCubeBackdrop)));
  // The ending: 120 ticks at 70 Hz and 24 retraces.
  EXPECT_NEAR(Seconds(run.StartOf(Scene::kDone) - run.StartOf(Scene::kCubeEnding)),
              120 / 70.0 + 24 / 70.086, 3.0 / 70);
}

// Every render state starts with the cube's colours white. The backdrop's colours flash with
// them only in states 6, 8 and 9, where the flash covers all 256 entries.
void ExpectFlashesStartWhite(WatchedRun& run) {
  SCOPED_TRACE("ExpectFlashesStartWhite");
  const auto backdrop = greetings::VectorBackdropData();
  for (int state = 1; state <= 9; ++state) {
    const auto it = run.frames.first_dac().find(greetings::CubeStateScene(state));
    ASSERT_NE(it, run.frames.first_dac().end()) << "state " << state;
    const auto& dac = it->second;
    // The cube's entries: the flat colours, the first texture bank, the odd additive entries,
    // the fire ramp.
    const int first = state <= 3 ? 10 : 1;
    const int last = state <= 3 ? 60 : (state <= 5 ? 46 : 59);
    for (int i = first; i <= last; ++i) {
      for (int c = 0; c < 3; ++c) {
        EXPECT_GE(dac[i][c], 60) << "state " << state << " entry " << i;
      }
    }
    const bool backdrop_flashed = state == 6 || state == 8 || state == 9;
    for (int i = 202; i <= 250; i += 2) {
      for (int c = 0; c < 3; ++c) {
        const int own = backdrop[greetings::kBackdropPixels + 3 * (i - 192) + c];
        if (backdrop_flashed) {
          EXPECT_GE(dac[i][c], 60) << "state " << state << " entry " << i;
        } else {
          EXPECT_EQ(dac[i][c], own) << "state " << state << " entry " << i;
        }
      }
    }
  }
}

// The DAC of a fresh PC in mode 13h after `set`.
SceneFrames::Dac DacAfter(const std::function<void(screen::ScreenLibrary&)>& set) {
  vpc::Machine machine;
  vpc::Cpu cpu(machine);
  screen::ScreenLibrary screen(cpu);
  SceneFrames::Dac dac{};
  testing_support::LambdaProgram program([&] {
    screen.SetVideoMode(0x13);
    set(screen);
    for (int i = 0; i < 256; ++i) {
      screen.GetDacEntry(static_cast<std::uint8_t>(i), dac[i][0], dac[i][1], dac[i][2]);
    }
  });
  machine.Run(program, "palette", "");
  return dac;
}

void ExpectEntries(const SceneFrames::Dac& got, const SceneFrames::Dac& expected, int first,
                   int last, const char* what) {
  for (int i = first; i <= last; ++i) EXPECT_EQ(got[i], expected[i]) << what << ", entry " << i;
}

// Once the fade-in has reached its top the twister's bands show their gradients at full level.
void ExpectTwisterPaletteAtFullLevel(WatchedRun& run) {
  SCOPED_TRACE("ExpectTwisterPaletteAtFullLevel");
  const SceneFrames::Dac expected = DacAfter([](screen::ScreenLibrary& s) {
    s.SetDacEntry(0, 8, 8, 16);
    s.SetDacMirrorGradient(1, 31, 8, 8, 16, 8, 8, 16);
    s.SetDacMirrorGradient(32, 63, 8, 0, 0, 58, 16, 16);
    s.SetDacMirrorGradient(64, 95, 4, 0, 8, 32, 16, 58);
    s.SetDacMirrorGradient(96, 127, 16, 16, 58, 0, 0, 8);
    s.SetDacMirrorGradient(128, 159, 58, 16, 32, 8, 0, 4);
    s.SetDacGradient(240, 250, 63, 48, 16, 0, 0, 0);
  });
  const SceneFrames::Dac& shown = run.frames.last_dac().at(Scene::kTwisterFadeIn);
  ExpectEntries(shown, expected, 0, 159, "twister bands");
  ExpectEntries(shown, expected, 240, 250, "font colours");
}

// The cube's registers, colours and drawing at the points its driver sets them.
void ExpectCubeDriverSettings(WatchedRun& run) {
  SCOPED_TRACE("ExpectCubeDriverSettings");
  const SceneFrames& f = run.frames;
  // States 1 to 3 stop writing once their flash has reached the palette itself.
  const SceneFrames::Dac cube = DacAfter([](screen::ScreenLibrary& s) {
    const int ramps[12][8] = {{0, 15, 0, 0, 0, 30, 40, 40},      {16, 31, 30, 40, 40, 63, 63, 63},
                              {32, 47, 63, 63, 63, 40, 30, 30},  {48, 63, 40, 30, 30, 0, 0, 0},
                              {64, 79, 0, 0, 0, 20, 40, 30},     {80, 95, 20, 40, 30, 10, 50, 30},
                              {96, 111, 10, 50, 30, 20, 63, 60}, {112, 127, 20, 63, 60, 0, 0, 0},
                              {128, 143, 0, 0, 0, 30, 0, 0},     {144, 159, 30, 0, 0, 62, 40, 0},
                              {160, 175, 62, 40, 0, 63, 63, 63}, {176, 191, 63, 63, 63, 0, 0, 0}};
    for (const auto& r : ramps) {
      const auto b = [&r](int i) { return static_cast<std::uint8_t>(r[i]); };
      s.SetDacGradient(b(0), b(1), b(2), b(3), b(4), b(5), b(6), b(7));
    }
    s.SetDacEntry(0, 0, 0, 0);
    s.SetDacGradient(1, 140, 8, 8, 63, 0, 0, 0);
  });
  for (const Scene scene : {Scene::kCubeFlat, Scene::kCubeDepthShaded, Scene::kCubeGouraud}) {
    ExpectEntries(f.last_dac().at(scene), cube, 0, 191, kSceneNames[static_cast<int>(scene)]);
  }
  EXPECT_EQ(f.face_bytes(), (std::array<std::uint8_t, 6>{0, 64, 0, 64, 128, 128}));
  // Nothing of the cube's last positions is left on the page it is drawn in.
  EXPECT_GT(f.trail_frames(), 100);
  EXPECT_EQ(f.trail_pixels(), 0);
  // Border 254 from the set-up and the burning wireframe, 61 for the fading one.
  EXPECT_EQ(f.first_border().at(Scene::kCubeBackdrop), 254);
  EXPECT_EQ(f.first_border().at(Scene::kCubeBurningWireframe), 254);
  EXPECT_EQ(f.first_border().at(Scene::kCubeFadingWireframe), 61);
  // Doubleword addressing off for the pages, on again in the chained mode.
  EXPECT_EQ(f.first_crtc14().at(Scene::kCubeFlat), 0x00);
  EXPECT_EQ(f.first_crtc14().at(Scene::kCubeAdditiveTextured), 0x40);
  // The ending's lines start at colour 60, the countdown of 120 halved.
  EXPECT_GT(f.ending_brightest(), 0);
  EXPECT_LE(f.ending_brightest(), 60);
}

void ExpectHandoverScreen(WatchedRun& run) {
  SCOPED_TRACE("ExpectHandoverScreen");
  vpc::Cpu& cpu = run.cpu;
  EXPECT_NE(ReadIndexed(cpu, 0x3C4, 0x04) & 0x08, 0);  // chain 4 on
  EXPECT_EQ(ReadIndexed(cpu, 0x3D4, 0x09), 0x41);
  EXPECT_EQ(ReadIndexed(cpu, 0x3D4, 0x0C), 0x00);
  EXPECT_EQ(ReadIndexed(cpu, 0x3D4, 0x0D), 0x00);
  cpu.In8(0x3DA);
  cpu.Out8(0x3C0, 0x31);
  EXPECT_EQ(cpu.In8(0x3C1), 0);  // border black
  cpu.Out8(0x3C7, 0);
  EXPECT_EQ(cpu.In8(0x3C9) | cpu.In8(0x3C9) | cpu.In8(0x3C9), 0);
  cpu.Out8(0x3C7, 255);
  EXPECT_EQ(cpu.In8(0x3C9) & cpu.In8(0x3C9) & cpu.In8(0x3C9), 63);
  int not_white = 0;
  for (int p = 0; p < 64000; ++p)
    not_white += cpu.Read8(0xA000, static_cast<std::uint16_t>(p)) != 255;
  EXPECT_EQ(not_white, 0);
  // The PC timer is back at its 18.2 Hz rate.
  EXPECT_EQ(run.machine.pit().divisor(), 65536u);
}

void WriteScenePictures(WatchedRun& run) {
  SCOPED_TRACE("WriteScenePictures");
  const std::filesystem::path folder = GREETINGS_SCENE_FOLDER;
  std::filesystem::create_directories(folder);
  const auto write = [&folder](const std::map<Scene, vpc::VideoFrame>& frames, const char* suffix) {
    for (const auto& [scene, frame] : frames) {
      const std::filesystem::path path =
          folder / (std::string(kSceneNames[static_cast<int>(scene)]) + suffix + ".png");
      EXPECT_TRUE(host::WritePng(path, frame.width, frame.height, frame.pixels.data())) << path;
    }
  };
  write(run.frames.early(), "");
  write(run.frames.late(), "-later");
  std::printf("scene pictures in %s\n", folder.c_str());
  EXPECT_GE(run.frames.early().size(), 15u);
}

// One run serves every check: a whole run is the costly part, above all under the sanitizers.
TEST(GreetingsRun, RunsFromBootToItsExitOnItsMusicPoints) {
  vpc::MachineConfig config;
  config.dos_folder = SHOW_DATA_FOLDER;
  config.time_limit = 400 * vpc::kSecond;  // a safety net: the program takes about 195 s
  WatchedRun run(config);
  run.Go();
  ExpectCleanExit(run);
  ExpectScenesInOrder(run);
  ExpectScenesOnTheirMusicPoints(run);
  ExpectFlashesStartWhite(run);
  ExpectTwisterPaletteAtFullLevel(run);
  ExpectCubeDriverSettings(run);
  ExpectHandoverScreen(run);
  WriteScenePictures(run);
}

}  // namespace
