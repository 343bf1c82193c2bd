// The whole opening, headless from boot to its exit, with every frame scanned out to RGB and all
// of the card's audio rendered. Reports virtual seconds per wall second ("speed"); the budget is
// 30 (aim 100) for the show headless.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "host/null_sink.h"
#include "parts/opening/opening_program.h"
#include "platform/cpu.h"
#include "platform/machine.h"
#include "platform/sinks.h"

namespace {

// Takes every frame as RGB pixels, so the scan-out does all of its work.
class PixelCounter : public vpc::DisplaySink {
 public:
  void Present(const vpc::VideoFrame& frame) override {
    ++frames_;
    checksum_ += frame.pixels.empty() ? 0 : frame.pixels[frame.pixels.size() / 2];
  }
  std::uint64_t frames() const { return frames_; }

 private:
  std::uint64_t frames_ = 0;
  std::uint64_t checksum_ = 0;
};

void RunOpening(benchmark::State& state, bool pixels) {
  double virtual_seconds = 0;
  std::uint64_t frames = 0;
  for (auto _ : state) {
    vpc::MachineConfig config;
    config.dos_folder = SHOW_DATA_FOLDER;
    config.time_limit = 120 * vpc::kSecond;
    vpc::Machine machine(config);
    vpc::Cpu cpu(machine);
    PixelCounter with_pixels;
    host::NullDisplay without_pixels;
    host::NullAudio audio;
    machine.SetDisplaySink(pixels ? static_cast<vpc::DisplaySink*>(&with_pixels)
                                  : static_cast<vpc::DisplaySink*>(&without_pixels));
    machine.SetAudioSink(&audio);
    auto program = MakeOpeningProgram(cpu);
    const vpc::RunResult result = machine.Run(*program, "opening", "f o");
    if (result.exit_code != 0) state.SkipWithError("the opening did not exit with 0");
    virtual_seconds += static_cast<double>(machine.Now()) / vpc::kSecond;
    frames += pixels ? with_pixels.frames() : without_pixels.frames();
    benchmark::DoNotOptimize(audio.frames());
  }
  state.counters["virtual_s"] =
      benchmark::Counter(virtual_seconds, benchmark::Counter::kAvgIterations);
  state.counters["speed"] = benchmark::Counter(virtual_seconds, benchmark::Counter::kIsRate);
  state.counters["frames"] =
      benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
}

void BM_OpeningWithRgbFrames(benchmark::State& state) { RunOpening(state, true); }
void BM_OpeningFramesCountedOnly(benchmark::State& state) { RunOpening(state, false); }

BENCHMARK(BM_OpeningWithRgbFrames)->Unit(benchmark::kSecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_OpeningFramesCountedOnly)->Unit(benchmark::kSecond)->Iterations(3)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
