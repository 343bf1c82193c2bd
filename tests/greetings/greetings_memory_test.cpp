// DOS memory that runs out inside an effect, after the music has started: the map block of the
// greetings effect, or the cube's blocks after the greetings and plasma effects have run and
// given theirs back. Either way the music stops, the screen goes to text, the line is written
// and the program exits with code 0, leaving no vector pointing into it.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "parts/greetings/greetings_part.h"
#include "platform/cpu.h"
#include "platform/dos.h"
#include "platform/machine.h"
#include "support/lambda_program.h"

namespace {

using greetings::Scene;

constexpr std::uint32_t kFreeParagraphs = 40000;
constexpr std::uint8_t kCardVector = 0x68 + 11;  // line 11 ("o")
// The map block and its arena header.
constexpr std::uint16_t kMapBlock = 0x0780 + 1;

vpc::MachineConfig Config(std::uint32_t free_paragraphs, vpc::Nanos limit) {
  vpc::MachineConfig config;
  config.dos_folder = SHOW_DATA_FOLDER;
  config.free_paragraphs = free_paragraphs;
  config.time_limit = limit;
  return config;
}

// The loader frees its 64 KB staging block below the pattern block, which leaves a hole that
// takes the strip (and later the plasma's texture and the cube's work buffer), while the map and
// the cube's other two blocks come from the free memory above the patterns. This measures that
// upper region, once the module is loaded, by a short run with memory to spare.
std::uint32_t FreeAfterModule() {
  vpc::Machine machine(Config(kFreeParagraphs, 2 * vpc::kSecond));
  vpc::Cpu cpu(machine);
  greetings::GreetingsProgram program(cpu);
  std::uint32_t free_after = 0;
  program.SetSceneObserver([&](Scene scene) {
    if (scene == Scene::kTwisterFadeIn) free_after = machine.dos().LargestFree() + kMapBlock;
  });
  try {
    machine.Run(program, "greetings", "f o");
  } catch (const std::exception&) {
    // The time limit ends the run well inside the twister: that is all this run is for.
  }
  return free_after;
}

struct RefusalCase {
  const char* name;
  // Paragraphs free above the patterns: short of the map (1920), or of the cube's face texture
  // and mirrored field together (2048 + 4096 and their headers).
  std::uint32_t free_after_module;
  Scene last_scene;  // the scene the refusal comes in
};

class Refusal : public ::testing::TestWithParam<RefusalCase> {};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

TEST_P(Refusal, StopsTheMusicAndLeavesInTextMode) {
  const std::uint32_t measured = FreeAfterModule();
  ASSERT_GT(measured, GetParam().free_after_module);
  vpc::Machine machine(
      Config(kFreeParagraphs - (measured - GetParam().free_after_module), 200 * vpc::kSecond));
  vpc::Cpu cpu(machine);
  const vpc::FarPtr card_vector = machine.GetVector(kCardVector);
  const vpc::FarPtr timer_vector = machine.GetVector(0x08);
  greetings::GreetingsProgram program(cpu);
  const vpc::RunResult result = machine.Run(program, "greetings", "f o");
  EXPECT_EQ(static_cast<int>(program.scene()), static_cast<int>(GetParam().last_scene));
  EXPECT_EQ(result.console, "...and then did they run out of memory.\r\n");
  EXPECT_EQ(result.exit_code, 0);
  cpu.Out8(0x3CE, 0x06);
  EXPECT_EQ(cpu.In8(0x3CF) & 1, 0);  // alphanumeric: mode 3
  EXPECT_EQ(machine.GetVector(kCardVector), card_vector);
  EXPECT_EQ(machine.GetVector(0x08), timer_vector);
  EXPECT_EQ(machine.pit().divisor(), 65536u);
  machine.Idle(vpc::kSecond);
  EXPECT_EQ(machine.faults().SeriousCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Blocks, Refusal,
                         ::testing::Values(RefusalCase{"Map", 1000, Scene::kStartUp},
                                           RefusalCase{"CubeField", 5000, Scene::kCubeSetUp}),
                         [](const ::testing::TestParamInfo<RefusalCase>& info) {
                           return info.param.name;
                         });

}  // namespace
