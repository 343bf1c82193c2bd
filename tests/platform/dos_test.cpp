// The loader, the memory arena and the read-only file services, through INT 21h as a program
// calls them.
#include "platform/dos.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/cpu.h"
#include "platform/dos_names.h"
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

// A program's view of files through INT 21h: open (3Dh), read (3Fh), seek (42h), close (3Eh).
class DosFiles {
 public:
  explicit DosFiles(vpc::Cpu& cpu) : cpu_(cpu) {}

  vpc::Registers Open(const std::string& name, std::uint8_t mode = 0) {
    cpu_.WriteBlock(0x1000, 0, reinterpret_cast<const std::uint8_t*>(name.c_str()),
                    name.size() + 1);
    vpc::Registers regs;
    regs.ax = static_cast<std::uint16_t>(0x3D00 | mode);
    regs.ds = 0x1000;
    return Call(cpu_, regs);
  }
  // The position DOS answers, or nullopt when it refused.
  std::optional<std::uint32_t> Seek(std::uint16_t handle, std::uint8_t origin,
                                    std::uint32_t distance) {
    vpc::Registers regs;
    regs.ax = static_cast<std::uint16_t>(0x4200 | origin);
    regs.bx = handle;
    regs.cx = static_cast<std::uint16_t>(distance >> 16);
    regs.dx = static_cast<std::uint16_t>(distance);
    regs = Call(cpu_, regs);
    if (regs.carry) return std::nullopt;
    return static_cast<std::uint32_t>(regs.dx) << 16 | regs.ax;
  }
  std::string Read(std::uint16_t handle, std::uint16_t count) {
    vpc::Registers regs;
    regs.ax = 0x3F00;
    regs.bx = handle;
    regs.cx = count;
    regs.ds = 0x2000;
    regs = Call(cpu_, regs);
    EXPECT_FALSE(regs.carry);
    std::string bytes;
    for (std::uint16_t i = 0; i < regs.ax; ++i) bytes += static_cast<char>(cpu_.Read8(0x2000, i));
    return bytes;
  }

 private:
  vpc::Cpu& cpu_;
};

// Runs `body` as the program `name` on a PC whose DOS files come from `folder`.
void RunWithFiles(const std::filesystem::path& folder, const char* name,
                  const std::function<void(vpc::Cpu&)>& body) {
  vpc::MachineConfig config;
  config.dos_folder = folder;
  vpc::Machine machine(config);
  vpc::Cpu cpu(machine);
  LambdaProgram program([&] { body(cpu); });
  machine.Run(program, name, "");
}

TEST(Dos, FilesOpenCaseInsensitivelyReadOnlyAndOnlyByBareName) {
  const testing_support::TempFolder folder("dos_test_files");
  std::ofstream(folder / "Data.Bin", std::ios::binary) << "0123456789";
  RunWithFiles(folder.path(), "files", [](vpc::Cpu& cpu) {
    DosFiles files(cpu);
    EXPECT_TRUE(files.Open("data.bin", 1).carry) << "writing is refused";
    EXPECT_TRUE(files.Open("../data.bin").carry);
    EXPECT_TRUE(files.Open("C:\\DATA.BIN").carry);
    const vpc::Registers opened = files.Open("DATA.BIN");
    ASSERT_FALSE(opened.carry);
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
    EXPECT_EQ(got.ax, 4) << "a read past the end comes back short";
    EXPECT_EQ(cpu.Read32(0x2000, 0), 0x39383736u);
  });
}

// DOS keeps its file pointer in 32 bits and adds CX:DX to the origin in 32 bits: it may stand past
// the end, where reads come back with nothing, and going back before the start wraps round.
TEST(Dos, SeeksFollowDosThirtyTwoBitPointer) {
  struct Seek {
    std::uint8_t origin;
    std::uint32_t distance;
    std::uint32_t position;  // what DOS answers
  };
  struct Case {
    const char* name;
    std::vector<Seek> seeks;
    std::uint16_t count;
    const char* bytes;  // what a read of `count` then gives
  };
  const Case cases[] = {
      {"from the start", {{0, 6, 6}}, 100, "6789"},
      {"back from the end", {{2, 0xFFFFFFFD, 7}}, 100, "789"},
      {"on from here", {{0, 2, 2}, {1, 3, 5}}, 2, "56"},
      {"past the end", {{2, 5, 15}}, 100, ""},
      {"before the start", {{0, 7, 7}, {1, 0xFFFFFFEC, 0xFFFFFFF3}}, 100, ""},
      {"round from the last position", {{0, 0xFFFFFFFF, 0xFFFFFFFF}, {1, 1, 0}}, 3, "012"},
      {"nothing asked", {{0, 1, 1}}, 0, ""},
  };
  const testing_support::TempFolder folder("dos_test_seek");
  std::ofstream(folder / "digits.txt", std::ios::binary) << "0123456789";
  RunWithFiles(folder.path(), "seeks", [&](vpc::Cpu& cpu) {
    DosFiles files(cpu);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      const vpc::Registers opened = files.Open("DIGITS.TXT");
      ASSERT_FALSE(opened.carry);
      for (const Seek& seek : c.seeks) {
        EXPECT_EQ(files.Seek(opened.ax, seek.origin, seek.distance), seek.position);
      }
      EXPECT_EQ(files.Read(opened.ax, c.count), c.bytes);
      vpc::Registers close;
      close.ax = 0x3E00;
      close.bx = opened.ax;
      EXPECT_FALSE(Call(cpu, close).carry);
    }
    const vpc::Registers opened = files.Open("digits.txt");
    EXPECT_EQ(files.Seek(opened.ax, 3, 0), std::nullopt) << "origin 3 is no origin";
    EXPECT_EQ(files.Seek(static_cast<std::uint16_t>(opened.ax + 1), 0, 0), std::nullopt)
        << "a handle that is not open";
  });
}

// A host file of more than 4 GiB: DOS sees its first 4 GiB - 1 bytes, read from the host where the
// program reads, so that nothing grows with the file.
TEST(Dos, AFileBeyondFourGibibytesIsReadWhereTheProgramReads) {
  const testing_support::TempFolder folder("dos_test_big");
  const std::filesystem::path path = folder / "big.bin";
  {
    std::ofstream out(path, std::ios::binary);
    out << "start";
  }
  // Sparse: only the bytes written take room on the disk.
  std::filesystem::resize_file(path, 6'000'000'000);
  {
    std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out);
    out.seekp(0xFFFFFFFDll);
    out << "ABCD";  // the last two bytes DOS can reach, and two beyond
  }
  RunWithFiles(folder.path(), "big", [](vpc::Cpu& cpu) {
    DosFiles files(cpu);
    const vpc::Registers opened = files.Open("BIG.BIN");
    ASSERT_FALSE(opened.carry);
    EXPECT_EQ(files.Read(opened.ax, 5), "start");
    EXPECT_EQ(files.Seek(opened.ax, 2, 0), 0xFFFFFFFFu) << "the largest size a DOS file has";
    EXPECT_EQ(files.Seek(opened.ax, 0, 0xFFFFFFFD), 0xFFFFFFFDu);
    EXPECT_EQ(files.Read(opened.ax, 100), "AB");
    EXPECT_EQ(files.Seek(opened.ax, 2, 0xFFFFFFFE), 0xFFFFFFFDu);
    EXPECT_EQ(files.Read(opened.ax, 1), "A");
  });
}

// DOS opens a name in any case; of several spellings in one folder, the exact one, else the first
// in byte order, whatever order the directory lists them in.
TEST(Dos, OfSeveralSpellingsOfANameTheExactOneOrTheFirstInByteOrderOpens) {
  struct Case {
    std::vector<const char*> files;  // each holds its own name
    const char* opens;               // the file "data.bin" opens, or "" for none
  };
  const Case cases[] = {
      {{"DATA.BIN"}, "DATA.BIN"},
      {{"DATA.BIN", "data.bin", "Data.Bin"}, "data.bin"},
      {{"data.biN", "Data.bin", "DATA.BIN"}, "DATA.BIN"},
      {{"data.bin/", "dATA.BIN"}, "dATA.BIN"},  // a folder of that name is passed over
      {{"data.bin/"}, ""},
      {{"data.bi", "data.bin2"}, ""},
  };
  for (const Case& c : cases) {
    const testing_support::TempFolder folder("dos_test_names");
    for (const std::string name : c.files) {
      if (name.back() == '/') {
        std::filesystem::create_directory(folder / name.substr(0, name.size() - 1));
      } else {
        std::ofstream(folder / name, std::ios::binary) << name;
      }
    }
    SCOPED_TRACE(c.opens);
    const auto found = vpc::FindDosFile(folder.path(), "data.bin");
    EXPECT_EQ(found ? found->filename().string() : "", c.opens);

    RunWithFiles(folder.path(), "names", [&](vpc::Cpu& cpu) {
      DosFiles files(cpu);
      const vpc::Registers opened = files.Open("data.bin");
      EXPECT_EQ(opened.carry, *c.opens == '\0');
      if (!opened.carry) {
        EXPECT_EQ(files.Read(opened.ax, 100), c.opens);
      }
    });
  }
}

}  // namespace
