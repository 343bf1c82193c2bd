// A PC with the player in a running program: the test's module in the DOS folder as the show's
// data file, the card on port 220h and line 11, and a record of the replay state at every tick.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "module_builder.h"
#include "platform/card/card.h"
#include "platform/cpu.h"
#include "platform/machine.h"
#include "player/player.h"
#include "support/temp_folder.h"

namespace player_test {

struct TickRecord {
  player::SongState song;
  std::array<player::ChannelState, 8> channels;
  std::uint16_t row = 0;
  std::uint16_t position_number = 0;
};

class PlayerHarness {
 public:
  static constexpr std::uint16_t kPort = 0x220;
  static constexpr std::uint16_t kIrq = 11;

  explicit PlayerHarness(player::PlayerBuild build = {}, vpc::MachineConfig config = {});

  void WriteModule(const ModuleBuilder& module, std::uint32_t offset = 0);
  // Runs `body` as the program's main and expects no machine fault.
  vpc::RunResult Run(const std::function<void()>& body);

  // Inside Run: CardInit, ModLoad of the module at `offset`, PlayerStart(scale, 0, 0).
  std::uint16_t Start(std::uint16_t scale = 48, std::uint32_t offset = 0);
  // Inside Run: lets time pass until `count` more ticks have been recorded.
  void PlayTicks(int count);
  // Inside Run: lets the last tick's two voice stages run (they end 8 ms after the tick).
  void SettleVoices();
  // Inside Run: a byte of the card's memory, read back through 43h/44h and 3x7.
  std::uint8_t ReadDram(std::uint32_t address);
  const vpc::Voice& voice(int index) { return machine.card().voice(index); }

  testing_support::TempFolder folder{"player_tests"};
  vpc::Machine machine;
  vpc::Cpu cpu;
  player::Player player;
  std::vector<TickRecord> ticks;
};

}  // namespace player_test
