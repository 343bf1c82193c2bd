// The whole show as the starter runs it, headless from boot to the last fade, with all of the
// card's audio rendered: once with every frame scanned out to RGB, once with frames only counted.
// Reports virtual seconds per wall second ("speed"); the budget is 30, the aim 100.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "host/null_sink.h"
#include "host/programs/show_catalog.h"
#include "host/starter.h"
#include "platform/machine.h"
#include "platform/sinks.h"

namespace {

// Takes every frame as RGB pixels, so the scan-out does all of its work.
class PixelSink : public vpc::DisplaySink {
 public:
  void Present(const vpc::VideoFrame& frame) override {
    checksum_ += frame.pixels.empty() ? 0 : frame.pixels[frame.pixels.size() / 2];
  }
  std::uint64_t checksum() const { return checksum_; }

 private:
  std::uint64_t checksum_ = 0;
};

void RunShow(benchmark::State& state, bool pixels) {
  double virtual_seconds = 0;
  const host::Catalog catalog = host::ShowCatalog();
  for (auto _ : state) {
    vpc::MachineConfig config;
    config.dos_folder = SHOW_DATA_FOLDER;
    config.time_limit = 20 * 60 * vpc::kSecond;
    vpc::Machine machine(config);
    PixelSink with_pixels;
    host::NullDisplay without_pixels;
    host::NullAudio audio;
    machine.SetDisplaySink(pixels ? static_cast<vpc::DisplaySink*>(&with_pixels)
                                  : static_cast<vpc::DisplaySink*>(&without_pixels));
    machine.SetAudioSink(&audio);
    host::Starter starter(machine, catalog);
    const host::StarterReport report = starter.Run(host::ShowPlan(catalog, config, false));
    if (report.stopped) state.SkipWithError(report.stop_reason.c_str());
    virtual_seconds += static_cast<double>(machine.Now()) / vpc::kSecond;
    benchmark::DoNotOptimize(audio.frames());
    benchmark::DoNotOptimize(with_pixels.checksum());
  }
  state.counters["virtual_s"] =
      benchmark::Counter(virtual_seconds, benchmark::Counter::kAvgIterations);
  state.counters["speed"] = benchmark::Counter(virtual_seconds, benchmark::Counter::kIsRate);
}

void BM_ShowWithRgbFrames(benchmark::State& state) { RunShow(state, true); }
void BM_ShowFramesCountedOnly(benchmark::State& state) { RunShow(state, false); }

BENCHMARK(BM_ShowWithRgbFrames)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_ShowFramesCountedOnly)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
