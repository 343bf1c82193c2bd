// The rotozoom program from boot on the virtual PC, once right after the opening on the same
// PC (the screen it is made to start from) and once on its own. Its effects in order, the music
// points that end them, the closing picture's fixed length and the screen it leaves. A picture
// of the last frame of every effect goes to ROTOZOOM_SCENE_FOLDER.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "assets/rotozoom/rotozoom_assets.h"
#include "host/png.h"
#include "parts/opening/opening_part.h"
#include "parts/rotozoom/rotozoom_part.h"
#include "platform/cpu.h"
#include "platform/machine.h"
#include "platform/sinks.h"
#include "platform/vga/vga.h"
#include "tests/rotozoom/palette_checks.h"

namespace {

using rotozoom::Effect;

const char* EffectName(Effect effect) {
  static const char* const kNames[] = {"00-start-up", "01-title", "02-pattern-rotozoom",
                                       "03-plasma",   "04-grid",  "05-stripe-rotozoom",
                                       "06-closing",  "07-done"};
  return kNames[static_cast<int>(effect)];
}

using rotozoom_test::Palette;
using rotozoom_test::PaletteFrame;

Palette DacOf(vpc::Machine& machine) {
  Palette dac{};
  for (int c = 0; c < 256; ++c) dac[c] = machine.vga().state().dac.Entry(c);
  return dac;
}

// Keeps the last frame of each effect, the frames' times and the DAC at every retrace once the
// rotozoom runs.
class EffectFrames : public vpc::DisplaySink {
 public:
  void Present(const vpc::VideoFrame& frame) override {
    if (program_ == nullptr) return;
    frame_times_.push_back(frame.time);
    last_[program_->effect()] = frame;
    const player::Player& player = program_->player();
    const std::uint16_t number = player.position_number();
    palettes_.push_back({program_->effect(),
                         static_cast<std::uint16_t>(number == 0 ? 0 : number - 1),
                         player.current_row(), DacOf(*machine_)});
  }
  void Watch(rotozoom::RotozoomProgram* program, vpc::Machine* machine) {
    program_ = program;
    machine_ = machine;
  }
  const std::map<Effect, vpc::VideoFrame>& last() const { return last_; }
  const std::vector<vpc::Nanos>& frame_times() const { return frame_times_; }
  const std::vector<PaletteFrame>& palettes() const { return palettes_; }

 private:
  rotozoom::RotozoomProgram* program_ = nullptr;
  vpc::Machine* machine_ = nullptr;
  std::vector<vpc::Nanos> frame_times_;
  std::map<Effect, vpc::VideoFrame> last_;
  std::vector<PaletteFrame> palettes_;
};

std::uint8_t ReadIndexed(vpc::Cpu& cpu, std::uint16_t port, std::uint8_t index) {
  cpu.Out8(port, index);
  return cpu.In8(static_cast<std::uint16_t>(port + 1));
}

struct WatchedRun {
  explicit WatchedRun(const vpc::MachineConfig& config)
      : machine(config), cpu(machine), program(cpu) {}
  void Go(bool after_opening) {
    machine.SetDisplaySink(&frames);
    if (after_opening) {
      opening::OpeningProgram opening(cpu);
      opening_result = machine.Run(opening, "opening", "f o");
    }
    start_palette = DacOf(machine);
    frames.Watch(&program, &machine);
    program.SetEffectObserver([this](Effect effect) {
      starts[effect] = machine.Now();
      positions[effect] = program.player().PlayerGetPosition();
    });
    program.player().SetTickObserver([this] {
      const std::uint16_t position = program.player().PlayerGetPosition();
      const std::uint16_t row = program.player().current_row();
      if (first_at.count({position, row}) == 0) first_at[{position, row}] = machine.Now();
    });
    result = machine.Run(program, "rotozoom", "f o");
  }
  double Seconds(Effect from, Effect to) const {
    return static_cast<double>(starts.at(to) - starts.at(from)) / vpc::kSecond;
  }
  vpc::Machine machine;
  vpc::Cpu cpu;
  rotozoom::RotozoomProgram program;
  EffectFrames frames;
  Palette start_palette{};  // the DAC as the rotozoom found it
  vpc::RunResult opening_result, result;
  std::map<Effect, vpc::Nanos> starts;
  std::map<Effect, std::uint16_t> positions;
  std::map<std::pair<int, int>, vpc::Nanos> first_at;
};

void ExpectCleanExit(WatchedRun& run) {
  SCOPED_TRACE("ExpectCleanExit");
  EXPECT_EQ(run.result.exit_code, 0);
  EXPECT_EQ(run.result.console, "");
  EXPECT_EQ(run.machine.faults().SeriousCount(), 0u);
  ASSERT_EQ(run.starts.size(), 8u);
}

void ExpectEffectsOnTheirMusicPoints(WatchedRun& run) {
  SCOPED_TRACE("ExpectEffectsOnTheirMusicPoints");
  // The title leaves once the song is back at position 0 after its four sweeps; each later
  // effect starts in the first frame at or after its position.
  EXPECT_EQ(run.positions.at(Effect::kPatternRotozoom), 0);
  EXPECT_EQ(run.positions.at(Effect::kPlasma), 34);
  EXPECT_EQ(run.positions.at(Effect::kGridPicture), 40);
  EXPECT_EQ(run.positions.at(Effect::kStripeRotozoom), 49);
  EXPECT_EQ(run.positions.at(Effect::kClosingPicture), 56);
  const double frame = 1.0 / 70;
  for (const auto& [effect, position] : std::vector<std::pair<Effect, int>>{
           {Effect::kPlasma, 34}, {Effect::kGridPicture, 40}, {Effect::kStripeRotozoom, 49}}) {
    ASSERT_EQ(run.first_at.count({position, 0}), 1u) << position;
    const double late =
        static_cast<double>(run.starts.at(effect) - run.first_at.at({position, 0})) / vpc::kSecond;
    EXPECT_GE(late, 0) << EffectName(effect);
    EXPECT_LT(late, 2 * frame) << EffectName(effect);
  }
  ASSERT_EQ(run.first_at.count({56, 32}), 1u);
  EXPECT_LT(
      static_cast<double>(run.starts.at(Effect::kClosingPicture) - run.first_at.at({56, 32})) /
          vpc::kSecond,
      2 * frame);
  // 579 retraces, whatever the song does.
  EXPECT_NEAR(run.Seconds(Effect::kClosingPicture, Effect::kDone), 579 * frame, 2 * frame);
  std::printf(
      "effects (s): title %.2f, pattern %.2f, plasma %.2f, grid %.2f, stripes %.2f, "
      "closing %.2f; start-up to title %.3f\n",
      run.Seconds(Effect::kTitle, Effect::kPatternRotozoom),
      run.Seconds(Effect::kPatternRotozoom, Effect::kPlasma),
      run.Seconds(Effect::kPlasma, Effect::kGridPicture),
      run.Seconds(Effect::kGridPicture, Effect::kStripeRotozoom),
      run.Seconds(Effect::kStripeRotozoom, Effect::kClosingPicture),
      run.Seconds(Effect::kClosingPicture, Effect::kDone),
      run.Seconds(Effect::kStartUp, Effect::kTitle));
}

void ExpectHandoverScreen(WatchedRun& run, bool after_opening) {
  SCOPED_TRACE("ExpectHandoverScreen");
  vpc::Cpu& cpu = run.cpu;
  EXPECT_EQ(ReadIndexed(cpu, 0x3C4, 0x04), 0x0E);  // chain 4 on
  EXPECT_EQ(ReadIndexed(cpu, 0x3D4, 0x09), 0x41);
  EXPECT_EQ(ReadIndexed(cpu, 0x3D4, 0x0C), 0x00);
  EXPECT_EQ(ReadIndexed(cpu, 0x3D4, 0x0D), 0x00);
  const auto picture = rotozoom::ClosingPicture();
  // The program sets no mode: on a PC still in text mode its registers leave the graphics
  // controller's text-mode memory map, so only the opening's screen shows the picture itself.
  if (!after_opening) return;
  cpu.Out8(0x3C7, 0);
  for (std::size_t i = 0; i < rotozoom::kPaletteBytes; ++i) {
    ASSERT_EQ(cpu.In8(0x3C9), picture[rotozoom::kPicturePixels + i] & 63) << "DAC byte " << i;
  }
  int wrong = 0;
  for (std::size_t i = 0; i < rotozoom::kPicturePixels; ++i) {
    wrong += cpu.Read8(0xA000, static_cast<std::uint16_t>(i)) != picture[i];
  }
  EXPECT_EQ(wrong, 0);
}

void ExpectEffectPalettes(WatchedRun& run) {
  SCOPED_TRACE("ExpectEffectPalettes");
  const std::vector<PaletteFrame>& frames = run.frames.palettes();
  rotozoom_test::ExpectTitlePalettes(frames, run.start_palette);
  rotozoom_test::ExpectPatternRotozoomPalettes(frames);
  rotozoom_test::ExpectPlasmaPalettes(frames);
  rotozoom_test::ExpectGridPalettes(frames);
  rotozoom_test::ExpectStripePalettes(frames);
}

void WriteEffectPictures(WatchedRun& run, const std::string& name) {
  SCOPED_TRACE("WriteEffectPictures");
  const std::filesystem::path folder = std::filesystem::path(ROTOZOOM_SCENE_FOLDER) / name;
  std::filesystem::create_directories(folder);
  for (const auto& [effect, frame] : run.frames.last()) {
    const std::filesystem::path path = folder / (std::string(EffectName(effect)) + ".png");
    EXPECT_TRUE(host::WritePng(path, frame.width, frame.height, frame.pixels.data())) << path;
  }
  std::printf("effect pictures in %s; whole run %.1f s of PC time\n", folder.c_str(),
              static_cast<double>(run.machine.Now()) / vpc::kSecond);
  EXPECT_GE(run.frames.last().size(), 6u);
}

vpc::MachineConfig Config() {
  vpc::MachineConfig config;
  config.dos_folder = SHOW_DATA_FOLDER;
  config.time_limit = 400 * vpc::kSecond;  // a safety net: both programs take under 4 minutes
  return config;
}

// The show's own order: the opening's end picture, palette and unchained layout are what the
// title fades from.
TEST(RotozoomRun, AfterTheOpeningRunsToItsExitOnItsMusicPoints) {
  WatchedRun run(Config());
  run.Go(true);
  EXPECT_EQ(run.opening_result.exit_code, 0);
  ExpectCleanExit(run);
  ExpectEffectsOnTheirMusicPoints(run);
  ExpectHandoverScreen(run, true);
  ExpectEffectPalettes(run);
  WriteEffectPictures(run, "after-opening");
}

// On its own the title fades whatever the freshly booted PC shows; the rest does not depend on it.
TEST(RotozoomRun, OnItsOwnRunsToItsExit) {
  WatchedRun run(Config());
  run.Go(false);
  ExpectCleanExit(run);
  ExpectEffectsOnTheirMusicPoints(run);
  ExpectHandoverScreen(run, false);
  ExpectEffectPalettes(run);
  WriteEffectPictures(run, "standalone");
}

}  // namespace
