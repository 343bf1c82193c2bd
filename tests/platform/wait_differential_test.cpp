// Random programs of waits and plain reads, run with the wait skipping on and off: every read
// must return the same value at the same virtual time, and every handler must run at the same
// time. The programs mix waits that end on their first read, waits of one and of two reads a turn,
// waits on the VGA's status bits and on words a timer handler writes, plain reads that repeat
// (A A, A B A B) outside any wait, and writes between them.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "platform/cpu.h"
#include "platform/machine.h"
#include "support/lambda_program.h"

namespace {

struct Seen {
  char what;  // 'r' a read, 'w' a wait's last read, 'h' a handler's entry
  vpc::Nanos time;
  std::uint32_t value;
  bool operator==(const Seen&) const = default;
};

constexpr std::uint16_t kStatus = 0x3DA;
constexpr std::uint16_t kSequencerData = 0x3C5;
constexpr std::uint16_t kKeyboardData = 0x60;
constexpr std::uint16_t kTimerData = 0x40;

std::vector<Seen> RunRandomProgram(std::uint32_t seed, bool poll_skipping) {
  vpc::MachineConfig config;
  config.poll_skipping = poll_skipping;
  config.time_limit = 30 * vpc::kSecond;
  vpc::Machine machine(config);
  vpc::Cpu cpu(machine);
  vpc::SharedWord ticks(cpu);
  vpc::SharedWord flag(cpu);
  std::vector<Seen> seen;
  std::mt19937 random(seed);
  const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  for (int k = 0; k < 4; ++k) {
    machine.keyboard().PressAt(static_cast<vpc::Nanos>(random() % 200'000'000u),
                               static_cast<std::uint8_t>(1 + pick(80)));
  }

  testing_support::LambdaProgram program([&] {
    vpc::Registers regs;
    regs.ax = pick(2) ? 0x13 : 0x03;
    cpu.Int(0x10, regs);
    // A timer somewhere between 300 Hz and 5 kHz whose handler counts, and every so often flips
    // a flag and reads the status port itself.
    machine.SetVector(0x08, cpu.EntryPoint([&] {
      seen.push_back({'h', machine.Now(), ticks.Load()});
      ticks.Store(static_cast<std::uint16_t>(ticks.Load() + 1));
      if (ticks.Load() % 3 == 0) flag.Store(static_cast<std::uint16_t>(flag.Load() ^ 1));
      if (ticks.Load() % 5 == 0) cpu.In8(kStatus);
      cpu.Out8(0x20, 0x20);
    }));
    const std::uint16_t divisor = static_cast<std::uint16_t>(240 + random() % 3800);
    cpu.Out8(0x43, 0x34);
    cpu.Out8(0x40, static_cast<std::uint8_t>(divisor));
    cpu.Out8(0x40, static_cast<std::uint8_t>(divisor >> 8));

    const std::uint16_t ports[] = {kStatus, kSequencerData, kKeyboardData, kTimerData};
    for (int step = 0; step < 160; ++step) {
      switch (pick(9)) {
        case 0: {  // the same port read two to five times, straight-line
          const std::uint16_t port = ports[pick(4)];
          for (int n = 2 + pick(4); n > 0; --n) seen.push_back({'r', machine.Now(), cpu.In8(port)});
          break;
        }
        case 1: {  // A B A B: a port and a shared word in turn
          const std::uint16_t port = ports[pick(4)];
          for (int n = 0; n < 2; ++n) {
            seen.push_back({'r', machine.Now(), cpu.In8(port)});
            seen.push_back({'r', machine.Now(), ticks.Load()});
          }
          break;
        }
        case 2: {  // a wait on status bits, through the port-wait call
          const std::uint8_t mask =
              static_cast<std::uint8_t>(pick(3) == 0 ? 0x09 : 1 << pick(2) * 3);
          std::uint8_t value = static_cast<std::uint8_t>(mask & random());
          if (mask == 0x09 && value == 0x08) value = 0x09;  // the retrace is outside the display
          seen.push_back({'w', machine.Now(), cpu.PollIn8(kStatus, mask, value)});
          break;
        }
        case 3: {  // a wait on status bits as a spin
          const std::uint8_t mask = static_cast<std::uint8_t>(1 << pick(2) * 3);
          const std::uint8_t value = static_cast<std::uint8_t>(mask & random());
          std::uint8_t last = 0;
          cpu.SpinUntil([&] { return ((last = cpu.In8(kStatus)) & mask) == value; });
          seen.push_back({'w', machine.Now(), last});
          break;
        }
        case 4: {  // a wait for the count to move on by 0 (over at once), 1 or 2
          const std::uint16_t until = static_cast<std::uint16_t>(ticks.Load() + pick(3));
          std::uint16_t last = 0;
          cpu.SpinUntil(
              [&] { return static_cast<std::int16_t>((last = ticks.Load()) - until) >= 0; });
          seen.push_back({'w', machine.Now(), last});
          break;
        }
        case 5: {  // two reads a turn: the flag and a status bit together
          const std::uint16_t want = static_cast<std::uint16_t>(pick(2));
          std::uint32_t last = 0;
          cpu.SpinUntil([&] {
            const std::uint16_t f = flag.Load();
            const std::uint8_t s = cpu.In8(kStatus);
            last = static_cast<std::uint32_t>(f << 8 | s);
            return f == want && (s & 0x08) != 0;
          });
          seen.push_back({'w', machine.Now(), last});
          break;
        }
        case 6: {  // a wait for a key's scan code to change
          const std::uint8_t before = cpu.In8(kKeyboardData);
          std::uint8_t last = 0;
          cpu.SpinUntil(
              [&] { return (last = cpu.In8(kKeyboardData)) != before || ticks.Load() % 7 == 6; });
          seen.push_back({'w', machine.Now(), last});
          break;
        }
        case 7:  // a write between reads
          cpu.Out8(0x3C8, static_cast<std::uint8_t>(random()));
          break;
        default: {  // a word read of the status port, twice
          for (int n = 0; n < 2; ++n) seen.push_back({'r', machine.Now(), cpu.In16(kStatus)});
          break;
        }
      }
    }
    cpu.Out8(0x43, 0x34);
    cpu.Out8(0x40, 0x00);
    cpu.Out8(0x40, 0x00);
  });
  const vpc::RunResult result = machine.Run(program, "random", "");
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(machine.faults().SeriousCount(), 0u) << machine.faults().Describe();
  return seen;
}

TEST(WaitSkipping, RandomProgramsSeeWhatSpinningSees) {
  for (std::uint32_t seed = 1; seed <= 24; ++seed) {
    const std::vector<Seen> spinning = RunRandomProgram(seed, false);
    const std::vector<Seen> skipping = RunRandomProgram(seed, true);
    ASSERT_GT(spinning.size(), 100u) << "seed " << seed;
    ASSERT_EQ(skipping.size(), spinning.size()) << "seed " << seed;
    for (std::size_t i = 0; i < spinning.size(); ++i) {
      ASSERT_EQ(skipping[i], spinning[i])
          << "seed " << seed << ", observation " << i << " ('" << spinning[i].what << "' at "
          << spinning[i].time << " ns, skipping saw '" << skipping[i].what << "' at "
          << skipping[i].time << " ns)";
    }
  }
}

}  // namespace
