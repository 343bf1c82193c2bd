// How fast the VGA runs a mode-13h program that redraws the whole screen every frame: wait for the
// retrace through 3DAh (as the screen library waits), then write 64000 bytes. Reports virtual
// seconds per wall second with a sink that takes no pixels and with one that takes them, and the
// wall cost of one retrace wait.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "host/null_sink.h"
#include "platform/cpu.h"
#include "platform/machine.h"

namespace {

class PixelSink : public vpc::DisplaySink {
 public:
  bool WantsPixels() const override { return true; }
  void Present(const vpc::VideoFrame& frame) override {
    sum_ += frame.pixels[frame.pixels.size() / 2];
  }
  std::uint64_t sum_ = 0;
};

struct Result {
  double speed;    // virtual seconds per wall second
  double wait_ns;  // wall time of one retrace wait
  std::uint64_t frames;
};

enum class Draw { kNone, kBlock, kBytes };
// The screen library's wait (one call per bit change) or a loop of single reads.
enum class Wait { kPollCall, kSpin };

Result Run(vpc::DisplaySink& sink, Draw draw, double virtual_seconds, Wait wait = Wait::kPollCall) {
  using Clock = std::chrono::steady_clock;
  vpc::Machine machine;
  vpc::Cpu cpu(machine);
  machine.SetDisplaySink(&sink);
  vpc::Registers regs;
  regs.ax = 0x13;
  cpu.Int(0x10, regs);
  std::vector<std::uint8_t> screen(64000);
  const vpc::Nanos end = machine.Now() + static_cast<vpc::Nanos>(virtual_seconds * 1e9);
  const vpc::Nanos virtual_start = machine.Now();
  const auto wall_start = Clock::now();
  Clock::duration waiting{};
  std::uint64_t frames = 0;
  while (machine.Now() < end) {
    const auto wait_start = Clock::now();
    if (wait == Wait::kPollCall) {
      cpu.PollIn8(0x3DA, 0x08, 0x00);
      cpu.PollIn8(0x3DA, 0x08, 0x08);
    } else {
      cpu.SpinUntil([&] { return (cpu.In8(0x3DA) & 0x08) == 0; });
      cpu.SpinUntil([&] { return (cpu.In8(0x3DA) & 0x08) != 0; });
    }
    waiting += Clock::now() - wait_start;
    for (std::size_t i = 0; i < screen.size(); ++i)
      screen[i] = static_cast<std::uint8_t>(i + frames);
    if (draw == Draw::kBlock) {
      cpu.WriteBlock(0xA000, 0, screen.data(), screen.size());
    } else if (draw == Draw::kBytes) {
      for (std::uint16_t i = 0; i < 64000; ++i) cpu.Write8(0xA000, i, screen[i]);
    }
    ++frames;
  }
  const double wall = std::chrono::duration<double>(Clock::now() - wall_start).count();
  const double virt = static_cast<double>(machine.Now() - virtual_start) / 1e9;
  return {virt / wall, std::chrono::duration<double, std::nano>(waiting).count() / frames, frames};
}

}  // namespace

int main() {
  host::NullDisplay null_sink;
  PixelSink pixel_sink;
  const Result waits = Run(null_sink, Draw::kNone, 60);
  const Result null_run = Run(null_sink, Draw::kBlock, 60);
  const Result pixel_run = Run(pixel_sink, Draw::kBlock, 60);
  const Result byte_run = Run(null_sink, Draw::kBytes, 60);
  const Result spins = Run(null_sink, Draw::kNone, 60, Wait::kSpin);
  std::printf("mode 13h, 60 virtual seconds, full redraw each frame:\n");
  std::printf("  null sink:   %8.1f x real time (%llu frames)\n", null_run.speed,
              static_cast<unsigned long long>(null_run.frames));
  std::printf("  pixel sink:  %8.1f x real time\n", pixel_run.speed);
  std::printf("  retrace wait only, null sink: %8.1f x real time\n", waits.speed);
  std::printf("  byte-by-byte writes, null sink: %8.1f x real time\n", byte_run.speed);
  std::printf("  one retrace wait: %.0f ns (from mid-frame %.0f ns)\n", waits.wait_ns,
              null_run.wait_ns);
  std::printf("  one retrace wait as a spin of single reads: %.0f ns\n", spins.wait_ns);
  return 0;
}
