// The loader, the memory arena and the read-only file services, through INT 21h as a program
// calls them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/cpu.h"
#include "platform/dos.h"
#include "platform/machine.h"
#include "support/lambda_program.h"
#include "support/temp_folder.h"

namespace {

using testing_support::LambdaProgram;

// Exercises DOS from inside a running program: each test wraps its calls in a LambdaProgram and
// issues them as INT 21h with filled-in registers. Results come back in the returned copy, with
// the carry flag marking a refusal. What only shows after the program has ended, such as its exit
// code, console text and freed memory, is checked once Run returns.
vpc::Registers Call(vpc::Cpu& cpu, vpc::Registers regs) {
  cpu.Int(0x21, regs);
  return regs;
}

std::string CommandTail(vpc::Cpu& cpu) {
  vpc::Registers regs;
  regs.ax = 0x6200;
  // Function 62h returns the segment of the program's prefix in BX. The prefix holds the tail's
  // length at 80h and its characters from 81h on.
  const std::uint16_t psp = Call(cpu, regs).bx;
  std::string tail;
  for (int i = 0; i < cpu.Read8(psp, 0x80); ++i) {
    tail += static_cast<char>(cpu.Read8(psp, static_cast<std::uint16_t>(0x81 + i)));
  }
  return tail;
}

TEST(Dos, ProgramSeesItsCommandLineAndItsExitCodeAndOutputComeBack) {
  vpc::Machine machine;
  vpc::Cpu cpu(machine);
  std::string tail;
  LambdaProgram program([&] {
    tail = CommandTail(cpu);
    // Function 09h prints up to the dollar sign, which is not printed itself.
    const char text[] = "hello$";
    cpu.WriteBlock(0x1000, 0, reinterpret_cast<const std::uint8_t*>(text), sizeof text);
    vpc::Registers regs;
    regs.ax = 0x0900;
    regs.ds = 0x1000;
    Call(cpu, regs);
    // Function 4Ch ends the program with the code in AL, here 7, and does not come back to the
    // caller.
    regs.ax = 0x4C07;
    Call(cpu, regs);
    ADD_FAILURE() << "exit returned";
  });
  const vpc::RunResult result = machine.Run(program, "greet", "f o");
  // The tail starts with a blank that the string given to Run did not have.
  EXPECT_EQ(tail, " f o");
  EXPECT_EQ(result.exit_code, 7);
  EXPECT_EQ(result.console, "hello");
}

TEST(Dos, ArenaIsFirstFitAndARefusalReportsTheLargestBlock) {
  vpc::MachineConfig config;
  config.free_paragraphs = 0x3000;
  vpc::Machine machine(config);
  vpc::Cpu cpu(machine);
  LambdaProgram program([&] {
    // Function 48h takes a size in paragraphs in BX and returns the block's segment in AX.
    const auto alloc = [&](std::uint16_t paragraphs) {
      vpc::Registers regs;
      regs.ax = 0x4800;
      regs.bx = paragraphs;
      return Call(cpu, regs);
    };
    const vpc::Registers a = alloc(0x100);
    const vpc::Registers b = alloc(0x200);
    ASSERT_FALSE(a.carry);
    ASSERT_FALSE(b.carry);
    // The blocks lie back to back: b starts exactly 100h paragraphs after a, with nothing in
    // between.
    EXPECT_EQ(b.ax, a.ax + 0x100);
    vpc::Registers free_a;
    free_a.ax = 0x4900;
    free_a.es = a.ax;
    EXPECT_FALSE(Call(cpu, free_a).carry);
    EXPECT_EQ(alloc(0x80).ax, a.ax);  // first fit: back into the hole
    const std::uint16_t largest = machine.dos().LargestFree();
    // F000h paragraphs exceed the 3000h the machine was given, so this must fail whatever is free.
    const vpc::Registers refused = alloc(0xF000);
    EXPECT_TRUE(refused.carry);
    // Error 8 is DOS's code for insufficient memory, and BX carries the size of the largest free
    // block.
    EXPECT_EQ(refused.ax, 8);
    EXPECT_EQ(refused.bx, largest);
    // The reported size must be usable as it stands, without any margin.
    EXPECT_FALSE(alloc(largest).carry);
    vpc::Registers free_unknown;
    free_unknown.ax = 0x4900;
    free_unknown.es = 0x1234;
    EXPECT_TRUE(Call(cpu, free_unknown).carry) << "a segment that is no block is refused";
  });
  // Taken before the run: the program exits with several blocks still allocated, and the total
  // must return to this value.
  const std::uint32_t before = machine.dos().TotalFree();
  machine.Run(program, "arena", "");
  EXPECT_EQ(machine.dos().TotalFree(), before) << "DOS takes back everything at exit";
}

TEST(Dos, FilesOpenCaseInsensitivelyReadOnlyAndOnlyByBareName) {
  const testing_support::TempFolder folder("dos_test_files");
  std::ofstream(folder / "Data.Bin", std::ios::binary) << "0123456789";
  vpc::MachineConfig config;
  config.dos_folder = folder.path();
  vpc::Machine machine(config);
  vpc::Cpu cpu(machine);
  LambdaProgram program([&] {
    const auto open = [&](const std::string& name, std::uint8_t mode) {
      // One byte more than the name's length, so that the terminating zero DOS looks for is copied
      // too.
      cpu.WriteBlock(0x1000, 0, reinterpret_cast<const std::uint8_t*>(name.c_str()),
                     name.size() + 1);
      vpc::Registers regs;
      regs.ax = static_cast<std::uint16_t>(0x3D00 | mode);
      regs.ds = 0x1000;
      return Call(cpu, regs);
    };
    EXPECT_TRUE(open("data.bin", 1).carry) << "writing is refused";
    EXPECT_TRUE(open("../data.bin", 0).carry);
    // The folder does hold a file of this name, so it is the drive and path that get it refused.
    EXPECT_TRUE(open("C:\\DATA.BIN", 0).carry);
    const vpc::Registers opened = open("DATA.BIN", 0);
    ASSERT_FALSE(opened.carry);
    // Function 42h with AL 0 seeks from the start of the file, here to offset 6.
    vpc::Registers seek;
    seek.ax = 0x4200;
    seek.bx = opened.ax;
    seek.dx = 6;
    EXPECT_FALSE(Call(cpu, seek).carry);
    vpc::Registers read;
    read.ax = 0x3F00;
    read.bx = opened.ax;
    read.cx = 100;
    read.ds = 0x2000;
    const vpc::Registers got = Call(cpu, read);
    // The file has ten bytes and reading starts at 6, so 4 of the 100 requested arrive.
    EXPECT_EQ(got.ax, 4) << "a read past the end comes back short";
    // The characters 6789 are the bytes 36h to 39h, and the lowest address holds the lowest byte.
    EXPECT_EQ(cpu.Read32(0x2000, 0), 0x39383736u);
  });
  machine.Run(program, "files", "");
}

}  // namespace
