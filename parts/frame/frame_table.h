// What differs between the six part programs inside the common frame: where the module sits in
// the data file, how loud the music starts, how many arguments the command line takes, and how
// the program ends when DOS has no memory for it.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace frame {

enum class PartProgram { kOpening, kRotozoom, kTunnel, kGreetings, kLandscape, kCredits };
inline constexpr int kPartProgramCount = 6;

struct ProgramFrame {
  std::string_view name;
  int argument_count;           // 3 for the last program, else 2
  std::uint32_t module_offset;  // byte offset of the module in the data file
  std::uint16_t volume_scale;   // PlayerStart's first argument
  // FailOutOfMemory: back to 80x25 text first or not, its line, an empty line after it or not,
  // and the exit code.
  bool fail_in_text_mode;
  std::string_view fail_message;
  bool fail_blank_line;
  std::uint8_t fail_exit_code;
};

const ProgramFrame& FrameOf(PartProgram program);
const std::array<ProgramFrame, kPartProgramCount>& FrameTable();

inline constexpr std::string_view kArgumentMessage = "This program requires Microsoft Windows.";
inline constexpr std::string_view kDataFileName = "veldoran.000";

}  // namespace frame
