// Poll skipping must be invisible: a busy-wait sees the same values at the same virtual times as
// a loop that really spins, only faster.
#include <gtest/gtest.h>

#include <vector>

#include "platform/cpu.h"
#include "platform/machine.h"
#include "support/lambda_program.h"

namespace {

struct Observation {
  vpc::Nanos time;
  std::uint16_t value;
  bool operator==(const Observation&) const = default;
};

// Waits on the keyboard's data port and then on a word the timer handler counts, recording every
// change it sees and when.
std::vector<Observation> Watch(bool poll_skipping) {
  vpc::MachineConfig config;
  config.poll_skipping = poll_skipping;
  vpc::Machine machine(config);
  vpc::Cpu cpu(machine);
  vpc::SharedWord ticks(cpu);
  std::vector<Observation> seen;
  machine.keyboard().PressAt(3 * vpc::kMillisecond + 123, 0x1E);

  testing_support::LambdaProgram program([&] {
    std::uint8_t last_code = 0;
    while (last_code != 0x1E) {
      const std::uint8_t code = cpu.In8(0x60);
      if (code != last_code) seen.push_back({machine.Now(), code});
      last_code = code;
    }
    // A timer at about 1 kHz, counted by a handler; the main loop polls the count.
    machine.SetVector(0x08, cpu.EntryPoint([&] {
      cpu.Out8(0x20, 0x20);
      ticks.Store(static_cast<std::uint16_t>(ticks.Load() + 1));
    }));
    cpu.Out8(0x43, 0x34);
    cpu.Out8(0x40, 0xA9);
    cpu.Out8(0x40, 0x04);
    std::uint16_t last = 0;
    while (last < 5) {
      const std::uint16_t now = ticks.Load();
      if (now != last) seen.push_back({machine.Now(), now});
      last = now;
    }
  });
  machine.Run(program, "watch", "");
  return seen;
}

TEST(PollSkipping, SeesWhatASpinningLoopSees) {
  const auto spinning = Watch(false);
  const auto skipping = Watch(true);
  ASSERT_EQ(spinning.size(), 6u);
  EXPECT_EQ(skipping, spinning);
}

// Waits on bits of the VGA's input status 1 while a timer handler at about 3.3 kHz takes the
// bus, in text mode and then in mode 12h (another frame length), recording when each wait ended
// and what it read. With `poll_call` the waits go through PollIn8, else they spin on In8. The
// table ends with a wait that is over at its first read, which repeats the read before it.
std::vector<Observation> WaitOnStatus(bool poll_skipping, bool poll_call) {
  vpc::MachineConfig config;
  config.poll_skipping = poll_skipping;
  vpc::Machine machine(config);
  vpc::Cpu cpu(machine);
  std::vector<Observation> seen;
  struct Wait {
    std::uint8_t mask, value;
  };
  // The retrace wait (end of one, start of the next), display on and off, both bits at once.
  const Wait waits[] = {{0x08, 0x00}, {0x08, 0x08}, {0x01, 0x00}, {0x01, 0x01}, {0x09, 0x00},
                        {0x09, 0x09}, {0x08, 0x00}, {0x08, 0x08}, {0x08, 0x08}};
  testing_support::LambdaProgram program([&] {
    machine.SetVector(0x08, cpu.EntryPoint([&] {
      cpu.In8(0x3DA);
      cpu.Out8(0x20, 0x20);
    }));
    cpu.Out8(0x43, 0x34);
    cpu.Out8(0x40, 0x69);
    cpu.Out8(0x40, 0x01);
    for (const std::uint8_t mode : {0x03, 0x12}) {
      vpc::Registers regs;
      regs.ax = mode;
      cpu.Int(0x10, regs);
      for (int round = 0; round < 40; ++round) {
        for (const Wait& w : waits) {
          std::uint8_t read;
          if (poll_call) {
            read = cpu.PollIn8(0x3DA, w.mask, w.value);
          } else {
            while (((read = cpu.In8(0x3DA)) & w.mask) != w.value) {
            }
          }
          seen.push_back({machine.Now(), read});
        }
      }
    }
    cpu.Out8(0x43, 0x34);
    cpu.Out8(0x40, 0x00);
    cpu.Out8(0x40, 0x00);
  });
  machine.Run(program, "status", "");
  return seen;
}

TEST(PollSkipping, PollCallSeesWhatASpinningLoopSees) {
  const auto spinning = WaitOnStatus(false, false);
  ASSERT_EQ(spinning.size(), 2u * 40 * 9);
  EXPECT_EQ(WaitOnStatus(true, true), spinning);
  EXPECT_EQ(WaitOnStatus(false, true), spinning);
}

TEST(PollSkipping, TimeLimitStopsAnEndlessWait) {
  vpc::MachineConfig config;
  config.time_limit = 2 * vpc::kSecond;
  vpc::Machine machine(config);
  vpc::Cpu cpu(machine);
  testing_support::LambdaProgram program([&] {
    while (cpu.In8(0x60) != 0x01) {
    }
  });
  EXPECT_THROW(machine.Run(program, "wait", ""), vpc::StopRequested);
  EXPECT_EQ(machine.Now(), 2 * vpc::kSecond);
}

}  // namespace
