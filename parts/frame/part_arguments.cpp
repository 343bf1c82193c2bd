#include "parts/frame/part_arguments.h"

namespace frame {

std::vector<std::string> SplitArguments(std::string_view tail) {
  // The runtime's rule: every character up to and including the blank separates arguments
  // (blanks, tabs, the carriage return that ends the tail).
  std::vector<std::string> arguments;
  std::string current;
  for (const char c : tail) {
    if (static_cast<unsigned char>(c) <= ' ') {
      if (!current.empty()) arguments.push_back(std::move(current));
      current.clear();
    } else {
      current.push_back(c);
    }
  }
  if (!current.empty()) arguments.push_back(std::move(current));
  return arguments;
}

std::optional<PartArguments> ParsePartArguments(const std::vector<std::string>& arguments,
                                                int argument_count) {
  if (static_cast<int>(arguments.size()) != argument_count) return std::nullopt;
  PartArguments parsed;
  parsed.port_letter = arguments[0].empty() ? '\0' : arguments[0][0];
  parsed.line_letter = arguments[1].empty() ? '\0' : arguments[1][0];
  // The third argument is compared as a whole: "10" or "01" keep the end scroller.
  if (argument_count >= 3) parsed.skip_end_scroller = arguments[2] == "1";
  return parsed;
}

std::optional<std::uint16_t> SoundPort(char letter) {
  const int entry = static_cast<unsigned char>(letter) - kLetterBase;  // 1 to 6
  if (entry < 1 || entry > static_cast<int>(SoundPortTable.size())) return std::nullopt;
  return SoundPortTable[entry - 1];
}

std::optional<std::uint16_t> InterruptLine(char letter) {
  const int line = static_cast<unsigned char>(letter) - kLetterBase;
  if (line < 0 || line >= kIrqLines) return std::nullopt;
  return static_cast<std::uint16_t>(line);
}

}  // namespace frame
