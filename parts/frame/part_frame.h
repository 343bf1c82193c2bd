// The start-up and shutdown frame every part program runs in, for one program of the table:
// command line, card set-up, module load, the music's start and stop, and the fatal exits.
//
// The order the frame keeps (music before timer, timer removed before the music stops, both
// stopped before any exit) is what keeps either interrupt handler from outliving the program.
#pragma once

#include <cstdint>
#include <string_view>

#include "parts/frame/frame_table.h"
#include "parts/frame/part_arguments.h"
#include "parts/frame/program_services.h"
#include "platform/cpu.h"
#include "player/player.h"
#include "screen/screen_library.h"

namespace frame {

// Exit code of the refusals the show's own starter never provokes: letters that name no port or
// line, and a data file that cannot be read.
inline constexpr std::uint8_t kBadSetupExitCode = 1;

class PartFrame {
 public:
  PartFrame(vpc::Cpu& cpu, screen::ScreenLibrary& screen, player::Player& player,
            PartProgram program);
  PartFrame(const PartFrame&) = delete;
  PartFrame& operator=(const PartFrame&) = delete;

  // Program start, the argument check, CardInit and ModLoad. Returns only when the module is in
  // place; every refusal on the way writes its line and exits.
  void StartUp();

  // The pieces of StartUp, in its order.
  void ProgramStart();
  void CheckArguments();
  void SetUpCard();
  void LoadModule();

  // Any 0FFFFh from DosAlloc or AllocDosMemory ends the program here; returns the segment.
  std::uint16_t RequireBlock(std::uint16_t segment);

  // PlayerStart(volume scale, 0, 0) and PlayerStop; the frame remembers whether music plays.
  void StartMusic();
  void StopMusic();

  // The program's out-of-memory exit: timer and music down if they run, text mode where the
  // program asks for it, its line (and an empty one for the landscape), its exit code.
  [[noreturn]] void FailOutOfMemory();

  [[noreturn]] void Exit(std::uint8_t code) { services_.Exit(code); }
  [[noreturn]] void Refuse(std::string_view message, std::uint8_t code);

  ProgramServices& services() { return services_; }
  const ProgramFrame& table() const { return table_; }
  const PartArguments& arguments() const { return arguments_; }
  std::uint16_t port() const { return port_; }
  std::uint16_t irq() const { return irq_; }
  bool music_playing() const { return music_playing_; }

 private:
  screen::ScreenLibrary& screen_;
  player::Player& player_;
  const ProgramFrame& table_;
  ProgramServices services_;
  PartArguments arguments_;
  std::uint16_t port_ = 0;
  std::uint16_t irq_ = 0;
  bool music_playing_ = false;
};

}  // namespace frame
