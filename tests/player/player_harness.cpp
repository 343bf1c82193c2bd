/*
 * Runs the player inside a simulated PC and records what it does. The constructor hooks an
 * observer that appends a snapshot to ticks at each tick; Run executes a test body as the program,
 * and within it Start begins playback and PlayTicks lets machine time pass until ticks has grown
 * enough.
 */
#include "player_harness.h"

#include <gtest/gtest.h>

#include "player/data_file_layout.h"
#include "support/lambda_program.h"

namespace player_test {

namespace {
vpc::MachineConfig WithFolder(vpc::MachineConfig config, const std::filesystem::path& folder) {
  config.dos_folder = folder;
  config.card_port = PlayerHarness::kPort;
  config.card_irq = PlayerHarness::kIrq;
  return config;
}
}  // namespace

// Members are built in declaration order, so the folder exists before the machine's configuration
// takes its path. The observer holds this, so the harness must stay at one address.
PlayerHarness::PlayerHarness(player::PlayerBuild build, vpc::MachineConfig config)
    : machine(WithFolder(std::move(config), folder.path())), cpu(machine), player(cpu, build) {
  player.SetTickObserver([this] {
    TickRecord record;
    record.song = player.song();
    for (int c = 0; c < 8; ++c) record.channels[c] = player.channel(c);
    record.row = player.current_row();
    record.position_number = player.position_number();
    ticks.push_back(record);
  });
}

void PlayerHarness::WriteModule(const ModuleBuilder& module, std::uint32_t offset) {
  WriteDataFile(folder.path(), module.Build(), offset);
}

vpc::RunResult PlayerHarness::Run(const std::function<void()>& body) {
  testing_support::LambdaProgram program(body);
  const vpc::RunResult result = machine.Run(program, "player", "");
  EXPECT_EQ(machine.faults().Count(vpc::Fault::kInvalidHandler), 0u);
  return result;
}

std::uint16_t PlayerHarness::Start(std::uint16_t scale, std::uint32_t offset) {
  player.CardInit(kPort, kIrq);
  const std::uint16_t result = player.ModLoad(datafile::kFileName, offset);
  // Playback starts whatever the load returned, so callers have to check the result.
  player.PlayerStart(scale, 0, 0);
  return result;
}

void PlayerHarness::PlayTicks(int count) {
  const std::size_t target = ticks.size() + static_cast<std::size_t>(count);
  // The limit is in machine time and covers the whole wait, not each tick.
  const vpc::Nanos give_up = machine.Now() + 60 * vpc::kSecond;
  while (ticks.size() < target) {
    if (machine.Now() > give_up) {
      ADD_FAILURE() << "no tick came for a minute: is the card's timer running?";
      return;
    }
    machine.Idle(100 * vpc::kMicrosecond);
  }
}

void PlayerHarness::SettleVoices() { machine.Idle(9 * vpc::kMillisecond); }

std::uint8_t PlayerHarness::ReadDram(std::uint32_t address) {
  // Interrupts stay off so that no handler can select another register between these accesses. Sti
  // then turns them on, whatever their state was before.
  cpu.Cli();
  cpu.Out8(kPort + 0x103, 0x43);
  cpu.Out16(kPort + 0x104, static_cast<std::uint16_t>(address));
  cpu.Out8(kPort + 0x103, 0x44);
  cpu.Out8(kPort + 0x105, static_cast<std::uint8_t>(address >> 16));
  const std::uint8_t value = cpu.In8(kPort + 0x107);
  cpu.Sti();
  return value;
}

}  // namespace player_test
