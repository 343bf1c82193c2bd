// CPU use of a live run: the drawing program in a window with sound, paced to the wall clock, for
// N seconds (default 30). Prints the share of one core the process used and how closely the
// virtual clock kept to the wall clock. Run it under xvfb-run where there is no display
// (bench/host/live_cpu.sh does).
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench_program.h"
#include "host/pacer.h"
#include "host/starter.h"
#include "host/window_sink.h"
#include "platform/machine.h"

namespace {

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 30.0;
  vpc::MachineConfig config;
  config.time_limit = static_cast<vpc::Nanos>(seconds * vpc::kSecond);
  vpc::Machine machine(config);
  std::string error;
  auto window = host::WindowSink::Open(
      {}, [&machine](std::uint8_t code) { machine.keyboard().Press(code); }, error);
  if (!window) {
    std::fprintf(stderr, "live_cpu: cannot open a window: %s\n", error.c_str());
    return 1;
  }
  machine.SetDisplaySink(window.get());
  machine.SetAudioSink(window.get());
  const host::Catalog catalog = host_bench::BenchCatalog();
  const double cpu_start = CpuSeconds();
  const vpc::Nanos wall_start = host::WallClock::Now();
  const auto report = host::Starter(machine, catalog).Run({{"drawing", "f o"}});
  const double wall = static_cast<double>(host::WallClock::Now() - wall_start) / vpc::kSecond;
  const double cpu = CpuSeconds() - cpu_start;
  window->Silence();
  std::printf(
      "live run: %.1f s of show in %.2f s of wall time, %.2f s of CPU: %.1f%% of one core\n",
      static_cast<double>(machine.Now()) / vpc::kSecond, wall, cpu, 100.0 * cpu / wall);
  std::printf("frames shown %llu, pacer resyncs %llu%s%s\n",
              static_cast<unsigned long long>(window->frames_shown()),
              static_cast<unsigned long long>(window->pacer().resyncs()),
              window->audio_error().empty() ? "" : ", no sound: ", window->audio_error().c_str());
  return report.stop_reason == "time limit reached" ? 0 : 1;
}
