// Poll skipping must be invisible: a busy-wait sees the same values at the same virtual times as
// a loop that really spins, only faster.
#include <gtest/gtest.h>

#include <functional>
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
// change it sees and when. With `spin_call` the waits go through SpinUntil, else they spin on
// plain reads.
std::vector<Observation> Watch(bool poll_skipping, bool spin_call) {
  vpc::MachineConfig config;
  config.poll_skipping = poll_skipping;
  vpc::Machine machine(config);
  vpc::Cpu cpu(machine);
  vpc::SharedWord ticks(cpu);
  std::vector<Observation> seen;
  machine.keyboard().PressAt(3 * vpc::kMillisecond + 123, 0x1E);
  const auto wait = [&](const std::function<bool()>& done) {
    if (spin_call) {
      cpu.SpinUntil(done);
    } else {
      while (!done()) {
      }
    }
  };

  testing_support::LambdaProgram program([&] {
    std::uint8_t last_code = 0;
    wait([&] {
      const std::uint8_t code = cpu.In8(0x60);
      if (code != last_code) seen.push_back({machine.Now(), code});
      last_code = code;
      return code == 0x1E;
    });
    // A timer at about 1 kHz, counted by a handler; the main loop polls the count together with
    // the keyboard's port, a turn of two reads.
    machine.SetVector(0x08, cpu.EntryPoint([&] {
      cpu.Out8(0x20, 0x20);
      ticks.Store(static_cast<std::uint16_t>(ticks.Load() + 1));
    }));
    cpu.Out8(0x43, 0x34);
    cpu.Out8(0x40, 0xA9);
    cpu.Out8(0x40, 0x04);
    std::uint16_t last = 0;
    wait([&] {
      const std::uint16_t now = ticks.Load();
      cpu.In8(0x60);
      if (now != last) seen.push_back({machine.Now(), now});
      last = now;
      return now >= 5;
    });
  });
  machine.Run(program, "watch", "");
  return seen;
}

TEST(PollSkipping, SeesWhatASpinningLoopSees) {
  const auto spinning = Watch(false, false);
  ASSERT_EQ(spinning.size(), 6u);
  EXPECT_EQ(Watch(true, true), spinning);
  EXPECT_EQ(Watch(false, true), spinning);
  EXPECT_EQ(Watch(true, false), spinning);
}

// Reads that repeat outside a declared wait are straight-line code, not a loop: each costs its
// own time and no more, whatever answers it gets and whatever events are armed.
TEST(PollSkipping, RepeatedReadsOutsideAWaitCostTheirTime) {
  struct Case {
    const char* what;
    std::function<void(vpc::Cpu&, vpc::SharedWord&)> reads;
    vpc::Nanos cost;
  };
  const Case cases[] = {
      {"six reads of the card's mix port",
       [](vpc::Cpu& cpu, vpc::SharedWord&) {
         for (int i = 0; i < 6; ++i) cpu.In8(0x220);
       },
       6 * vpc::kMicrosecond},
      {"a sequencer register twice",
       [](vpc::Cpu& cpu, vpc::SharedWord&) {
         cpu.In8(0x3C5);
         cpu.In8(0x3C5);
       },
       2 * vpc::kMicrosecond},
      {"a shared word twice",
       [](vpc::Cpu&, vpc::SharedWord& word) {
         word.Load();
         word.Load();
       },
       2 * vpc::Machine::kSharedReadCost},
      {"A B A B",
       [](vpc::Cpu& cpu, vpc::SharedWord& word) {
         for (int i = 0; i < 2; ++i) {
           cpu.In8(0x3C5);
           word.Load();
         }
       },
       2 * (vpc::kMicrosecond + vpc::Machine::kSharedReadCost)},
      {"a word read of input status, three times",
       [](vpc::Cpu& cpu, vpc::SharedWord&) {
         for (int i = 0; i < 3; ++i) cpu.In16(0x3DA);
       },
       3 * vpc::kMicrosecond},
  };
  for (const Case& c : cases) {
    for (const bool after_retrace_wait : {false, true}) {
      vpc::Machine machine;
      vpc::Cpu cpu(machine);
      vpc::SharedWord word(cpu);
      vpc::Nanos elapsed = 0;
      testing_support::LambdaProgram program([&] {
        // The BIOS's 18.2 Hz timer is armed; a retrace wait leaves its own read as the last one.
        if (after_retrace_wait) cpu.PollIn8(0x3DA, 0x08, 0x08);
        const vpc::Nanos start = machine.Now();
        c.reads(cpu, word);
        elapsed = machine.Now() - start;
      });
      machine.Run(program, "reads", "");
      EXPECT_EQ(elapsed, c.cost) << c.what << (after_retrace_wait ? ", after a retrace wait" : "");
    }
  }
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
