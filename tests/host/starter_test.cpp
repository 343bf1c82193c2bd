// The starter runs programs in turn on one PC: what one leaves in the VGA and the card, the next
// finds; each gets the card's letters; exit codes and console lines come back per program.
#include "host/starter.h"

#include <gtest/gtest.h>

#include "host/null_sink.h"
#include "platform/machine.h"
#include "test_programs.h"

namespace host_tests {
namespace {

// Runs small DOS programs through the starter on one virtual PC and checks what passes between
// them and what is reported for each. A catalog of factories becomes a plan through ShowPlan, and
// Starter::Run works through that plan on the fixture's machine. The programs hand what they saw
// back through captured locals, which the tests read after Run returns. The last test looks at the
// plan alone and needs no machine.
constexpr std::uint16_t kCardBase = 0x240;
constexpr int kCardIrq = 5;

class StarterTest : public ::testing::Test {
 protected:
  StarterTest() : machine_(Config()) {
    machine_.SetDisplaySink(&display_);
    machine_.SetAudioSink(&audio_);
  }
  static vpc::MachineConfig Config() {
    vpc::MachineConfig config;
    config.card_port = kCardBase;
    config.card_irq = kCardIrq;
    // This limit is what ends the endless spinner program; the other programs finish by
    // themselves.
    config.time_limit = 3 * vpc::kSecond;
    return config;
  }

  // The sinks are declared before machine_ and so destroyed after it, because the machine is given
  // their addresses.
  host::NullDisplay display_;
  host::NullAudio audio_;
  vpc::Machine machine_;
  host::Catalog catalog_;
};

TEST_F(StarterTest, TheNextProgramFindsWhatTheLastLeftInTheVgaAndTheCard) {
  std::string seen_tail;
  std::uint32_t seen_dac = 0;
  std::uint8_t seen_dram = 0;
  catalog_.Add("first", 2, Factory([](vpc::Cpu& cpu) {
                 SetDacEntry(cpu, 7, 12, 34, 56);
                 // The address needs more than 16 bits, so both address registers matter: 4321h
                 // goes to 43h and 5 to 44h.
                 PokeDram(cpu, kCardBase, 0x54321, 0xA5);
                 Print(cpu, "first ran\r\n");
                 Exit(cpu, 7);
               }));
  // An entry without a factory is still announced and gets an outcome, with built and finished
  // false, and the plan goes on to the next program.
  catalog_.Add("missing", 2, nullptr);
  catalog_.Add("last", 3, Factory([&](vpc::Cpu& cpu) {
                 seen_tail = CommandTail(cpu);
                 seen_dac = GetDacEntry(cpu, 7);
                 seen_dram = PeekDram(cpu, kCardBase, 0x54321);
                 // The body returns here without calling Exit, which gives exit code 0.
                 Print(cpu, "last ran\r\n");
               }));

  host::Starter starter(machine_, catalog_);
  std::vector<std::string> announced;
  starter.OnStart([&](const host::ProgramOutcome& next) { announced.push_back(next.name); });
  const host::StarterReport report = starter.Run(host::ShowPlan(catalog_, machine_.config(), true));

  EXPECT_EQ(seen_dac, (12u << 16) | (34u << 8) | 56u);
  EXPECT_EQ(seen_dram, 0xA5);
  EXPECT_EQ(seen_tail, "h i 1");  // 240h is the fourth port letter; line 5 is 'i' (105)
  EXPECT_EQ(announced, (std::vector<std::string>{"first", "missing", "last"}));
  ASSERT_EQ(report.outcomes.size(), 3u);
  EXPECT_FALSE(report.stopped);
  EXPECT_TRUE(report.outcomes[0].finished);
  EXPECT_EQ(report.outcomes[0].result.exit_code, 7);
  EXPECT_EQ(report.outcomes[0].result.console, "first ran\r\n");
  EXPECT_FALSE(report.outcomes[1].built);
  EXPECT_FALSE(report.outcomes[1].finished);
  EXPECT_EQ(report.outcomes[2].result.exit_code, 0);
  EXPECT_EQ(report.outcomes[2].result.console, "last ran\r\n");
  EXPECT_EQ(machine_.faults().SeriousCount(), 0u) << machine_.faults().Describe();
}

TEST_F(StarterTest, AStopInsideAProgramEndsThePlanAndIsReported) {
  int later_runs = 0;
  catalog_.Add("spinner", 2, Factory([](vpc::Cpu& cpu) {
                 for (;;) cpu.In8(0x60);  // waits for a key that never comes, until the time limit
               }));
  catalog_.Add("after", 2, Factory([&](vpc::Cpu&) { ++later_runs; }));
  host::Starter starter(machine_, catalog_);
  const host::StarterReport report =
      starter.Run(host::ShowPlan(catalog_, machine_.config(), false));
  EXPECT_TRUE(report.stopped);
  EXPECT_EQ(report.stop_reason, "time limit reached");
  // The program after the stopped one gets no outcome at all, not even an unfinished one.
  ASSERT_EQ(report.outcomes.size(), 1u);
  EXPECT_FALSE(report.outcomes[0].finished);
  EXPECT_EQ(later_runs, 0);
  EXPECT_EQ(machine_.Now(), 3 * vpc::kSecond);
}

TEST(ShowPlan, KeepsTheOrderAndGivesTheThirdArgumentOnlyWhereTaken) {
  host::Catalog catalog;
  // No program runs in this test, so the entries need no factory.
  catalog.Add("a", 2, nullptr);
  catalog.Add("b", 3, nullptr);
  vpc::MachineConfig config;  // 220h, line 11
  const auto keep = host::ShowPlan(catalog, config, false);
  ASSERT_EQ(keep.size(), 2u);
  EXPECT_EQ(keep[0].name, "a");
  EXPECT_EQ(keep[0].arguments, "f o");
  EXPECT_EQ(keep[1].arguments, "f o 0");
  EXPECT_EQ(host::ShowPlan(catalog, config, true)[1].arguments, "f o 1");
  // A port that has no letter makes ShowPlan throw instead of planning a wrong argument.
  config.card_port = 0x300;
  EXPECT_THROW(host::ShowPlan(catalog, config, false), std::invalid_argument);
}

}  // namespace
}  // namespace host_tests
