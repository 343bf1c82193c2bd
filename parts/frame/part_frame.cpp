#include "parts/frame/part_frame.h"

#include <cstdio>
#include <string>

namespace frame {

namespace {
constexpr std::uint16_t kOpenFailed = 1;
constexpr std::uint16_t kShortRead = 2;
constexpr std::uint16_t kNoMemory = 3;
constexpr std::uint16_t kRefused = 0xFFFF;
constexpr std::uint8_t kTextMode = 0x03;

std::string Printable(char c) {
  if (c == '\0') return "nothing";
  if (static_cast<unsigned char>(c) < ' ' || static_cast<unsigned char>(c) > '~') {
    char text[8];
    std::snprintf(text, sizeof text, "%02Xh", static_cast<unsigned char>(c));
    return text;
  }
  return std::string("'") + c + "'";
}
}  // namespace

PartFrame::PartFrame(vpc::Cpu& cpu, screen::ScreenLibrary& screen, player::Player& player,
                     PartProgram program)
    : screen_(screen), player_(player), table_(FrameOf(program)), services_(cpu) {}

void PartFrame::StartUp() {
  ProgramStart();
  CheckArguments();
  SetUpCard();
  LoadModule();
}

void PartFrame::ProgramStart() { services_.Start(); }

void PartFrame::CheckArguments() {
  const auto parsed = ParsePartArguments(services_.arguments(), table_.argument_count);
  if (!parsed) {
    // Nothing of the card, the file or the screen has been touched yet.
    services_.WriteLine(kArgumentMessage);
    services_.Exit(0);
  }
  arguments_ = *parsed;
  // The show's starter always passes good letters; anything else is refused before the card is
  // touched, so nothing is read outside the port table and CardInit never sees a line it cannot
  // route.
  const auto port = SoundPort(arguments_.port_letter);
  if (!port) {
    Refuse("Sound card port letter " + Printable(arguments_.port_letter) +
               " is not one of e to j (210h to 260h).",
           kBadSetupExitCode);
  }
  const auto irq = InterruptLine(arguments_.line_letter);
  if (!irq) {
    Refuse("Sound card interrupt letter " + Printable(arguments_.line_letter) +
               " is not one of d to s (lines 0 to 15).",
           kBadSetupExitCode);
  }
  port_ = *port;
  irq_ = *irq;
}

void PartFrame::SetUpCard() { player_.CardInit(port_, irq_); }

void PartFrame::LoadModule() {
  const std::uint16_t result = player_.ModLoad(kDataFileName, table_.module_offset);
  if (result == kNoMemory) FailOutOfMemory();
  // Without its module the program would wait at its first music point for ever.
  if (result == kOpenFailed) {
    Refuse("Cannot open the music file veldoran.000 in the current directory.", kBadSetupExitCode);
  }
  if (result == kShortRead) {
    Refuse("The music file veldoran.000 is too short for this program's module.",
           kBadSetupExitCode);
  }
}

std::uint16_t PartFrame::RequireBlock(std::uint16_t segment) {
  if (segment == kRefused) FailOutOfMemory();
  return segment;
}

void PartFrame::StartMusic() {
  player_.PlayerStart(table_.volume_scale, 0, 0);
  music_playing_ = true;
}

void PartFrame::StopMusic() {
  player_.PlayerStop();
  music_playing_ = false;
}

void PartFrame::FailOutOfMemory() {
  if (music_playing_) {
    if (screen_.TimerInstalled()) screen_.RemoveTimer();
    StopMusic();
  }
  if (table_.fail_in_text_mode) screen_.SetVideoMode(kTextMode);
  services_.WriteLine(table_.fail_message);
  if (table_.fail_blank_line) services_.WriteLine("");
  services_.Exit(table_.fail_exit_code);
}

void PartFrame::Refuse(std::string_view message, std::uint8_t code) {
  services_.WriteLine(message);
  services_.Exit(code);
}

}  // namespace frame
