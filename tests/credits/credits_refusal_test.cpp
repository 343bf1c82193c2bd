// The credits program's own refusals: a command line without exactly three arguments, and DOS
// refusing one of its three blocks after the module has loaded (before any music or timer).
#include <gtest/gtest.h>

#include <string>

#include "parts/credits/credits_part.h"
#include "platform/cpu.h"
#include "platform/machine.h"

namespace {

struct Outcome {
  vpc::RunResult result;
  std::size_t faults = 0;
  bool timer_vector_kept = false;
  bool card_vector_kept = false;
  std::uint16_t load_result = 0;
  bool music_started = false;
};

Outcome RunCredits(const std::string& arguments, std::uint32_t free_paragraphs) {
  vpc::MachineConfig config;
  config.dos_folder = SHOW_DATA_FOLDER;
  config.time_limit = 30 * vpc::kSecond;
  config.free_paragraphs = free_paragraphs;
  vpc::Machine machine(config);
  vpc::Cpu cpu(machine);
  const vpc::FarPtr timer = machine.GetVector(0x08);
  const vpc::FarPtr card = machine.GetVector(0x68 + 11);
  credits::CreditsProgram program(cpu);
  Outcome o;
  program.player().SetTickObserver([&o] { o.music_started = true; });
  o.result = machine.Run(program, "credits", arguments);
  o.faults = machine.faults().SeriousCount();
  o.load_result = program.player().load_result();
  const vpc::FarPtr timer_after = machine.GetVector(0x08);
  const vpc::FarPtr card_after = machine.GetVector(0x68 + 11);
  o.timer_vector_kept = timer_after.segment == timer.segment && timer_after.offset == timer.offset;
  o.card_vector_kept = card_after.segment == card.segment && card_after.offset == card.offset;
  return o;
}

TEST(CreditsRefusal, WithoutExactlyThreeArgumentsItOnlyWritesItsLine) {
  for (const char* arguments : {"", "f", "f o", "f o 1 x"}) {
    const Outcome o = RunCredits(arguments, 0);
    EXPECT_EQ(o.result.console, "This program requires Microsoft Windows.\r\n") << arguments;
    EXPECT_EQ(o.result.exit_code, 0) << arguments;
    EXPECT_EQ(o.faults, 0u) << arguments;
  }
}

// Room for the program, its module and two of its 64 KB blocks, not the third. The blocks are
// all requested, then tested; the refusal comes before the music starts, so neither the timer's
// nor the card's vector was ever changed.
TEST(CreditsRefusal, ARefusedBlockEndsItBeforeAnyMusic) {
  const Outcome o = RunCredits("f o 1", 21000);
  EXPECT_GT(o.load_result, 3) << "the module should have loaded";
  EXPECT_EQ(o.result.console, "Not Enough MEMORY!!!\r\n");
  EXPECT_EQ(o.result.exit_code, 0);
  EXPECT_TRUE(o.timer_vector_kept);
  EXPECT_TRUE(o.card_vector_kept);
  EXPECT_FALSE(o.music_started);
  EXPECT_EQ(o.faults, 0u);
}

}  // namespace
