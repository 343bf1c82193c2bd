// The credits program from boot on the virtual PC, after the screen the landscape leaves: its
// scenes in order and their lengths, the third argument's rule, the music fade, and the screen it
// leaves. Pictures of the run go to CREDITS_SCENE_FOLDER.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "credits_assets.h"
#include "host/png.h"
#include "parts/credits/credits_part.h"
#include "platform/cpu.h"
#include "platform/machine.h"
#include "platform/sinks.h"
#include "platform/vga/vga.h"
#include "screen/screen_library.h"
#include "support/lambda_program.h"

namespace {

using credits::Scene;

constexpr double kTickHz = 1193180.0 / 17045;  // the installed timer
constexpr int kScenes = 7;

const char* SceneName(Scene scene) {
  static const char* const kNames[kScenes] = {"start-up",     "fade-in",    "running", "fade-out",
                                              "end-scroller", "music-fade", "done"};
  return kNames[static_cast<int>(scene)];
}

std::uint8_t ReadIndexed(vpc::Cpu& cpu, std::uint16_t port, std::uint8_t index) {
  cpu.Out8(port, index);
  return cpu.In8(static_cast<std::uint16_t>(port + 1));
}

int CountLines(std::span<const std::uint8_t> text) {
  int lines = 0;
  for (std::uint8_t b : text) lines += b == 0x0D;
  return lines;
}

struct SceneStart {
  Scene scene;
  vpc::Nanos time;
};
struct Volume {
  vpc::Nanos time;
  std::uint16_t volume;
};
struct Picture {
  std::string name;
  vpc::VideoFrame frame;
};

// Every frame's time and scene; pixels only for every 500th frame and the first after a scene
// starts, so that a whole run stays cheap.
class RunFrames : public vpc::DisplaySink {
 public:
  RunFrames(vpc::Machine& machine, const credits::CreditsProgram& program)
      : machine_(machine), program_(program) {}
  bool WantsPixels() const override { return false; }
  void Present(const vpc::VideoFrame& frame) override {
    shown.push_back({frame.time, program_.scene(), frame.refresh_hz, frame.active_height});
    const Scene scene = program_.scene();
    if (scene == Scene::kCreditsFadeIn || scene == Scene::kCreditsRunning ||
        scene == Scene::kCreditsFadeOut) {
      motions.push_back(program_.motion());
    }
    if (!frame.pixels.empty() && program_running) {
      char name[64];
      std::snprintf(name, sizeof name, "%06.2fs-%s", static_cast<double>(frame.time) / vpc::kSecond,
                    SceneName(program_.scene()));
      pictures.push_back({name, frame});
      if (program_.scene() == Scene::kStartUp || program_.scene() == Scene::kCreditsFadeIn) {
        for (std::uint32_t p : frame.pixels) early_lit += (p & 0xFFFFFF) != 0;
      }
    }
    machine_.vga().SetWantsPixels(want_next || (frame.number + 1) % 500 == 0);
    want_next = false;
  }
  struct Shown {
    vpc::Nanos time;
    Scene scene;
    double hz;
    int lines;
  };
  std::vector<Shown> shown;
  std::vector<Picture> pictures;
  std::vector<credits::CreditsProgram::Motion> motions;  // each frame of the credits loop
  bool want_next = false;
  bool program_running = false;
  std::size_t early_lit = 0;  // lit pixels seen before the fade-in has shown anything

 private:
  vpc::Machine& machine_;
  const credits::CreditsProgram& program_;
};

// A run of the credits after a stand-in for the landscape's last screen: chained 320 x 200,
// every pixel the white colour 255, every DAC entry black.
struct WatchedRun {
  WatchedRun() : machine(Config()), cpu(machine), program(cpu), frames(machine, program) {}
  static vpc::MachineConfig Config() {
    vpc::MachineConfig config;
    config.dos_folder = SHOW_DATA_FOLDER;
    config.time_limit = 400 * vpc::kSecond;  // a safety net: a whole run takes about 190 s
    return config;
  }
  void Go(const std::string& arguments, bool escape_in_scroller) {
    testing_support::LambdaProgram landscape([this] {
      vpc::Registers regs;
      regs.ax = 0x0013;
      cpu.Int(0x10, regs);
      cpu.Fill(0xA000, 0, 255, 64000);
      cpu.Out8(0x3C8, 0);
      for (int i = 0; i < 768; ++i) cpu.Out8(0x3C9, 0);
    });
    machine.Run(landscape, "landscape", "f o");
    program.SetSceneObserver([this, escape_in_scroller](Scene scene) {
      starts.push_back({scene, machine.Now()});
      frames.want_next = true;
      if (scene == Scene::kCreditsRunning) {
        for (int i = 0; i < 256; ++i) running_dac[i] = machine.vga().state().dac.Entry(i);
        running_buffer = program.palette_buffer();  // the end scroller reuses its first 16
      }
      if (scene == Scene::kEndScroller && escape_in_scroller) {
        machine.keyboard().PressAt(machine.Now() + vpc::kSecond, credits::kEscapeMakeCode);
      }
    });
    program.player().SetTickObserver([this] {
      const std::uint16_t v = program.player().music_volume();
      if (volumes.empty() || volumes.back().volume != v) volumes.push_back({machine.Now(), v});
    });
    machine.SetDisplaySink(&frames);
    frames.program_running = true;
    result = machine.Run(program, "credits", arguments);
  }
  vpc::Nanos StartOf(Scene scene) const {
    for (const SceneStart& s : starts)
      if (s.scene == scene) return s.time;
    return -1;
  }
  double Seconds(Scene from, Scene to) const {
    return static_cast<double>(StartOf(to) - StartOf(from)) / vpc::kSecond;
  }
  // Retraces shown between two scene starts.
  int FramesBetween(Scene from, Scene to) const {
    int n = 0;
    for (const auto& f : frames.shown) n += f.time > StartOf(from) && f.time <= StartOf(to);
    return n;
  }
  std::vector<Scene> SceneOrder() const {
    std::vector<Scene> order;
    for (const SceneStart& s : starts) order.push_back(s.scene);
    return order;
  }

  vpc::Machine machine;
  vpc::Cpu cpu;
  credits::CreditsProgram program;
  RunFrames frames;
  vpc::RunResult result;
  std::vector<SceneStart> starts;
  std::vector<Volume> volumes;
  std::array<std::array<std::uint8_t, 3>, 256> running_dac{};  // the DAC when the text starts
  screen::PaletteBuffer running_buffer{};
};

void ExpectCleanExit(WatchedRun& run) {
  SCOPED_TRACE("ExpectCleanExit");
  EXPECT_EQ(run.result.exit_code, 0);
  EXPECT_EQ(run.result.console, "");
  EXPECT_EQ(run.machine.faults().SeriousCount(), 0u);
  EXPECT_EQ(run.program.scene(), Scene::kDone);
}

// The fade-in: 127 ticks. The writer's first call is on tick 1 and every third after, 20 a line
// after 20 blank ones, and the call after the last line finds the marker. The fade-out: 128
// ticks. The loop takes its ticks once a frame, so each edge may fall a frame late.
void ExpectCreditsTiming(WatchedRun& run) {
  SCOPED_TRACE("ExpectCreditsTiming");
  const int lines = CountLines(credits::StoredOverlayText());
  const int marker_call = 20 + 20 * lines;
  const double marker_tick = 1 + 3.0 * (marker_call - 1);
  const double frame = 1 / 70.0;
  EXPECT_NEAR(run.Seconds(Scene::kCreditsFadeIn, Scene::kCreditsRunning), 127 / kTickHz, 2 * frame);
  EXPECT_NEAR(run.Seconds(Scene::kCreditsFadeIn, Scene::kCreditsFadeOut), marker_tick / kTickHz,
              2 * frame);
  const Scene after = run.program.skip_end_scroller() ? Scene::kMusicFade : Scene::kEndScroller;
  EXPECT_NEAR(run.Seconds(Scene::kCreditsFadeOut, after), 128 / kTickHz, 2 * frame);
  std::printf("credits: %d lines, %.2f s to the marker\n", lines, marker_tick / kTickHz);
}

// Volumes 64, 63, ..., 0, one step every 8 retraces, then the player stops 8 retraces later.
void ExpectMusicFade(WatchedRun& run) {
  SCOPED_TRACE("ExpectMusicFade");
  const vpc::Nanos fade = run.StartOf(Scene::kMusicFade);
  std::vector<Volume> during;
  for (const Volume& v : run.volumes)
    if (v.time >= fade) during.push_back(v);
  ASSERT_EQ(during.size(), 64u);  // 63 .. 0 (64 was already the volume)
  for (std::size_t i = 0; i < during.size(); ++i) {
    EXPECT_EQ(during[i].volume, 63 - i);
  }
  // The player sees a new volume at its next tick, so each step shows up to a tick late; a
  // retrace hidden under the music's interrupt (two are allowed below) makes every later step
  // one frame later still.
  const double step = 8 / run.frames.shown.back().hz;
  const double tick = 0.03;
  const double hidden = 2 / run.frames.shown.back().hz;
  for (std::size_t i = 0; i < during.size(); ++i) {
    const double at = static_cast<double>(during[i].time - fade) / vpc::kSecond;
    EXPECT_GE(at, static_cast<double>(i + 1) * step - 0.002) << "volume " << during[i].volume;
    EXPECT_LE(at, static_cast<double>(i + 1) * step + tick + hidden)
        << "volume " << during[i].volume;
  }
  // The last retrace of the fade may be the one the scroller's loop was already inside, and a
  // retrace may pass hidden under the music's interrupt (see the end scroller's count).
  EXPECT_NEAR(run.FramesBetween(Scene::kMusicFade, Scene::kDone), 65 * 8, 2);
}

// The frame whose tick takes the level to 128 writes no palette, so the text rolls over the
// palette of level 127: every non-zero component one below PaletteBuffer's.
void ExpectRunningPaletteAtLevel127(WatchedRun& run) {
  SCOPED_TRACE("ExpectRunningPaletteAtLevel127");
  const screen::PaletteBuffer& buffer = run.running_buffer;
  int lowered = 0;
  for (int i = 0; i < 256; ++i) {
    for (int c = 0; c < 3; ++c) {
      const int full = buffer[i][c];
      ASSERT_EQ(run.running_dac[i][c], full == 0 ? 0 : full - 1) << "entry " << i << "." << c;
      lowered += full != 0;
    }
  }
  EXPECT_GT(lowered, 600);
  // PaletteBuffer is the credits palette as written: black, blue at 32, black at 64 and 127.
  EXPECT_EQ(buffer[0].blue, 0);
  EXPECT_EQ(buffer[32].blue, 30);
  EXPECT_EQ(buffer[95].red, 30);
  EXPECT_EQ(buffer[160].green, 63);
}

// The whole credits palette, as the same gradients give it on a fresh PC.
void ExpectCreditsPalette(WatchedRun& run) {
  SCOPED_TRACE("ExpectCreditsPalette");
  vpc::Machine machine;
  vpc::Cpu cpu(machine);
  screen::PaletteBuffer expected{};
  testing_support::LambdaProgram gradients([&] {
    screen::ScreenLibrary screen(cpu);
    screen.SetDacMirrorGradient(0, 64, 0, 0, 0, 0, 0, 30);
    screen.SetDacMirrorGradient(64, 127, 0, 0, 0, 30, 30, 30);
    screen.SetDacGradient(128, 160, 20, 20, 40, 63, 63, 63);
    screen.SetDacGradient(160, 192, 63, 63, 63, 40, 40, 40);
    screen.SetDacGradient(192, 224, 40, 40, 40, 63, 63, 63);
    screen.SetDacGradient(224, 255, 63, 63, 63, 20, 20, 40);
    for (int i = 0; i < 256; ++i) {
      screen.GetDacEntry(i, expected[i].red, expected[i].green, expected[i].blue);
    }
  });
  machine.Run(gradients, "gradients", "");
  for (int i = 0; i < 256; ++i) {
    for (int c = 0; c < 3; ++c) {
      ASSERT_EQ(run.running_buffer[i][c], expected[i][c]) << "entry " << i << "." << c;
    }
  }
  // The ramp of the texels under a glyph ends back at the blue-grey it started from.
  EXPECT_EQ(run.running_buffer[224].red, 63);
  EXPECT_EQ(run.running_buffer[255].blue, 40);
}

// Each tick turns the zoomer one step, moves its centre by 40h and 28h and its wave by 4; the
// frames see those steps in whole ticks.
void ExpectZoomerMotionPerTick(WatchedRun& run) {
  SCOPED_TRACE("ExpectZoomerMotionPerTick");
  const auto& m = run.frames.motions;
  ASSERT_GT(m.size(), 1000u);
  EXPECT_EQ(m.front().u, 0x8000);
  EXPECT_EQ(m.front().v, 0x8000);
  std::uint32_t ticks = 0;
  for (std::size_t i = 1; i < m.size(); ++i) {
    const auto n = static_cast<std::uint16_t>(m[i].angle - m[i - 1].angle);
    ASSERT_LE(n, 3) << "frame " << i;
    ASSERT_EQ(static_cast<std::uint16_t>(m[i].u - m[i - 1].u), 0x40 * n) << "frame " << i;
    ASSERT_EQ(static_cast<std::uint16_t>(m[i].v - m[i - 1].v), 0x28 * n) << "frame " << i;
    ASSERT_EQ(static_cast<std::uint16_t>(m[i].phase - m[i - 1].phase), 4 * n) << "frame " << i;
    ticks += n;
  }
  // One step a tick: as many steps as the 70 Hz timer ticked over the loop.
  const double seconds = run.Seconds(Scene::kCreditsFadeIn, run.program.skip_end_scroller()
                                                                ? Scene::kMusicFade
                                                                : Scene::kEndScroller);
  EXPECT_NEAR(ticks, seconds * kTickHz, 3);
}

void ExpectNothingSeenBeforeTheFade(WatchedRun& run) {
  SCOPED_TRACE("ExpectNothingSeenBeforeTheFade");
  EXPECT_EQ(run.frames.early_lit, 0u);
}

void WritePictures(WatchedRun& run, const std::string& subfolder) {
  const std::filesystem::path folder = std::filesystem::path(CREDITS_SCENE_FOLDER) / subfolder;
  std::filesystem::remove_all(folder);  // only this run's pictures
  std::filesystem::create_directories(folder);
  for (const Picture& p : run.frames.pictures) {
    const std::filesystem::path path = folder / (p.name + ".png");
    EXPECT_TRUE(host::WritePng(path, p.frame.width, p.frame.height, p.frame.pixels.data())) << path;
  }
  std::printf("pictures in %s\n", folder.c_str());
}

// With the end scroller: the scroll over every line and the lead-in, the hold and the fade; the
// program leaves the 640 x 400 mode with its 16 colours black.
TEST(CreditsRun, RunsFromBootThroughTheEndScrollerToTheMusicFade) {
  WatchedRun run;
  run.Go("f o 2", false);
  ExpectCleanExit(run);
  EXPECT_EQ(run.SceneOrder(),
            (std::vector<Scene>{Scene::kStartUp, Scene::kCreditsFadeIn, Scene::kCreditsRunning,
                                Scene::kCreditsFadeOut, Scene::kEndScroller, Scene::kMusicFade,
                                Scene::kDone}));
  ExpectCreditsTiming(run);
  ExpectNothingSeenBeforeTheFade(run);
  ExpectRunningPaletteAtLevel127(run);
  ExpectCreditsPalette(run);
  ExpectZoomerMotionPerTick(run);
  const int lines = CountLines(credits::StoredScrollerText());
  // Its loop counts retraces, and the display counts a few more: the 400-line mode's retrace
  // pulse lasts two lines (64 microseconds), and now and then the music's interrupt handler runs
  // across a whole pulse, so the loop sees the next one. About one in a thousand here.
  const int frames = run.FramesBetween(Scene::kEndScroller, Scene::kMusicFade);
  const int expected = 42 * (lines + 1) + 382;
  std::printf("end scroller: %d retraces shown, %d counted by its loop\n", frames, expected);
  EXPECT_GE(frames, expected - 1);
  EXPECT_LE(frames, expected + expected / 500);
  ExpectMusicFade(run);
  std::printf("whole run: %.1f s of show time\n",
              static_cast<double>(run.machine.Now()) / vpc::kSecond);

  vpc::Cpu& cpu = run.cpu;
  EXPECT_EQ(run.frames.shown.back().lines, 400);
  EXPECT_EQ(ReadIndexed(cpu, 0x3C4, 0x04), 0x06);
  EXPECT_EQ(cpu.In8(0x3CC), 0x63);
  for (const auto& [index, value] : credits::Crtc400Table) {
    EXPECT_EQ(ReadIndexed(cpu, 0x3D4, index), value) << "CRTC " << int(index);
  }
  for (std::uint8_t entry : credits::EgaColorMap) {
    cpu.Out8(0x3C7, entry);
    for (int c = 0; c < 3; ++c) EXPECT_EQ(cpu.In8(0x3C9), 0) << "DAC entry " << int(entry);
  }
  WritePictures(run, "with-scroller");
}

// Exactly "1" skips the scroller: the music fade follows the credits, and the chained 320 x 200
// screen stays with the last zoomer frame (texels only, no text) under a black DAC.
TEST(CreditsRun, ThirdArgumentOneSkipsTheEndScroller) {
  WatchedRun run;
  run.Go("f o 1", false);
  ExpectCleanExit(run);
  EXPECT_EQ(run.SceneOrder(),
            (std::vector<Scene>{Scene::kStartUp, Scene::kCreditsFadeIn, Scene::kCreditsRunning,
                                Scene::kCreditsFadeOut, Scene::kMusicFade, Scene::kDone}));
  ExpectCreditsTiming(run);
  ExpectMusicFade(run);

  vpc::Cpu& cpu = run.cpu;
  EXPECT_NE(ReadIndexed(cpu, 0x3C4, 0x04) & 0x08, 0);  // chain 4
  EXPECT_EQ(ReadIndexed(cpu, 0x3D4, 0x09), 0x41);
  EXPECT_EQ(run.frames.shown.back().lines, 400);
  cpu.Out8(0x3C7, 0);
  for (int i = 0; i < 768; ++i) ASSERT_EQ(cpu.In8(0x3C9), 0) << "DAC byte " << i;
  std::vector<int> histogram(256, 0);
  for (std::uint16_t i = 0; i < 64000; ++i) ++histogram[cpu.Read8(0xA000, i)];
  int used = 0, upper = 0;
  for (int v = 0; v < 256; ++v) used += histogram[v] != 0, upper += v >= 128 ? histogram[v] : 0;
  EXPECT_EQ(upper, 0);
  EXPECT_GT(used, 40);  // a picture of the texture, not a cleared screen
  WritePictures(run, "skipped");
}

// Only the whole string "1" counts; each of these reaches the scroller (Escape then ends it).
TEST(CreditsRun, OtherThirdArgumentsKeepTheEndScroller) {
  for (const char* argument : {"10", "01"}) {
    WatchedRun run;
    run.Go(std::string("f o ") + argument, true);
    ExpectCleanExit(run);
    ASSERT_NE(run.StartOf(Scene::kEndScroller), -1) << argument;
    // Escape a second in: the fade's 128 frames follow at once.
    const double scroller = run.Seconds(Scene::kEndScroller, Scene::kMusicFade);
    EXPECT_NEAR(scroller, 1.0 + 128 / 70.09, 0.05) << argument;
  }
}

}  // namespace
