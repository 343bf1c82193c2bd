// Ten virtual seconds of a busy 4- and 8-channel song: the player on the virtual PC (module load,
// the 625 Hz replay interrupt and the card's 14-voice synthesis at 44100 Hz, every frame handed to
// a sink) against libopenmpt rendering the same module to 44100 Hz stereo. The counter
// "x_realtime" is seconds of music per wall second; the last lines give libopenmpt's time over
// ours (above 1: ours is faster).
#include <benchmark/benchmark.h>
#include <libopenmpt/libopenmpt.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "bench_songs.h"
#include "host/null_sink.h"
#include "tools/modplay/modplay_core.h"

namespace {

constexpr int kSeconds = 10;
constexpr int kRate = 44100;

void BM_Player(benchmark::State& state) {
  const std::vector<std::uint8_t> song = player_bench::BusySong(static_cast<int>(state.range(0)));
  modplay::PlayConfig config;
  config.duration = kSeconds * vpc::kSecond;
  std::uint64_t frames = 0;
  for (auto _ : state) {
    host::NullAudio sink;
    const modplay::PlayReport report = modplay::PlayModule(song, config, &sink);
    frames += report.audio_frames;
    benchmark::DoNotOptimize(report.rows.size());
  }
  state.counters["x_realtime"] =
      benchmark::Counter(static_cast<double>(kSeconds) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
  state.counters["frames"] = static_cast<double>(frames / state.iterations());
}

void BM_Libopenmpt(benchmark::State& state) {
  const std::vector<std::uint8_t> song = player_bench::BusySong(static_cast<int>(state.range(0)));
  std::vector<std::int16_t> buffer(2 * 1024);
  std::uint64_t frames = 0;
  for (auto _ : state) {
    openmpt_module* mod = openmpt_module_create_from_memory2(
        song.data(), song.size(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    if (mod == nullptr) {
      state.SkipWithError("libopenmpt does not open the song");
      return;
    }
    openmpt_module_set_repeat_count(mod, -1);
    for (std::uint64_t done = 0; done < static_cast<std::uint64_t>(kSeconds) * kRate;) {
      done += openmpt_module_read_interleaved_stereo(mod, kRate, 1024, buffer.data());
    }
    frames += static_cast<std::uint64_t>(kSeconds) * kRate;
    benchmark::DoNotOptimize(buffer.data());
    openmpt_module_destroy(mod);
  }
  state.counters["x_realtime"] =
      benchmark::Counter(static_cast<double>(kSeconds) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
  state.counters["frames"] = static_cast<double>(frames / state.iterations());
}

BENCHMARK(BM_Player)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Libopenmpt)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);

// Prints the usual table, then the ratio per channel count.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    // With repetitions the median stands for the benchmark; a single run stands for itself.
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
        times_[run.run_name.str()] = run.GetAdjustedRealTime();
        medians_.insert(run.run_name.str());
      } else if (run.run_type == Run::RT_Iteration && medians_.count(run.run_name.str()) == 0) {
        times_[run.run_name.str()] = run.GetAdjustedRealTime();
      }
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    for (const char* channels : {"4", "8"}) {
      const auto ours = times_.find(std::string("BM_Player/") + channels);
      const auto theirs = times_.find(std::string("BM_Libopenmpt/") + channels);
      if (ours == times_.end() || theirs == times_.end()) continue;
      std::printf("%s channels: libopenmpt %.2f ms / player %.2f ms = %.2f\n", channels,
                  theirs->second, ours->second, theirs->second / ours->second);
    }
  }

 private:
  std::map<std::string, double> times_;
  std::set<std::string> medians_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
