/*
 * Reads the command line into an Options and words the help text. ParseOptions walks argv once
 * with getopt_long and checks numbers and times as it meets them; the first bad one ends the walk
 * with a message. By then Options may be partly filled, so it is complete only on kRun. Numbers go
 * through two strict readers, ParseDecimal and ParseWhole, and show times through ParseShowTime,
 * which returns virtual nanoseconds. Limits and defaults are written out again as text in Usage,
 * so a change to one needs the other changed too.
 */
#include "host/options.h"

#include <getopt.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <system_error>

#include "host/card_letters.h"

namespace host {

namespace {

// The ids start far above any character code, so that a long option cannot be mistaken for 'h' or
// for the '?' that getopt_long returns on an error.
enum OptionId {
  kData = 1000,
  kRecord,
  kScreenshot,
  kScreenshotDir,
  kFullscreen,
  kHeadless,
  kOverwrite,
  kSmooth,
  kSeconds,
  kSkipEndScroller,
  kFrom,
  kCold,
  kCardPort,
  kCardIrq,
};

// Numbers on the command line are plain decimal: digits with at most one point among them. No
// sign, exponent, hex prefix or blank is read, so that what was typed is what runs.
bool ParseDecimal(const std::string& text, double& value) {
  // At least one digit is required, so "." alone is refused while "5." and ".5" pass. A second
  // point falls through to the refusal, as in "1.2.3".
  bool digit = false;
  bool point = false;
  for (const char c : text) {
    if (c >= '0' && c <= '9') {
      digit = true;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  if (!digit) return false;
  // The text is known to be digits and a point here, so strtod needs no end pointer. A very long
  // run of digits can come out as infinity; the callers' upper limits turn that away.
  value = std::strtod(text.c_str(), nullptr);
  return true;
}

// Reads a whole number that must fill the entire text: "12a" stops at the 'a' and "0x220" in base
// 16 stops at the 'x', so both are refused. A value too large for Number is an error from
// from_chars, not a wrapped number. The minus sign needs its own test because from_chars accepts
// one for signed types, such as the int of --card-irq.
template <typename Number>
bool ParseWhole(const std::string& text, int base, Number& value) {
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value, base);
  return !text.empty() && text[0] != '-' && error == std::errc() && stop == end;
}

// Shared by the two messages about too long a time. The days are typed in by hand (1,000,000 /
// 86,400 is about 11.6) and do not follow kLongestSeconds.
std::string Longest() {
  return std::to_string(kLongestSeconds) + " seconds (about 11.6 days), the longest run";
}

// Appends to `times` without clearing it, so several --screenshot options add up. When an entry is
// refused, those before it have already been added.
bool ParseShowTimes(const std::string& list, std::vector<vpc::Nanos>& times, std::string& why) {
  std::size_t from = 0;
  for (;;) {
    // Without a further comma, find returns npos and min turns it into the end of the list. For
    // "5,1:03" the pieces are [0,1) and [2,6). For "5," the second round starts at 2, which is
    // also the size, so the empty piece is noticed and refused; an empty list is caught the same
    // way.
    const std::size_t comma = std::min(list.find(',', from), list.size());
    if (comma == from) {
      why = "'" + list + "' has an empty show time before, between or after its commas";
      return false;
    }
    const auto time = ParseShowTime(list.substr(from, comma - from), &why);
    if (!time) return false;
    times.push_back(*time);
    if (comma == list.size()) return true;
    from = comma + 1;
  }
}

}  // namespace

// Splits at the first colon, if there is one, and adds the parts up in seconds: "1:03" gives 1 *
// 60 + 3 = 63, so 63,000,000,000 ns. On success `why` is left untouched.
std::optional<vpc::Nanos> ParseShowTime(const std::string& text, std::string* why) {
  const auto refuse = [why](const std::string& reason) -> std::optional<vpc::Nanos> {
    if (why != nullptr) *why = reason;
    return std::nullopt;
  };
  const std::string quoted = "'" + text + "'";
  const std::string not_a_time =
      quoted + " is not a show time: seconds or m:ss.s in plain decimal (e.g. 12.5 or 1:03)";
  double minutes = 0;
  double seconds = 0;
  const std::size_t colon = text.find(':');
  if (colon != std::string::npos) {
    // Minutes are whole, so "1.5:00" is refused. A second colon ends up in the seconds part, where
    // ParseDecimal rejects it.
    unsigned whole_minutes = 0;
    if (!ParseWhole(text.substr(0, colon), 10, whole_minutes) ||
        !ParseDecimal(text.substr(colon + 1), seconds)) {
      return refuse(not_a_time);
    }
    // This bound holds only after a colon: "90" is a valid time, "1:90" is not.
    if (seconds >= 60) return refuse(quoted + ": the seconds after a colon stay below 60");
    minutes = whole_minutes;
  } else if (!ParseDecimal(text, seconds)) {
    return refuse(not_a_time);
  }
  const double total = minutes * 60 + seconds;
  // Tested while the total is still a double, which holds even the largest unsigned minute count
  // times 60. Exactly 1,000,000 seconds passes.
  if (total > kLongestSeconds) {
    return refuse(quoted + " is more than " + Longest());
  }
  // At the limit the product is 1e15, well inside what llround can return. Rounding to the nearest
  // keeps a fraction that binary stores slightly low from losing a nanosecond.
  return static_cast<vpc::Nanos>(std::llround(total * 1e9));
}

// Builds the whole help text as one string and prints nothing itself. `name` is the word shown for
// the executable, and it also decides whether the third DOS argument is described.
std::string Usage(Command command, const std::string& name) {
  std::ostringstream out;
  if (command == Command::kShow) {
    out << "Usage: " << name << " [OPTION]...\n"
        << "Runs the show's six programs in order on one virtual PC, in a window with sound.\n";
  } else {
    // Matched by name: credits is the one program the show's catalog gives three arguments.
    // Renaming it there without changing this would drop END-SCROLLER from its help.
    const bool scroller = name == "credits";
    out << "Usage: " << name << " [OPTION]... [--] PORT-LETTER IRQ-LETTER"
        << (scroller ? " END-SCROLLER" : "") << "\n"
        << "Runs one program of the show with its DOS command line (e.g. '" << name << " f o"
        << (scroller ? " 0" : "") << "' for a card\n"
        << "at 220h on line 11). The programs that come before it in the show run first on the\n"
        << "same virtual PC, unseen and unheard, so that it starts from the screen they leave;\n"
        << "show times count from its own start.\n";
    if (scroller) {
      out << "END-SCROLLER is required: 1 ends the program before its end scroller, anything\n"
          << "else (e.g. 0) shows it.\n";
    }
  }
  out << "\n"
      << "  --data DIR             folder that plays DOS's current directory (holds veldoran.000)\n"
      << "  --record FILE          record instead of showing: FILE ends in .mp4, .mkv or .mov\n"
      << "                         (through ffmpeg) or .y4m (with a .wav of its name beside it)\n"
      << "  --overwrite            replace files already there; without it --record refuses a\n"
      << "                         FILE that exists, and other names move on to NAME-2, ...\n"
      << "  --headless             record to a default file instead of opening a window\n"
      << "  --screenshot T[,T...]  save PNG pictures at these show times (seconds or m:ss.s)\n"
      << "  --screenshot-dir DIR   where the pictures go (default: current directory)\n"
      << "  --seconds N            stop after N seconds of show time (at most 1000000); without\n"
      << "                         it a recording stops a quarter past the show's own length\n"
      << "                         (exit status 5)\n"
      << "  --fullscreen           fill the screen\n"
      << "  --smooth               smooth scaling instead of sharp pixels (where a GPU scales)\n"
      << "  --card-port HEX        the sound card's base port, 210 to 260 (default 220)\n"
      << "  --card-irq N           the sound card's interrupt line: 2 3 5 7 11 12 15 (default "
         "11)\n";
  if (command == Command::kShow) {
    out << "  --skip-end-scroller    end the last program before its end scroller\n"
        << "  --from NAME            start at program NAME; the ones before it run unseen first,\n"
        << "                         and show times count from NAME's start\n";
  } else {
    out << "  --cold                 run the program alone on a freshly booted PC\n";
  }
  out << "  --help                 show this help and exit\n"
      << "\n"
      << "Numbers and times are plain decimal (90, 2.5, 1:02.5): no sign, exponent or 0x;\n"
      << "only --card-port is hex.\n"
      << "\n"
      << "Exit status: 0 when the run ended normally (also when the window was closed or the\n"
      << "time limit reached), 1 on a failure of the host (data missing, recording failed,\n"
      << "the PC deadlocked), 2 on a bad command line, 130 when Ctrl-C ended a recording,\n"
      << "4 when a program run unseen before the shown one failed or had not ended after four\n"
      << "times the show's longest program (nothing is shown), 5 when a recording without\n"
      << "--seconds ran a quarter past the show's own length without ending,\n";
  // The shared text above ends in a comma, so both branches must carry on the same sentence about
  // exit statuses.
  if (command == Command::kShow) {
    out << "3 when a program ended with a nonzero exit code.\n";
  } else {
    out << "otherwise the program's own DOS exit code (1 when it refused its letters or its\n"
        << "data file). The last line on standard error then says whose code it is.\n";
  }
  return out.str();
}

// Options take effect from left to right, and --help returns as soon as it is reached: "--help
// --seconds x" shows the help, while "--seconds x --help" is an error. For an option with a single
// value, the last one given wins.
ParseStatus ParseOptions(Command command, int argc, char** argv, Options& options,
                         std::string& error) {
  // getopt_long also accepts an unambiguous beginning of a long name, so a new entry can make a
  // shortened form that used to work ambiguous. The row of zeros marks the end of the table.
  static const option kLong[] = {
      {"data", required_argument, nullptr, kData},
      {"record", required_argument, nullptr, kRecord},
      {"screenshot", required_argument, nullptr, kScreenshot},
      {"screenshot-dir", required_argument, nullptr, kScreenshotDir},
      {"fullscreen", no_argument, nullptr, kFullscreen},
      {"headless", no_argument, nullptr, kHeadless},
      {"overwrite", no_argument, nullptr, kOverwrite},
      {"smooth", no_argument, nullptr, kSmooth},
      {"seconds", required_argument, nullptr, kSeconds},
      {"skip-end-scroller", no_argument, nullptr, kSkipEndScroller},
      {"from", required_argument, nullptr, kFrom},
      {"cold", no_argument, nullptr, kCold},
      {"card-port", required_argument, nullptr, kCardPort},
      {"card-irq", required_argument, nullptr, kCardIrq},
      {"help", no_argument, nullptr, 'h'},
      {nullptr, 0, nullptr, 0},
  };
  optind = 0;  // a fresh scan, also when called more than once in a process
  for (;;) {
    // The short option string has no leading '+', so GNU getopt by default moves plain arguments
    // behind the options: "f o --cold" works like "--cold f o". A "--" ends the options.
    const int id = getopt_long(argc, argv, "h", kLong, nullptr);
    if (id == -1) break;
    // optarg is null for options that take no value, and a std::string must not be built from
    // null.
    const std::string value = optarg != nullptr ? optarg : "";
    switch (id) {
      case 'h':
        return ParseStatus::kHelp;
      case kData:
        options.data_folder = value;
        break;
      case kRecord:
        if (value.empty()) {
          error = "--record needs a file name";
          return ParseStatus::kError;
        }
        options.record_path = value;
        break;
      case kScreenshot: {
        std::string why;
        if (!ParseShowTimes(value, options.screenshot_times, why)) {
          error = "--screenshot: " + why;
          return ParseStatus::kError;
        }
        break;
      }
      case kScreenshotDir:
        options.screenshot_folder = value;
        break;
      case kFullscreen:
        options.fullscreen = true;
        break;
      case kHeadless:
        options.headless = true;
        break;
      case kOverwrite:
        options.overwrite = true;
        break;
      case kSmooth:
        options.smooth = true;
        break;
      case kSeconds: {
        double seconds = 0;
        if (!ParseDecimal(value, seconds)) {
          error = "--seconds: '" + value +
                  "' is not a number of seconds in plain decimal, e.g. 90 or 2.5, up to " +
                  std::to_string(kLongestSeconds);
          return ParseStatus::kError;
        }
        // ParseDecimal lets "0" and "0.0" through, so zero is turned away here.
        if (seconds == 0) {
          error = "--seconds: a run lasts more than 0 seconds";
          return ParseStatus::kError;
        }
        // Must come before the conversion below: it keeps the product within llround's range and
        // also stops an infinite value.
        if (seconds > kLongestSeconds) {
          error = "--seconds: '" + value + "' is more than " + Longest();
          return ParseStatus::kError;
        }
        options.time_limit = static_cast<vpc::Nanos>(std::llround(seconds * 1e9));
        break;
      }
      case kSkipEndScroller:
        if (command != Command::kShow) {
          error = "--skip-end-scroller belongs to the show; give credits a third argument 1";
          return ParseStatus::kError;
        }
        options.skip_end_scroller = true;
        break;
      case kFrom:
        if (command != Command::kShow) {
          error = "--from belongs to the show; a program starts from its own beginning";
          return ParseStatus::kError;
        }
        // Kept as typed; whether a program of that name exists is not checked here.
        options.from = value;
        break;
      case kCold:
        if (command != Command::kProgram) {
          error = "--cold belongs to the programs run alone";
          return ParseStatus::kError;
        }
        options.cold = true;
        break;
      case kCardPort: {
        std::uint16_t port = 0;
        // Read as hex into 16 bits: "220" becomes 0x220, and "10220" is out of range instead of
        // wrapping round to 0x220. The local variable keeps a refused value out of options.
        if (!ParseWhole(value, 16, port) || !IsCardPort(port)) {
          error = "--card-port: '" + value + "' is not one of 210 220 230 240 250 260 (hex)";
          return ParseStatus::kError;
        }
        options.card_port = port;
        // Lets a typed "--card-port 220" be told apart from the default of the same value.
        options.card_port_given = true;
        break;
      }
      case kCardIrq: {
        int irq = 0;
        if (!ParseWhole(value, 10, irq) || !IsCardIrq(irq)) {
          error = "--card-irq: '" + value + "' is not one of 2 3 5 7 11 12 15";
          return ParseStatus::kError;
        }
        options.card_irq = irq;
        options.card_irq_given = true;
        break;
      }
      // An unknown option, an ambiguous one and one lacking its required value all arrive here as
      // '?'.
      default:  // getopt_long has already said what it did not understand
        error.clear();
        return ParseStatus::kError;
    }
  }
  // After the scan, optind is the first plain argument. The show takes none; a program's are
  // passed on in order, with neither their number nor their content checked here.
  for (int i = optind; i < argc; ++i) {
    if (command == Command::kShow) {
      error = std::string("unexpected argument '") + argv[i] + "'";
      return ParseStatus::kError;
    }
    options.dos_arguments.push_back(argv[i]);
  }
  // Times may be typed in any order and over several options. Duplicates stay: "9,3" and then "3"
  // give 3, 3, 9.
  std::sort(options.screenshot_times.begin(), options.screenshot_times.end());
  return ParseStatus::kRun;
}

}  // namespace host
