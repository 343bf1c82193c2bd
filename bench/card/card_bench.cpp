// Synthesis speed: 14 active voices playing looping samples at varied frequencies for 60 virtual
// seconds, alone and with a 625 Hz timer handler that reprograms every voice as a music player
// does. Reports voice-samples rendered per wall second and virtual seconds per wall second.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "host/null_sink.h"
#include "platform/card/card.h"
#include "platform/cpu.h"
#include "platform/machine.h"

namespace {

constexpr std::uint16_t kBase = 0x220;
constexpr int kVoices = 14;
constexpr int kVirtualSeconds = 60;

class Driver {
 public:
  explicit Driver(vpc::Cpu& cpu) : cpu_(cpu) {}
  void Select(int v) { cpu_.Out8(kBase + 0x102, static_cast<std::uint8_t>(v)); }
  void Write8(std::uint8_t reg, std::uint8_t value) {
    cpu_.Out8(kBase + 0x103, reg);
    cpu_.Out8(kBase + 0x105, value);
  }
  void Write16(std::uint8_t reg, std::uint16_t value) {
    cpu_.Out8(kBase + 0x103, reg);
    cpu_.Out16(kBase + 0x104, value);
  }
  void SetAddress(std::uint8_t reg, std::uint32_t a) {
    Write16(reg, static_cast<std::uint16_t>(a >> 7));
    Write16(static_cast<std::uint8_t>(reg + 1), static_cast<std::uint16_t>((a & 0x7F) << 9));
  }

 private:
  vpc::Cpu& cpu_;
};

// Uploads a sample per voice and starts all 14 looping, panned and at a moderate volume.
void StartVoices(vpc::Cpu& cpu, Driver& card) {
  card.Write8(0x4C, 0x00);
  card.Write8(0x4C, 0x01);
  card.Write8(0x0E, 0xCD);
  card.Write8(0x4C, 0x07);
  cpu.Out8(kBase, 0x09);
  std::uint32_t seed = 1;
  for (int v = 0; v < kVoices; ++v) {
    const std::uint32_t base = 0x10000u * static_cast<std::uint32_t>(v);
    const std::uint32_t length = 2000 + 500u * static_cast<std::uint32_t>(v);
    for (std::uint32_t i = 0; i <= length; ++i) {
      seed = seed * 1103515245 + 12345;
      card.Write16(0x43, static_cast<std::uint16_t>(base + i));
      card.Write8(0x44, static_cast<std::uint8_t>((base + i) >> 16));
      cpu.Out8(kBase + 0x107, static_cast<std::uint8_t>(seed >> 24));
    }
    card.Select(v);
    card.SetAddress(0x0A, base);
    card.SetAddress(0x02, base + 100);
    card.SetAddress(0x04, base + length);
    card.Write16(0x01, static_cast<std::uint16_t>(200 + 173 * v));  // 0.2 to 2.4 samples a frame
    card.Write16(0x09, 0xD000);
    card.Write8(0x0C, static_cast<std::uint8_t>(v % 16));
    card.Write8(0x06, 0x1F);
    card.Write8(0x00, 0x08);
  }
}

void Report(benchmark::State& state) {
  const double virtual_seconds = static_cast<double>(state.iterations()) * kVirtualSeconds;
  state.counters["voice_samples_per_s"] =
      benchmark::Counter(virtual_seconds * 44100 * kVoices, benchmark::Counter::kIsRate);
  state.counters["virtual_s_per_s"] =
      benchmark::Counter(virtual_seconds, benchmark::Counter::kIsRate);
}

void BM_FourteenLoopingVoices(benchmark::State& state) {
  for (auto _ : state) {
    vpc::Machine machine;
    host::NullAudio sink;
    machine.SetAudioSink(&sink);
    vpc::Cpu cpu(machine);
    Driver card(cpu);
    StartVoices(cpu, card);
    machine.card().CatchUp();
    machine.Idle(kVirtualSeconds * vpc::kSecond);
    machine.card().CatchUp();
    benchmark::DoNotOptimize(sink.frames());
  }
  Report(state);
}
BENCHMARK(BM_FourteenLoopingVoices)->Unit(benchmark::kMillisecond)->UseRealTime();

// The player's load on top: at 625 Hz, acknowledge the timer and give every voice a volume ramp
// and a frequency, so that rendering is cut into 1.6 ms pieces between port accesses.
void BM_FourteenVoicesWithTimerHandler(benchmark::State& state) {
  for (auto _ : state) {
    vpc::Machine machine;
    host::NullAudio sink;
    machine.SetAudioSink(&sink);
    vpc::Cpu cpu(machine);
    Driver card(cpu);
    StartVoices(cpu, card);
    card.Write8(0x4C, 0x07);
    cpu.Out8(kBase, 0x49);
    cpu.Out8(kBase + 0xB, 5);  // line 11
    int tick = 0;
    machine.SetVector(0x73, cpu.EntryPoint([&] {
      if ((cpu.In8(kBase + 6) & 0x04) == 0) return;
      card.Write8(0x45, 0x00);
      card.Write8(0x45, 0x04);
      ++tick;
      for (int v = 0; v < kVoices; ++v) {
        card.Select(v);
        card.Write8(0x0D, 0x03);
        const bool up = ((tick / 8 + v) & 1) != 0;
        card.Write16(0x07, 0xB000);
        card.Write16(0x08, 0xE000);
        card.Write8(0x0D, up ? 0x00 : 0x40);
        card.Write16(0x01, static_cast<std::uint16_t>(200 + 173 * v + (tick & 15)));
      }
      card.Write8(0x8F, 0);
      cpu.Out8(0xA0, 0x20);
      cpu.Out8(0x20, 0x20);
    }));
    cpu.Out8(0xA1, static_cast<std::uint8_t>(cpu.In8(0xA1) & ~0x08));
    card.Write8(0x46, 0xEC);
    card.Write8(0x45, 0x04);
    cpu.Out8(kBase + 8, 0x04);
    cpu.Out8(kBase + 9, 0x01);
    machine.Idle(kVirtualSeconds * vpc::kSecond);
    machine.card().CatchUp();
    benchmark::DoNotOptimize(sink.frames());
    if (tick < 625 * kVirtualSeconds - 1) state.SkipWithError("the timer handler did not run");
  }
  Report(state);
}
BENCHMARK(BM_FourteenVoicesWithTimerHandler)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
