// The whole opening from boot on the virtual PC: its scenes in order and on time, the music
// points it waits for, and the screen it leaves for the next program. A picture of the last frame
// of every scene goes to OPENING_SCENE_FOLDER.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string_view>
#include <vector>

#include "assets/opening/opening_assets.h"
#include "host/png.h"
#include "parts/opening/opening_part.h"
#include "platform/cpu.h"
#include "platform/machine.h"
#include "platform/pit.h"
#include "platform/sinks.h"

namespace {

using opening::Scene;

struct SceneStart {
  Scene scene;
  vpc::Nanos time;
};

bool OneColour(const vpc::VideoFrame& frame) {
  return std::all_of(frame.pixels.begin(), frame.pixels.end(),
                     [&frame](std::uint32_t pixel) { return pixel == frame.pixels.front(); });
}

// Keeps the last frame shown in each scene, the times of all frames, and the times of the frames
// from the switch to the logo screen until the slide that showed more than one colour.
class SceneFrames : public vpc::DisplaySink {
 public:
  explicit SceneFrames(const opening::OpeningProgram& program) : program_(program) {}
  void Present(const vpc::VideoFrame& frame) override {
    frame_times_.push_back(frame.time);
    const Scene scene = program_.scene();
    if (scene == Scene::kLogoSwitch || scene == Scene::kMusicWait) {
      ++blank_expected_;
      if (!OneColour(frame)) not_blank_.push_back(frame.time);
    }
    last_[scene] = frame;
  }
  const std::vector<vpc::Nanos>& frame_times() const { return frame_times_; }
  const std::map<Scene, vpc::VideoFrame>& last() const { return last_; }
  int blank_expected() const { return blank_expected_; }
  const std::vector<vpc::Nanos>& not_blank() const { return not_blank_; }

 private:
  const opening::OpeningProgram& program_;
  std::vector<vpc::Nanos> frame_times_;
  std::map<Scene, vpc::VideoFrame> last_;
  int blank_expected_ = 0;
  std::vector<vpc::Nanos> not_blank_;
};

const char* SceneName(Scene scene) {
  static const char* const kNames[] = {"00-start-up",      "01-dots-fade-in", "02-notice",
                                       "03-dots-fade-out", "04-logo-switch",  "05-music-wait",
                                       "06-logo-slide",    "07-logo-flash",   "08-logo-text",
                                       "09-end-picture",   "10-end-wait",     "11-done"};
  return kNames[static_cast<int>(scene)];
}

std::uint8_t ReadIndexed(vpc::Cpu& cpu, std::uint16_t port, std::uint8_t index) {
  cpu.Out8(port, index);
  return cpu.In8(static_cast<std::uint16_t>(port + 1));
}

// One run of the opening from boot, watched: scene starts, first row steps, every frame.
struct WatchedRun {
  explicit WatchedRun(const vpc::MachineConfig& config)
      : machine(config), cpu(machine), program(cpu), frames(program) {}
  void Go(std::string_view arguments = "f o") {
    program.SetSceneObserver([this](Scene scene) {
      starts.push_back(SceneStart{scene, machine.Now()});
    });
    program.player().SetTickObserver([this] {
      const std::uint16_t position = program.player().PlayerGetPosition();
      const std::uint16_t row = program.player().current_row();
      if (first_at.count({position, row}) == 0) first_at[{position, row}] = machine.Now();
    });
    machine.SetDisplaySink(&frames);
    for (const std::uint8_t v : kWatchedVectors) vectors_before[v] = machine.GetVector(v);
    result = machine.Run(program, "opening", arguments);
  }
  vpc::Nanos StartOf(Scene scene) const {
    for (const SceneStart& start : starts) {
      if (start.scene == scene) return start.time;
    }
    return -1;
  }
  vpc::Machine machine;
  vpc::Cpu cpu;
  opening::OpeningProgram program;
  SceneFrames frames;
  vpc::RunResult result;
  std::vector<SceneStart> starts;
  std::map<std::pair<int, int>, vpc::Nanos> first_at;  // (position, row) -> first row step
  // The timer's vector and the card's for lines 11 (73h) and 2 (through IRQ 9 to 0Ah, 71h).
  static constexpr std::uint8_t kWatchedVectors[] = {0x08, 0x73, 0x71, 0x0A};
  std::map<std::uint8_t, vpc::FarPtr> vectors_before;
};

// The normal exit takes down what it put up: the timer's vector and rate and the card's vector.
void ExpectTimerAndCardPutBack(WatchedRun& run) {
  SCOPED_TRACE("ExpectTimerAndCardPutBack");
  for (const auto& [vector, before] : run.vectors_before) {
    EXPECT_EQ(run.machine.GetVector(vector), before) << "vector " << int{vector};
  }
  EXPECT_EQ(run.machine.pit().divisor(), 65536u);
}

void ExpectCleanExit(WatchedRun& run) {
  SCOPED_TRACE("ExpectCleanExit");
  EXPECT_EQ(run.result.exit_code, 0);
  EXPECT_EQ(run.result.console, "");
  EXPECT_EQ(run.machine.faults().SeriousCount(), 0u);
  EXPECT_LT(run.machine.Now(), 60 * vpc::kSecond);
}

void ExpectScenesInOrderAndOnTime(WatchedRun& run) {
  SCOPED_TRACE("ExpectScenesInOrderAndOnTime");
  ASSERT_EQ(run.starts.size(), 12u);
  for (std::size_t i = 0; i < run.starts.size(); ++i) {
    EXPECT_EQ(static_cast<int>(run.starts[i].scene), static_cast<int>(i));
  }
  const auto length = [&run](Scene scene) {
    const Scene next = static_cast<Scene>(static_cast<int>(scene) + 1);
    return static_cast<double>(run.StartOf(next) - run.StartOf(scene)) / vpc::kSecond;
  };
  const double frame = 1.0 / 70;
  // 128 ticks at 70 Hz each way; the notice: 128 + 8 x 197 + 1 ticks for its 198 codes.
  EXPECT_NEAR(length(Scene::kDotsFadeIn), 128 / 70.0, 2 * frame);
  EXPECT_NEAR(length(Scene::kNotice), 1705 / 70.0, 2 * frame);
  EXPECT_NEAR(length(Scene::kDotsFadeOut), 128 / 70.0, 2 * frame);
  // Slide and flash are counted in retraces: 64 and 33 frames.
  EXPECT_NEAR(length(Scene::kLogoSlide), 64 * frame, frame);
  EXPECT_NEAR(length(Scene::kLogoFlash), 33 * frame, frame);
  // The end flash: 32 levels at 60 ticks a second, the first on the first frame.
  EXPECT_NEAR(length(Scene::kEndPicture), 31 / 60.0, 2 * frame);
}

void ExpectLogoOnTheFirstFrameAfterItsRow(WatchedRun& run) {
  SCOPED_TRACE("ExpectLogoOnTheFirstFrameAfterItsRow");
  ASSERT_EQ(run.first_at.count({3, 16}), 1u);
  const vpc::Nanos row_step = run.first_at.at({3, 16});
  const vpc::Nanos slide = run.StartOf(Scene::kLogoSlide);
  ASSERT_GE(slide, row_step);
  EXPECT_LT(slide - row_step, vpc::kMillisecond);
  // No retrace passed between the row step and the slide's first start address.
  for (const vpc::Nanos t : run.frames.frame_times()) {
    EXPECT_FALSE(t > row_step && t <= slide) << "frame at " << t;
  }
  // The wait began before the row came: the song was not missed.
  EXPECT_LT(run.StartOf(Scene::kMusicWait), row_step);
}

void ExpectBlankScreenUntilTheSlide(WatchedRun& run) {
  SCOPED_TRACE("ExpectBlankScreenUntilTheSlide");
  // The logo goes into video memory before the wait; the viewer must see none of it until the
  // slide brings it down.
  EXPECT_GT(run.frames.blank_expected(), 10);
  for (const vpc::Nanos t : run.frames.not_blank()) {
    ADD_FAILURE() << "a frame with more than the background at " << t << " ns";
  }
}

void ExpectShortMusicWaits(WatchedRun& run) {
  SCOPED_TRACE("ExpectShortMusicWaits");
  const double logo_wait =
      static_cast<double>(run.StartOf(Scene::kLogoSlide) - run.StartOf(Scene::kMusicWait)) /
      vpc::kSecond;
  const double end_wait =
      static_cast<double>(run.StartOf(Scene::kDone) - run.StartOf(Scene::kEndWait)) / vpc::kSecond;
  std::printf("music waits: logo %.3f s, end %.3f s\n", logo_wait, end_wait);
  EXPECT_LT(logo_wait, 3.0);
  EXPECT_LT(end_wait, 3.0);
  // The text scene ends at position 5 row 16, the end wait at row 28 of that position.
  ASSERT_EQ(run.first_at.count({5, 16}), 1u);
  ASSERT_EQ(run.first_at.count({5, 28}), 1u);
  EXPECT_LT(run.StartOf(Scene::kEndPicture) - run.first_at.at({5, 16}), vpc::kSecond / 35);
  EXPECT_LT(run.StartOf(Scene::kDone) - run.first_at.at({5, 28}), vpc::kMillisecond);
  // All seven lines of the logo text were typed before the music ended the scene.
  EXPECT_EQ(run.program.writers().state().line, 7);
}

void ExpectHandoverScreen(WatchedRun& run) {
  SCOPED_TRACE("ExpectHandoverScreen");
  vpc::Cpu& cpu = run.cpu;
  EXPECT_EQ(ReadIndexed(cpu, 0x3C4, 0x04) & 0x08, 0);  // chain 4 off
  EXPECT_EQ(ReadIndexed(cpu, 0x3D4, 0x09), 0x41);
  EXPECT_EQ(ReadIndexed(cpu, 0x3D4, 0x0C), 0xBB);
  EXPECT_EQ(ReadIndexed(cpu, 0x3D4, 0x0D), 0x80);

  const auto palette = opening::EndPicturePalette();
  cpu.Out8(0x3C7, 0);
  for (int i = 0; i < 768; ++i) {
    ASSERT_EQ(cpu.In8(0x3C9), palette[i] & 63) << "DAC byte " << i;
  }

  const auto pixels = opening::EndPicturePixels();
  int zero = 0, wrong_colour = 0;
  for (int plane = 0; plane < 4; ++plane) {
    cpu.Out8(0x3CE, 0x04);  // read map select
    cpu.Out8(0x3CF, static_cast<std::uint8_t>(plane));
    for (int y = 0; y < 200; ++y) {
      for (int x = plane; x < 320; x += 4) {
        const std::uint8_t v =
            cpu.Read8(0xA000, static_cast<std::uint16_t>(48000 + 80 * y + (x >> 2)));
        zero += v == 0;
        wrong_colour += (v & 31) != pixels[320 * y + x];
      }
    }
  }
  EXPECT_EQ(zero, 0);
  EXPECT_EQ(wrong_colour, 0);
}

void WriteScenePictures(WatchedRun& run) {
  SCOPED_TRACE("WriteScenePictures");
  const std::filesystem::path folder = OPENING_SCENE_FOLDER;
  std::filesystem::create_directories(folder);
  for (const auto& [scene, frame] : run.frames.last()) {
    ASSERT_EQ(frame.pixels.size(), static_cast<std::size_t>(frame.width) * frame.height);
    const std::filesystem::path path = folder / (std::string(SceneName(scene)) + ".png");
    EXPECT_TRUE(host::WritePng(path, frame.width, frame.height, frame.pixels.data())) << path;
  }
  std::printf("scene pictures in %s\n", folder.c_str());
  // Every scene that lasts a frame or more was seen.
  EXPECT_GE(run.frames.last().size(), 9u);
}

// One run serves every check: a whole run is the expensive part (about a second, far more under
// the sanitizers).
TEST(OpeningRun, RunsFromBootToItsExitOnItsMusicPoints) {
  vpc::MachineConfig config;
  config.dos_folder = SHOW_DATA_FOLDER;
  config.time_limit = 120 * vpc::kSecond;  // a safety net: the opening takes under a minute
  WatchedRun run(config);
  run.Go();
  ExpectCleanExit(run);
  ExpectTimerAndCardPutBack(run);
  ExpectScenesInOrderAndOnTime(run);
  ExpectLogoOnTheFirstFrameAfterItsRow(run);
  ExpectBlankScreenUntilTheSlide(run);
  ExpectShortMusicWaits(run);
  ExpectHandoverScreen(run);
  WriteScenePictures(run);
}

// Line 2 ('f') reaches the player through the slave's IRQ 9 and the BIOS's hand-on to INT 0Ah.
TEST(OpeningRun, RunsToItsExitWithTheCardOnLine2) {
  vpc::MachineConfig config;
  config.dos_folder = SHOW_DATA_FOLDER;
  config.time_limit = 120 * vpc::kSecond;
  WatchedRun run(config);
  run.Go("f f");
  ExpectCleanExit(run);
  ExpectTimerAndCardPutBack(run);
  ExpectShortMusicWaits(run);
}

}  // namespace
