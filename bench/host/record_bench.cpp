// How fast the recorder runs against real time: the drawing program for ten seconds of show time
// into Y4M and WAV, into MP4 through ffmpeg, and into the null sinks for comparison.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "bench_program.h"
#include "host/ffmpeg_pipe.h"
#include "host/null_sink.h"
#include "host/recorder.h"
#include "host/starter.h"
#include "platform/card/card.h"
#include "platform/machine.h"
#include "tests/support/temp_folder.h"

namespace host_bench {
namespace {

constexpr vpc::Nanos kShowTime = 10 * vpc::kSecond;

// Each iteration builds a new machine and passes it to setup, which attaches the sinks and returns
// a callable that takes the end time and closes the output. Machine construction, setup and
// closing all fall inside the measured time.
template <typename Setup>
void RunFor(benchmark::State& state, Setup setup) {
  const host::Catalog catalog = BenchCatalog();
  for (auto _ : state) {
    vpc::MachineConfig config;
    // The drawing program loops forever, so this limit is what ends the run.
    config.time_limit = kShowTime;
    vpc::Machine machine(config);
    auto finish = setup(machine);
    host::Starter(machine, catalog).Run({{"drawing", "f o"}});
    // The card's sound has to be brought up to the present before finish closes the output.
    machine.card().CatchUp();
    finish(machine.Now());
  }
  // Show seconds per real second.
  state.counters["x_real_time"] = benchmark::Counter(
      static_cast<double>(kShowTime) / vpc::kSecond * static_cast<double>(state.iterations()),
      benchmark::Counter::kIsRate);
}

void BM_NullSinks(benchmark::State& state) {
  host::NullDisplay display;
  host::NullAudio audio;
  RunFor(state, [&](vpc::Machine& machine) {
    machine.SetDisplaySink(&display);
    machine.SetAudioSink(&audio);
    // Null sinks have nothing to close, so the finish step is empty.
    return [](vpc::Nanos) {};
  });
}

void Record(benchmark::State& state, host::RecordFormat format, const char* name) {
  const testing_support::TempFolder folder("host_bench");
  // Declared outside the setup so that it outlives the machine holding a pointer to it, and after
  // the folder so that it is destroyed before the folder is.
  std::unique_ptr<host::Recorder> recorder;
  RunFor(state, [&](vpc::Machine& machine) {
    // Every iteration writes the same files again.
    recorder = std::make_unique<host::Recorder>(
        host::RecorderSettings{folder / name, format, 44100, host::Existing::kReplace});
    machine.SetDisplaySink(recorder.get());
    machine.SetAudioSink(recorder.get());
    return [&](vpc::Nanos end) {
      if (!recorder->Finish(end)) state.SkipWithError(recorder->error().c_str());
    };
  });
}

void BM_RecordY4mWav(benchmark::State& state) {
  Record(state, host::RecordFormat::kY4mWav, "host_bench.y4m");
}

void BM_RecordMp4(benchmark::State& state) {
  // Checked before Record, so a skipped run creates no folder or recorder.
  if (!host::FfmpegAvailable()) {
    state.SkipWithError("ffmpeg is not on PATH");
    return;
  }
  Record(state, host::RecordFormat::kMp4, "host_bench.mp4");
}

// Wall time is the base for the rate: 3 iterations make 30 show seconds, so 1.5 s of real time
// would report 20. CPU time of this process would leave out the work ffmpeg does in its own.
BENCHMARK(BM_NullSinks)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_RecordY4mWav)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_RecordMp4)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace
}  // namespace host_bench

BENCHMARK_MAIN();
