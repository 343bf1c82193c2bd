// The command line of the show and of the six program executables, in the usual GNU form.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/time.h"

namespace host {

enum class Command {
  kShow,     // the starter: all six programs in show order
  kProgram,  // one program alone, with its DOS arguments on the command line
};

struct Options {
  std::optional<std::filesystem::path> data_folder;  // --data
  std::optional<std::filesystem::path> record_path;  // --record
  std::vector<vpc::Nanos> screenshot_times;          // --screenshot, sorted
  std::filesystem::path screenshot_folder = ".";     // --screenshot-dir
  bool fullscreen = false;
  bool headless = false;
  bool overwrite = false;  // replace files already under the recording's or screenshots' names
  bool smooth = false;
  vpc::Nanos time_limit = vpc::kNever;  // --seconds
  bool skip_end_scroller = false;       // show only
  std::optional<std::string> from;      // show only: the program the viewer's run starts at
  bool cold = false;                    // program only: no catch-up, a freshly booted PC
  std::uint16_t card_port = 0x220;
  int card_irq = 11;
  bool card_port_given = false;            // --card-port was on the command line
  bool card_irq_given = false;             // --card-irq was on the command line
  std::vector<std::string> dos_arguments;  // program only
};

enum class ParseStatus { kRun, kHelp, kError };

// Parses argv. On kError, `error` holds the message, or is empty when getopt_long has already
// printed its own.
ParseStatus ParseOptions(Command command, int argc, char** argv, Options& options,
                         std::string& error);
std::string Usage(Command command, const std::string& name);

// The longest run --seconds asks for, and the latest show time: over eleven days.
inline constexpr int kLongestSeconds = 1'000'000;

// "12.5" or "1:02.5" (whole minutes, then seconds below 60), in plain decimal, to virtual
// nanoseconds. Without a time, `why` (if given) says what is wrong with `text`.
std::optional<vpc::Nanos> ParseShowTime(const std::string& text, std::string* why = nullptr);

}  // namespace host
