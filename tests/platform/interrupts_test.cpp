// Interrupt delivery through the controllers and the vector table, and what happens when a
// program's bug sends the machine somewhere it should not go.
#include <gtest/gtest.h>

#include <vector>

#include "platform/cpu.h"
#include "platform/machine.h"
#include "support/lambda_program.h"

namespace {

using testing_support::LambdaProgram;

TEST(Interrupts, SlaveLinesReachTheirVectorsInPriorityOrder) {
  vpc::Machine machine;
  vpc::Cpu cpu(machine);
  std::vector<int> order;
  LambdaProgram program([&] {
    for (int vector : {0x0F, 0x73, 0x0B}) {
      machine.SetVector(static_cast<std::uint8_t>(vector), cpu.EntryPoint([&, vector] {
        order.push_back(vector);
        if (vector >= 0x70) cpu.Out8(0xA0, 0x20);
        cpu.Out8(0x20, 0x20);
      }));
    }
    cpu.Out8(0x21, 0x00);  // open every line
    cpu.Out8(0xA1, 0x00);
    cpu.Cli();
    machine.pic().Raise(7);
    machine.pic().Raise(11);
    machine.pic().Raise(3);
    cpu.Sti();  // all three are delivered here, highest priority first
  });
  machine.Run(program, "irq", "");
  // The slave sits on the master's line 2, so its line 11 outranks lines 3 and 7.
  EXPECT_EQ(order, (std::vector<int>{0x73, 0x0B, 0x0F}));
}

TEST(Interrupts, AnInterruptIntoAnEndedProgramIsACountedFault) {
  vpc::Machine machine;
  vpc::Cpu cpu(machine);
  LambdaProgram careless([&] {
    machine.SetVector(0x08, cpu.EntryPoint([&] { cpu.Out8(0x20, 0x20); }));
    // exits without putting the timer vector back
  });
  machine.Run(careless, "careless", "");
  EXPECT_EQ(machine.faults().Count(vpc::Fault::kInvalidHandler), 0u);
  machine.Idle(200 * vpc::kMillisecond);  // the BIOS timer keeps running at 18.2 Hz
  EXPECT_GE(machine.faults().Count(vpc::Fault::kInvalidHandler), 3u);
}

TEST(Interrupts, ABusLine2HandlerLostWithItsProgramDoesNotCloseTheCascade) {
  vpc::Machine machine;
  vpc::Cpu cpu(machine);
  LambdaProgram careless(
      [&] { machine.SetVector(0x0A, cpu.EntryPoint([&] { cpu.Out8(0x20, 0x20); })); });
  machine.Run(careless, "careless", "");
  // IRQ 9, where the bus's line 2 arrives, is open from boot; the BIOS passes it on to 0Ah.
  for (int i = 0; i < 3; ++i) {
    machine.pic().Raise(9);
    machine.Idle(vpc::kMillisecond);
  }
  EXPECT_EQ(machine.faults().Count(vpc::Fault::kInvalidHandler), 3u);
  EXPECT_EQ(machine.pic().master().isr, 0);
  EXPECT_EQ(machine.pic().slave().isr, 0);
}

TEST(Interrupts, WildAddressesAndUnknownPortsAreLoggedNotFatal) {
  vpc::Machine machine;
  vpc::Cpu cpu(machine);
  LambdaProgram wild([&] {
    cpu.Write8(0xFFFF, 0x0020, 1);  // linear 100010h: past the megabyte
    EXPECT_EQ(cpu.Read8(0xFFFF, 0x0020), 0xFF);
    EXPECT_EQ(cpu.In8(0x0123), 0xFF);
    EXPECT_EQ(cpu.In8(0x0123), 0xFF);
    EXPECT_EQ(cpu.Conventional(0x9FFF, 0x0000, 32), nullptr);
  });
  machine.Run(wild, "wild", "");
  EXPECT_EQ(machine.faults().Count(vpc::Fault::kWildAddress), 3u);
  EXPECT_EQ(machine.faults().Count(vpc::Fault::kUnknownPort), 1u);
}

TEST(Interrupts, BiosTimeOfDayCountsAt18Hz) {
  vpc::Machine machine;
  vpc::Cpu cpu(machine);
  machine.Idle(10 * vpc::kSecond);
  // 10 s at 1193180 / 65536 Hz = 182.04 ticks.
  EXPECT_EQ(cpu.Read32(0x0040, 0x006C), 182u);
}

TEST(Interrupts, SegmentOffsetArithmeticWrapsAt64K) {
  vpc::Machine machine;
  vpc::Cpu cpu(machine);
  cpu.Write16(0x2000, 0xFFFF, 0xBEEF);
  EXPECT_EQ(cpu.Read8(0x2000, 0xFFFF), 0xEF);
  EXPECT_EQ(cpu.Read8(0x2000, 0x0000), 0xBE);  // the high byte wrapped to offset 0
  const std::uint8_t bytes[4] = {1, 2, 3, 4};
  cpu.WriteBlock(0x3000, 0xFFFE, bytes, 4);
  EXPECT_EQ(cpu.Read16(0x3000, 0x0000), 0x0403);
}

}  // namespace
