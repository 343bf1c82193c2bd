// Each program's out-of-memory exit: its line, text mode where it switches to it, its exit code,
// and neither the timer nor the card's interrupt left pointing into the ended program.
#include <gtest/gtest.h>

#include "parts/frame/frame_table.h"
#include "parts/frame/part_frame.h"
#include "parts/opening/opening_program.h"
#include "platform/pit.h"
#include "tests/parts/frame_fixture.h"

namespace frame {

// Makes each program run short of memory and checks what it leaves behind. One group gives DOS too
// little room for the module, so the start-up fails. The other lets the module load and the music
// and timer start, and then has a block refused. Both take the whole vector table before the run
// and compare it afterwards, along with the console text, the exit code and the video mode. This
// printer lives in the enum's own namespace so that googletest finds it and names the cases after
// the programs.
void PrintTo(PartProgram program, std::ostream* os) { *os << FrameOf(program).name; }

}  // namespace frame

namespace {

using frame::PartProgram;

// text_mode tells whether the program goes back to text mode before it ends; when false, the
// graphics mode set beforehand must still be there.
struct OutOfMemoryCase {
  PartProgram program;
  const char* console;
  bool text_mode;
  int exit_code;
};

void PrintTo(const OutOfMemoryCase& c, std::ostream* os) { frame::PrintTo(c.program, os); }

class OutOfMemory : public ::testing::TestWithParam<OutOfMemoryCase> {};

// A PC whose DOS has room for the program but not for the module's blocks.
vpc::MachineConfig TightMachine(std::uint32_t image_bytes) {
  vpc::MachineConfig config;
  config.dos_folder = SHOW_DATA_FOLDER;
  config.time_limit = 60 * vpc::kSecond;
  // The image size is rounded up to whole paragraphs of 16 bytes. For the opening, 176 * 1024
  // bytes make 11264 paragraphs, and with 16 and 1000 added DOS has 12280. The 1000 spare
  // paragraphs, 16000 bytes, are too few for the module.
  config.free_paragraphs = 16 + (image_bytes + 15) / 16 + 1000;
  return config;
}

TEST_P(OutOfMemory, TheModuleFindsNoMemory) {
  const OutOfMemoryCase& c = GetParam();
  const bool opening = c.program == PartProgram::kOpening;
  // The opening runs as its real program, while the others run as a frame inside a LambdaProgram,
  // so a throwaway one is built here just to ask its image size.
  vpc::Machine machine(
      TightMachine(opening ? 176 * 1024 : testing_support::LambdaProgram([] {}).ImageBytes()));
  vpc::Cpu cpu(machine);
  // Mode 13h has to be on before the run; otherwise a program that never switches to text mode
  // could not be told from one that does.
  frame_tests::RunModeSetter(machine, cpu);
  const frame_tests::Vectors before = frame_tests::AllVectors(machine);
  // Credits demands three arguments. With only two it would stop at the argument check and never
  // reach the module.
  const std::string arguments = c.program == PartProgram::kCredits ? "f o 0" : "f o";

  vpc::RunResult result;
  if (opening) {
    auto program = MakeOpeningProgram(cpu);
    result = machine.Run(*program, "opening", arguments);
  } else {
    result = frame_tests::RunFrame(machine, cpu, c.program, arguments,
                                   [](frame::PartFrame& frame, screen::ScreenLibrary&) {
                                     // StartUp must end the program from inside the call, so the
                                     // next line runs only if the module did fit.
                                     frame.StartUp();
                                     ADD_FAILURE() << "the module loaded";
                                   });
  }
  EXPECT_EQ(result.console, c.console);
  EXPECT_EQ(result.exit_code, c.exit_code);
  EXPECT_EQ(frame_tests::InGraphicsMode(cpu), !c.text_mode);
  EXPECT_EQ(frame_tests::AllVectors(machine), before);
  EXPECT_EQ(machine.faults().SeriousCount(), 0u);
}

// Landscape stands apart with exit code 255 and a second line end. It, the opening and credits
// leave the graphics mode on.
INSTANTIATE_TEST_SUITE_P(
    Programs, OutOfMemory,
    ::testing::Values(
        OutOfMemoryCase{PartProgram::kOpening, "Not enough memory!\r\n", false, 0},
        OutOfMemoryCase{PartProgram::kRotozoom, "Not enough memory, damned!\r\n", true, 0},
        OutOfMemoryCase{PartProgram::kTunnel, "Out of Memory!\r\n", true, 0},
        OutOfMemoryCase{PartProgram::kGreetings, "...and then did they run out of memory.\r\n",
                        true, 0},
        OutOfMemoryCase{PartProgram::kLandscape, "Not enough MEMORY!!!\r\n\r\n", false, 255},
        OutOfMemoryCase{PartProgram::kCredits, "Not Enough MEMORY!!!\r\n", false, 0}),
    [](const auto& info) { return testing::PrintToString(info.param); });

// The card's line 11 sits on vector 68h + 11.
constexpr std::uint8_t kCardVector = 0x68 + 11;

class RefusedAfterMusic : public ::testing::TestWithParam<PartProgram> {};

// The rotozoom and greetings programs take blocks after the music has started; the timer and the
// music come down before the message.
TEST_P(RefusedAfterMusic, TimerAndMusicAreStoppedAndTheirVectorsRestored) {
  // free_paragraphs keeps its default here, because the module has to load before a later block
  // can be refused.
  vpc::MachineConfig config;
  config.dos_folder = SHOW_DATA_FOLDER;
  config.time_limit = 60 * vpc::kSecond;
  vpc::Machine machine(config);
  vpc::Cpu cpu(machine);
  frame_tests::RunModeSetter(machine, cpu);
  const frame_tests::Vectors before = frame_tests::AllVectors(machine);
  bool music_was_playing = false;
  const vpc::RunResult result = frame_tests::RunFrame(
      machine, cpu, GetParam(), "f o", [&](frame::PartFrame& frame, screen::ScreenLibrary& screen) {
        frame.StartUp();
        frame.StartMusic();
        screen.InstallTimer(60);
        // Half a second of machine time lets the timer and the card interrupt while the program is
        // still alive.
        machine.Idle(vpc::kSecond / 2);
        // Shows that the card's vector really was taken over. Without this, the comparison after
        // the run would also pass if the music had never started.
        music_was_playing = machine.GetVector(kCardVector) != before[kCardVector];
        // The refusal ends the program inside this call, with the timer and the music still
        // running.
        frame.RequireBlock(0xFFFF);
        ADD_FAILURE() << "a refused block was accepted";
      });
  EXPECT_TRUE(music_was_playing);
  EXPECT_EQ(result.console, std::string(frame::FrameOf(GetParam()).fail_message) + "\r\n");
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_FALSE(frame_tests::InGraphicsMode(cpu));
  EXPECT_EQ(frame_tests::AllVectors(machine), before);
  // 65536 is the divisor of the BIOS's 18.2 Hz clock, so the 60 Hz rate has been undone too.
  EXPECT_EQ(machine.pit().divisor(), 65536u);
  // Neither interrupt reaches the ended program afterwards.
  machine.Idle(vpc::kSecond);
  EXPECT_EQ(machine.faults().SeriousCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Programs, RefusedAfterMusic,
                         ::testing::Values(PartProgram::kRotozoom, PartProgram::kGreetings),
                         [](const auto& info) { return testing::PrintToString(info.param); });

}  // namespace
