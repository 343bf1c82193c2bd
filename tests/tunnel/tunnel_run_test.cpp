// The whole tunnel from boot on the virtual PC, after a stand-in for the rotozoom's screen: its
// scenes in order on the music points it waits for, the flight's schedules against the song,
// and the screen it leaves. A second, shorter run ends on Escape. A picture of the last frame
// of every scene, and of a few moments of the flight, goes to TUNNEL_SCENE_FOLDER.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "assets/tunnel/tunnel_assets.h"
#include "host/png.h"
#include "parts/tunnel/tunnel_part.h"
#include "platform/cpu.h"
#include "platform/machine.h"
#include "platform/sinks.h"
#include "screen/screen_library.h"
#include "support/lambda_program.h"

namespace {

using tunnel::Scene;

const char* SceneName(Scene scene) {
  static const char* const kNames[] = {"00-start-up", "01-music-wait", "02-flight", "03-fade-out",
                                       "04-done"};
  return kNames[static_cast<int>(scene)];
}

std::uint8_t ReadIndexed(vpc::Cpu& cpu, std::uint16_t port, std::uint8_t index) {
  cpu.Out8(port, index);
  return cpu.In8(static_cast<std::uint16_t>(port + 1));
}

std::vector<std::uint8_t> ReadDac(vpc::Cpu& cpu) {
  std::vector<std::uint8_t> dac(768);
  cpu.Out8(0x3C7, 0);
  for (std::uint8_t& v : dac) v = cpu.In8(0x3C9);
  return dac;
}

// The screen the rotozoom leaves, as far as the tunnel cares: chained 320x200 with CRTC 09h at
// 41h, a picture over all 256 colours and a palette whose colours 80..111 stand out in red.
void ShowStandInPicture(vpc::Cpu& cpu) {
  screen::ScreenLibrary screen(cpu);
  screen.SetVideoMode(0x13);
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      cpu.Write8(0xA000, static_cast<std::uint16_t>(320 * y + x),
                 static_cast<std::uint8_t>((x + 2 * y) & 255));
    }
  }
  for (int i = 0; i < 256; ++i) {
    const bool last_faded = i >= 80 && i <= 111;
    screen.SetDacEntry(static_cast<std::uint8_t>(i), last_faded ? 63 : i / 4, 0,
                       last_faded ? 0 : 63 - i / 4);
  }
}

// Keeps the last frame of each scene, and the frames at chosen times of the flight.
class SceneFrames : public vpc::DisplaySink {
 public:
  SceneFrames(const tunnel::TunnelProgram& program, std::vector<vpc::Nanos> shots)
      : program_(program), shots_(std::move(shots)) {}
  void Present(const vpc::VideoFrame& frame) override {
    if (!running_) return;
    last_[program_.scene()] = frame;
    if (next_shot_ < shots_.size() && frame.time >= shots_[next_shot_]) {
      shot_frames_.push_back(frame);
      ++next_shot_;
    }
  }
  void set_running(bool running) { running_ = running; }
  const std::map<Scene, vpc::VideoFrame>& last() const { return last_; }
  const std::vector<vpc::VideoFrame>& shots() const { return shot_frames_; }

 private:
  const tunnel::TunnelProgram& program_;
  std::vector<vpc::Nanos> shots_;
  std::size_t next_shot_ = 0;
  bool running_ = false;
  std::map<Scene, vpc::VideoFrame> last_;
  std::vector<vpc::VideoFrame> shot_frames_;
};

struct SceneStart {
  Scene scene;
  vpc::Nanos time;
};

// One run of the tunnel, watched: scene starts, the first step of every row with the effect's
// state at that moment, every frame.
struct WatchedRun {
  explicit WatchedRun(vpc::Nanos limit, std::vector<vpc::Nanos> shots = {})
      : machine(Config(limit)), cpu(machine), program(cpu), frames(program, std::move(shots)) {}
  static vpc::MachineConfig Config(vpc::Nanos limit) {
    vpc::MachineConfig config;
    config.dos_folder = SHOW_DATA_FOLDER;
    config.time_limit = limit;
    return config;
  }
  void Go(bool after_stand_in) {
    machine.SetDisplaySink(&frames);
    if (after_stand_in) {
      testing_support::LambdaProgram stand_in([this] { ShowStandInPicture(cpu); });
      machine.Run(stand_in, "rotozoom", "f o");
    }
    program.SetSceneObserver([this](Scene scene) {
      starts.push_back(SceneStart{scene, machine.Now()});
      if (scene == Scene::kMusicWait) dac_at_wait = ReadDac(cpu);
    });
    program.player().SetTickObserver([this] {
      const std::uint16_t position = program.player().PlayerGetPosition();
      const std::uint16_t row = program.player().current_row();
      if (first_at.count({position, row}) == 0) {
        first_at[{position, row}] = machine.Now();
        state_at[{position, row}] = program.state();
      }
    });
    frames.set_running(true);
    result = machine.Run(program, "tunnel", "f o");
  }
  vpc::Nanos StartOf(Scene scene) const {
    for (const SceneStart& s : starts) {
      if (s.scene == scene) return s.time;
    }
    return -1;
  }
  vpc::Nanos FirstAt(int position, int row) const {
    const auto it = first_at.find({position, row});
    return it == first_at.end() ? -1 : it->second;
  }

  vpc::Machine machine;
  vpc::Cpu cpu;
  tunnel::TunnelProgram program;
  SceneFrames frames;
  vpc::RunResult result;
  std::vector<SceneStart> starts;
  std::vector<std::uint8_t> dac_at_wait;
  std::map<std::pair<int, int>, vpc::Nanos> first_at;  // (position, row) -> first row step
  std::map<std::pair<int, int>, tunnel::TunnelState> state_at;
};

constexpr double kFrame = 1.0 / 70;

double Seconds(vpc::Nanos t) { return static_cast<double>(t) / vpc::kSecond; }

void ExpectCleanExit(WatchedRun& run) {
  SCOPED_TRACE("ExpectCleanExit");
  EXPECT_EQ(run.result.exit_code, 0);
  EXPECT_EQ(run.result.console, "");
  EXPECT_EQ(run.machine.faults().SeriousCount(), 0u);
}

void ExpectScenesOnTheirMusicPoints(WatchedRun& run) {
  SCOPED_TRACE("ExpectScenesOnTheirMusicPoints");
  ASSERT_EQ(run.starts.size(), 5u);
  for (std::size_t i = 0; i < run.starts.size(); ++i) {
    EXPECT_EQ(static_cast<int>(run.starts[i].scene), static_cast<int>(i));
  }
  // The flight starts on the row step of row 4, with no retrace in between.
  const vpc::Nanos row4 = run.FirstAt(0, 4);
  ASSERT_GE(row4, 0);
  EXPECT_GE(run.StartOf(Scene::kFlight), row4);
  EXPECT_LT(run.StartOf(Scene::kFlight) - row4, vpc::kMillisecond);
  EXPECT_LT(run.StartOf(Scene::kMusicWait), row4);
  // The fade starts on the first frame of position 7 and takes its 128 ticks.
  const vpc::Nanos fade = run.FirstAt(7, 0);
  ASSERT_GE(fade, 0);
  EXPECT_GE(run.StartOf(Scene::kFadeOut), fade);
  EXPECT_LT(Seconds(run.StartOf(Scene::kFadeOut) - fade), 2 * kFrame);
  EXPECT_NEAR(Seconds(run.StartOf(Scene::kDone) - run.StartOf(Scene::kFadeOut)), 128 * kFrame,
              2 * kFrame);
  EXPECT_EQ(run.program.state().fade, 0);
}

void ExpectTheFlightFollowsTheSong(WatchedRun& run) {
  SCOPED_TRACE("ExpectTheFlightFollowsTheSong");
  // Standing still up to row 6 of position 0 (the first slice already taken), moving after.
  const tunnel::TunnelState at5 = run.state_at.at({0, 5});
  EXPECT_EQ(at5.depth, 0);
  EXPECT_GT(at5.total, 0);
  EXPECT_EQ(at5.slice_position, 5);
  const tunnel::TunnelState at7 = run.state_at.at({0, 7});
  EXPECT_NE(at7.depth, 0);
  EXPECT_EQ(at7.angle, 128);  // no turn during position 0
  // Odd positions turn one way, even ones the other: eight rows are about 67 ticks.
  const auto turn = [&run](int position) {
    const double ticks = Seconds(run.FirstAt(position, 8) - run.FirstAt(position, 0)) * 70;
    const int moved = static_cast<std::int8_t>(run.state_at.at({position, 8}).angle -
                                               run.state_at.at({position, 0}).angle);
    return moved / ticks;
  };
  EXPECT_NEAR(turn(1), 1.0, 0.05);
  EXPECT_NEAR(turn(2), -1.0, 0.05);
  EXPECT_NEAR(turn(5), 1.0, 0.05);
  // The squeeze and the twist are over before the fade: the width index is back at 64 and the
  // twist has run through its phases.
  const tunnel::TunnelState at_fade = run.state_at.at({7, 0});
  std::printf("ticks at the fade: %u, phase %u, column %u\n", at_fade.total, at_fade.phase,
              at_fade.column);
  EXPECT_GT(at_fade.total, tunnel::kTwistLastTick);
  EXPECT_EQ(at_fade.width_index, 64);
  EXPECT_GE(at_fade.phase, 15);
}

void ExpectStartAndHandoverScreens(WatchedRun& run) {
  SCOPED_TRACE("ExpectStartAndHandoverScreens");
  vpc::Cpu& cpu = run.cpu;
  // At the wait, the last-faded colours of the previous picture are black, the rest as found.
  ASSERT_EQ(run.dac_at_wait.size(), 768u);
  for (int i = 0; i < 256; ++i) {
    const bool black = i >= 80 && i <= 111;
    EXPECT_EQ(run.dac_at_wait[3 * i] == 0 && run.dac_at_wait[3 * i + 2] == 0, black)
        << "entry " << i;
  }
  // Chained, each row on four scan lines, the DAC faded to black.
  EXPECT_NE(ReadIndexed(cpu, 0x3C4, 0x04) & 0x08, 0);
  EXPECT_EQ(ReadIndexed(cpu, 0x3D4, 0x09), 0x43);
  const std::vector<std::uint8_t> dac = ReadDac(cpu);
  EXPECT_EQ(dac, std::vector<std::uint8_t>(768, 0));
  // Rows 0..99 hold the last frame: map, ring and shade as the program left them, less the
  // ring pair it rebuilt after drawing.
  const tunnel::TunnelBlocks& b = run.program.renderer().blocks();
  std::vector<std::uint8_t> ring(65536), map(32000), shade(32000), screen(32000);
  cpu.ReadBlock(b.tunnel_ring, 0, ring.data(), ring.size());
  cpu.ReadBlock(b.tunnel_map, 0, map.data(), map.size());
  cpu.ReadBlock(b.tunnel_shade, 0, shade.data(), shade.size());
  cpu.ReadBlock(0xA000, 0, screen.data(), screen.size());
  const tunnel::TunnelState& s = run.program.state();
  const int rebuilt_pair = s.depth >> 1;
  int wrong = 0, checked = 0;
  for (int k = 0; k < 16000; ++k) {
    const auto address =
        static_cast<std::uint16_t>((map[2 * k] | map[2 * k + 1] << 8) + (s.depth << 8 | s.angle));
    if ((address >> 9) == rebuilt_pair) continue;
    ++checked;
    const auto expected = static_cast<std::uint8_t>(ring[address] + shade[2 * k]);
    wrong += screen[2 * k] != expected || screen[2 * k + 1] != expected;
  }
  EXPECT_GT(checked, 15000);
  EXPECT_EQ(wrong, 0);
}

void WritePictures(const WatchedRun& run, const std::string& prefix) {
  SCOPED_TRACE("WritePictures");
  const std::filesystem::path folder = TUNNEL_SCENE_FOLDER;
  std::filesystem::create_directories(folder);
  const auto write = [&folder](const vpc::VideoFrame& frame, const std::string& name) {
    ASSERT_EQ(frame.pixels.size(), static_cast<std::size_t>(frame.width) * frame.height);
    const std::filesystem::path path = folder / (name + ".png");
    EXPECT_TRUE(host::WritePng(path, frame.width, frame.height, frame.pixels.data())) << path;
  };
  for (const auto& [scene, frame] : run.frames.last()) {
    write(frame, prefix + SceneName(scene));
  }
  for (const vpc::VideoFrame& frame : run.frames.shots()) {
    write(frame, prefix + "flight-" + std::to_string(frame.time / vpc::kMillisecond) + "ms");
  }
  std::printf("pictures in %s\n", folder.c_str());
}

// One run serves every check of the normal end: a whole run is the expensive part.
TEST(TunnelRun, FliesFromBootToItsFadeOnItsMusicPointsAfterTheRotozoomScreen) {
  // Stone, the lamp gate coming in, plates, the squeeze, the twist, the fade.
  const std::vector<vpc::Nanos> shots = {
      3 * vpc::kSecond,  6400 * vpc::kMillisecond, 9 * vpc::kSecond,         20 * vpc::kSecond,
      28 * vpc::kSecond, 40 * vpc::kSecond,        52800 * vpc::kMillisecond};
  WatchedRun run(120 * vpc::kSecond, shots);
  run.Go(/*after_stand_in=*/true);
  std::printf("whole run: %.1f s of show\n", Seconds(run.machine.Now()));
  ExpectCleanExit(run);
  ExpectScenesOnTheirMusicPoints(run);
  ExpectTheFlightFollowsTheSong(run);
  ExpectStartAndHandoverScreens(run);
  WritePictures(run, "");
  EXPECT_GE(run.frames.last().size(), 3u);
  EXPECT_EQ(run.frames.shots().size(), shots.size());
}

// Standalone (it shows what it finds), ended by Escape: a press released within the same frame
// is missed, the next press held over a frame ends the loop, and the palette stays as it was.
TEST(TunnelRun, EscapeHeldAtAFrameEndsTheFlightWithThePaletteOfTheMoment) {
  WatchedRun run(60 * vpc::kSecond);
  run.machine.keyboard().PressAt(6 * vpc::kSecond, 0x01);
  run.machine.keyboard().PressAt(6 * vpc::kSecond + vpc::kMicrosecond, 0x81);
  run.machine.keyboard().PressAt(12 * vpc::kSecond, 0x01);
  run.Go(/*after_stand_in=*/false);
  ExpectCleanExit(run);
  ASSERT_EQ(run.starts.size(), 4u);  // no fade-out
  EXPECT_EQ(run.starts.back().scene, Scene::kDone);
  const double end = Seconds(run.StartOf(Scene::kDone));
  EXPECT_GT(end, 12.0);
  EXPECT_LT(end, 12.0 + 2 * kFrame);
  std::vector<std::uint8_t> palette(768);
  for (int i = 0; i < 768; ++i) palette[i] = tunnel::TunnelPalette()[i] & 63;
  EXPECT_EQ(ReadDac(run.cpu), palette);
  EXPECT_EQ(ReadIndexed(run.cpu, 0x3D4, 0x09), 0x43);
}

}  // namespace
