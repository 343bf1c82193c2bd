// The runtime's start and exit around a program, and the argument check that comes first.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "parts/frame/frame_table.h"
#include "parts/frame/part_frame.h"
#include "parts/frame/program_services.h"
#include "parts/opening/opening_program.h"
#include "platform/card/card.h"
#include "platform/dos.h"
#include "platform/pit.h"
#include "tests/parts/frame_fixture.h"
#include "tests/support/temp_folder.h"

namespace {

using frame_tests::AllVectors;

// Checks what a program leaves behind when it ends early or normally. The first test drives
// ProgramServices alone through Start, a written line and Exit, and compares all 256 vectors. The
// others run the opening, or the credits frame, with a wrong argument count, letters out of range
// or an unusable music file. Where a refusal should come before any hardware is used, the
// machine's clock must not have moved.
TEST(ProgramServices, ExitPutsBackTheNineteenVectorsAndNothingElse) {
  vpc::Machine machine;
  vpc::Cpu cpu(machine);
  const frame_tests::Vectors before = AllVectors(machine);
  frame::ProgramServices services(cpu);
  vpc::FarPtr runtime_divide{};
  testing_support::LambdaProgram program([&] {
    services.Start();
    // Read between Start and Exit, the only time the runtime's divide handler is installed;
    // afterwards the vector is back to its old value.
    runtime_divide = machine.GetVector(0x00);
    // What a program might do to vectors of the saved set and to one outside it.
    for (const std::uint8_t v : {0x02, 0x1B, 0x3F, 0x75}) {
      // The offset repeats the vector number, so each planted pointer is different and none can
      // pass for the one that was there before.
      machine.SetVector(v, vpc::FarPtr{0x1234, v});
    }
    machine.SetVector(0x60, vpc::FarPtr{0x1234, 0x60});
    services.WriteLine("line one");
    services.Exit(7);
  });
  const vpc::RunResult result = machine.Run(program, "services", "");
  EXPECT_EQ(result.exit_code, 7);
  EXPECT_EQ(result.console, "line one\r\n");
  EXPECT_NE(runtime_divide, before[0x00]);  // the runtime's own handler was in place
  const frame_tests::Vectors after = AllVectors(machine);
  for (int v = 0; v < 256; ++v) {
    if (v == 0x60) continue;
    EXPECT_EQ(after[v], before[v]) << "vector " << v;
  }
  // Vector 60h is outside the saved set, so the program's own pointer survives the exit.
  EXPECT_EQ(after[0x60], (vpc::FarPtr{0x1234, 0x60}));
  EXPECT_EQ(machine.faults().SeriousCount(), 0u);
}

class WrongArgumentCount : public ::testing::TestWithParam<const char*> {};

TEST_P(WrongArgumentCount, OpeningWritesTheLineAndTouchesNothing) {
  vpc::Machine machine;
  vpc::Cpu cpu(machine);
  const frame_tests::Vectors before = AllVectors(machine);
  const std::uint32_t free_before = machine.dos().TotalFree();
  const vpc::Nanos time_before = machine.Now();
  auto program = MakeOpeningProgram(cpu);
  const vpc::RunResult result = machine.Run(*program, "opening", GetParam());
  // A wrong count ends with code 0, unlike a bad letter or music file, which ends with
  // kBadSetupExitCode.
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.console, "This program requires Microsoft Windows.\r\n");
  // Every port access costs time: none happened, so neither the card nor the VGA nor the timer
  // was touched.
  EXPECT_EQ(machine.Now(), time_before);
  EXPECT_EQ(AllVectors(machine), before);
  EXPECT_EQ(machine.dos().TotalFree(), free_before);
  // -1 stands for no line: nothing has routed the card's interrupt.
  EXPECT_EQ(machine.card().routed_line(), -1);
}

// None, one and three arguments, around the two that the opening demands.
INSTANTIATE_TEST_SUITE_P(Counts, WrongArgumentCount, ::testing::Values("", "f", "f o 1"));

TEST(ArgumentCheck, CreditsWantsThreeArguments) {
  vpc::Machine machine;
  vpc::Cpu cpu(machine);
  const vpc::RunResult two =
      frame_tests::RunFrame(machine, cpu, frame::PartProgram::kCredits, "f o",
                            [](frame::PartFrame& frame, screen::ScreenLibrary&) {
                              // The same order as in the accepted run below: ProgramStart first,
                              // then the check, which ends the program itself when the count is
                              // wrong.
                              frame.ProgramStart();
                              frame.CheckArguments();
                              ADD_FAILURE() << "two arguments accepted";
                            });
  EXPECT_EQ(two.exit_code, 0);
  EXPECT_EQ(two.console, "This program requires Microsoft Windows.\r\n");
  // Starts false, so the last expectation also fails if the body ends before it reads the flag.
  bool skip = false;
  frame_tests::RunFrame(machine, cpu, frame::PartProgram::kCredits, "f o 1",
                        [&](frame::PartFrame& frame, screen::ScreenLibrary&) {
                          frame.ProgramStart();
                          frame.CheckArguments();
                          skip = frame.arguments().skip_end_scroller;
                          // 'f' is one step of 10h above 210h, and 'o' is eleven letters after
                          // 'd'.
                          EXPECT_EQ(frame.port(), 0x220);
                          EXPECT_EQ(frame.irq(), 11);
                        });
  EXPECT_TRUE(skip);
}

struct RefusalCase {
  const char* arguments;
  const char* console;
};

void PrintTo(const RefusalCase& c, std::ostream* os) {
  std::string arguments = c.arguments;
  // Blanks are not allowed in googletest names, so "d o" becomes d_o.
  for (char& ch : arguments) {
    if (ch == ' ') ch = '_';
  }
  *os << arguments;
}

class Refusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(Refusal, LettersOutsideTheTablesAreRefusedBeforeTheCardIsTouched) {
  vpc::Machine machine;
  vpc::Cpu cpu(machine);
  const vpc::Nanos time_before = machine.Now();
  auto program = MakeOpeningProgram(cpu);
  const vpc::RunResult result = machine.Run(*program, "opening", GetParam().arguments);
  EXPECT_EQ(result.exit_code, frame::kBadSetupExitCode);
  EXPECT_EQ(result.console, GetParam().console);
  // Port accesses cost machine time, so an unchanged clock means that none took place.
  EXPECT_EQ(machine.Now(), time_before);
}

// Each bad letter is the one just before or just after its range, paired with a good letter for
// the other setting, so only one message can apply.
INSTANTIATE_TEST_SUITE_P(
    Letters, Refusal,
    ::testing::Values(
        RefusalCase{"d o", "Sound card port letter 'd' is not one of e to j (210h to 260h).\r\n"},
        RefusalCase{"k o", "Sound card port letter 'k' is not one of e to j (210h to 260h).\r\n"},
        RefusalCase{"f c",
                    "Sound card interrupt letter 'c' is not one of d to s (lines 0 to 15).\r\n"},
        RefusalCase{"f t",
                    "Sound card interrupt letter 't' is not one of d to s (lines 0 to 15).\r\n"}),
    [](const auto& info) { return testing::PrintToString(info.param); });

TEST(DataFile, AMissingOrShortFileEndsTheProgramWithALineInsteadOfAnEndlessWait) {
  const testing_support::TempFolder folder("parts_tests_short_data");
  {
    // The stream lives in a block of its own, so the file is flushed and closed before any program
    // opens it. The upper-case name also has to be found under the lower-case one in the message.
    std::ofstream short_file(folder / "VELDORAN.000", std::ios::binary);
    short_file << "too short to hold any module";
  }
  const testing_support::TempFolder empty_folder("parts_tests_no_data");

  struct Case {
    std::filesystem::path folder;
    const char* console;
  };
  // The first folder has no music file at all; the second has one of a few bytes, which opens but
  // cannot hold the module.
  for (const Case& c :
       {Case{empty_folder.path(),
             "Cannot open the music file veldoran.000 in the current directory.\r\n"},
        Case{folder.path(),
             "The music file veldoran.000 is too short for this program's module.\r\n"}}) {
    vpc::MachineConfig config;
    config.dos_folder = c.folder;
    // Stops the run should the program wait forever; the check below then asks for an end within
    // one second of machine time.
    config.time_limit = 20 * vpc::kSecond;
    vpc::Machine machine(config);
    vpc::Cpu cpu(machine);
    const frame_tests::Vectors before = AllVectors(machine);
    auto program = MakeOpeningProgram(cpu);
    // The arguments are good ones, so the run gets past the argument check and fails on the file.
    const vpc::RunResult result = machine.Run(*program, "opening", "f o");
    EXPECT_EQ(result.exit_code, frame::kBadSetupExitCode);
    EXPECT_EQ(result.console, c.console);
    EXPECT_LT(machine.Now(), vpc::kSecond);
    EXPECT_EQ(AllVectors(machine), before);
  }
}

}  // namespace
