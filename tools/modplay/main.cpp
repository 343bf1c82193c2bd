// modplay: plays one music module through the show's player on the virtual PC, prints the song's
// course row by row and can write what the card played to a WAV file.
#include <getopt.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "host/new_files.h"
#include "host/wav_writer.h"
#include "player/data_file_layout.h"
#include "player/player.h"
#include "tools/modplay/modplay_core.h"

namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;  // the module did not load, or a file could not be written
// Also the status for a --wav file that already exists without --overwrite, because another
// command line would cure it.
constexpr int kExitUsage = 2;

void PrintUsage(std::FILE* out) {
  std::fprintf(out,
               "usage: modplay [options] MODULE.mod\n"
               "       modplay [options] --data FILE (--module N | --offset BYTES)\n"
               "\n"
               "Plays a module through the player on the virtual PC and prints one line per row\n"
               "step: virtual time in seconds since the start, order position, row, speed, tempo.\n"
               "\n"
               "  -d, --data FILE          a data file in the show's scrambled format\n"
               "  -m, --module N           module N (1..6, show order) of the data file\n"
               "  -o, --offset BYTES       module at this byte offset of the data file\n"
               "  -s, --seconds N          virtual seconds to play (default 10)\n"
               "  -w, --wav FILE           write the card's output as 16-bit stereo WAV (a FILE\n"
               "                           that exists is refused)\n"
               "      --overwrite          replace the --wav FILE if it exists\n"
               "  -k, --scale N            volume scale for the player, 0..48 (default: the scale\n"
               "                           of the show's program that plays the module, 44 for\n"
               "                           module 2 and 48 for the others; 48 for a module file)\n"
               "  -n, --offset-without-note\n"
               "                           sample offset also moves a running voice (the build\n"
               "                           of the first two part programs)\n"
               "      --damaged            also play a module that loaded only in part\n"
               "  -q, --quiet              no time line, only the summary\n"
               "  -h, --help               this text\n"
               "\n"
               "Exit status: 0 played, 1 the module did not load or a file failed, 2 usage (also\n"
               "a --wav FILE that exists).\n");
}

// Base 0 lets the prefix choose the radix: "16", "0x10" and "020" all give 16. The whole text must
// be a number, so "12k" and the empty string fail. On failure *value keeps what it held.
bool ParseUnsigned(const char* text, unsigned long max, unsigned long* value) {
  // strtoul sets errno only on failure, so a stale value from an earlier call would otherwise look
  // like an overflow here.
  errno = 0;
  char* end = nullptr;
  const unsigned long parsed = std::strtoul(text, &end, 0);
  // The minus sign needs its own test because strtoul accepts it and wraps the result into the
  // unsigned range instead of failing.
  if (errno != 0 || end == text || *end != '\0' || text[0] == '-' || parsed > max) return false;
  *value = parsed;
  return true;
}

bool ParseSeconds(const char* text, double* value) {
  errno = 0;
  char* end = nullptr;
  const double parsed = std::strtod(text, &end);
  // strtod also reads "inf" and "nan". NaN would slip through both range comparisons, since each
  // is false for it, so isfinite has to reject it. The upper limit is one day, 86400 seconds.
  if (errno != 0 || end == text || *end != '\0' || !std::isfinite(parsed) || parsed <= 0 ||
      parsed > 24 * 3600) {
    return false;
  }
  *value = parsed;
  return true;
}

// Returns the usage status so that a caller can report and leave in one statement. A null argument
// drops the ": argument" tail from the message.
int UsageError(const char* message, const char* argument) {
  std::fprintf(stderr, "modplay: %s%s%s\n", message, argument != nullptr ? ": " : "",
               argument != nullptr ? argument : "");
  std::fprintf(stderr, "Try 'modplay --help'.\n");
  return kExitUsage;
}

// Runs in a fixed order: parse the options, check how they combine, create the WAV file, play,
// report, close the WAV. Checks on combinations wait until the loop has ended, because options may
// come in any order.
int Main(int argc, char** argv) {
  static const option kOptions[] = {
      {"data", required_argument, nullptr, 'd'},
      {"module", required_argument, nullptr, 'm'},
      {"offset", required_argument, nullptr, 'o'},
      {"seconds", required_argument, nullptr, 's'},
      {"wav", required_argument, nullptr, 'w'},
      {"scale", required_argument, nullptr, 'k'},
      {"offset-without-note", no_argument, nullptr, 'n'},
      {"damaged", no_argument, nullptr, 'D'},
      {"overwrite", no_argument, nullptr, 'O'},
      {"quiet", no_argument, nullptr, 'q'},
      {"help", no_argument, nullptr, 'h'},
      {nullptr, 0, nullptr, 0},
  };
  std::optional<std::filesystem::path> data_file;
  // Filled by either --module or --offset. Later steps see only the byte offset, so giving a
  // module's own offset acts exactly like giving its number, including the choice of volume scale.
  std::optional<std::uint32_t> offset;
  std::optional<std::filesystem::path> wav_path;
  modplay::PlayConfig config;
  double seconds = 10;
  bool quiet = false;
  bool overwrite = false;
  // Needed because a scale of 48 typed by the user can't be told from a default by its value.
  bool scale_given = false;

  // With opterr at 0 and the leading ':' in the option string, getopt_long prints nothing itself
  // and returns ':' for a missing value, apart from '?' for an unknown option.
  opterr = 0;
  int option;
  // 'D' and 'O' are absent from the short option string, so --damaged and --overwrite exist only
  // in their long form.
  while ((option = getopt_long(argc, argv, ":d:m:o:s:w:k:nqh", kOptions, nullptr)) != -1) {
    unsigned long number = 0;
    switch (option) {
      case 'd':
        data_file = optarg;
        break;
      case 'm':
        // Repeating the same option is refused too: "-m 1 -m 2" stops here at the second one.
        if (offset) return UsageError("give only one of --module and --offset", nullptr);
        // ParseUnsigned checks only the upper bound, so zero is excluded here; otherwise number -
        // 1 would wrap and index far outside the table. Module 1 is entry 0.
        if (!ParseUnsigned(optarg, datafile::kModuleOffsets.size(), &number) || number == 0) {
          return UsageError("--module takes 1 to 6", optarg);
        }
        offset = datafile::kModuleOffsets[number - 1];
        break;
      case 'o':
        if (offset) return UsageError("give only one of --module and --offset", nullptr);
        // The limit is the largest 32-bit value, so the cast below loses nothing.
        if (!ParseUnsigned(optarg, 0xFFFFFFFFul, &number)) {
          return UsageError("--offset takes a byte offset", optarg);
        }
        offset = static_cast<std::uint32_t>(number);
        break;
      case 's':
        if (!ParseSeconds(optarg, &seconds)) {
          return UsageError("--seconds takes a positive number of seconds", optarg);
        }
        break;
      case 'w':
        wav_path = optarg;
        break;
      case 'k':
        if (!ParseUnsigned(optarg, 48, &number)) return UsageError("--scale takes 0 to 48", optarg);
        config.volume_scale = static_cast<std::uint16_t>(number);
        scale_given = true;
        break;
      case 'n':
        config.offset_without_note = true;
        break;
      case 'D':
        config.play_damaged = true;
        break;
      case 'O':
        overwrite = true;
        break;
      case 'q':
        quiet = true;
        break;
      case 'h':
        PrintUsage(stdout);
        return kExitOk;
      case ':':
        // The value can be missing only when the option ends the command line, so optind has
        // already moved past it and the word before is the one to name.
        return UsageError("option needs a value", argv[optind - 1]);
      default:
        return UsageError("unknown option", argv[optind - 1]);
    }
  }
  config.duration = static_cast<vpc::Nanos>(std::llround(seconds * vpc::kSecond));

  // GNU getopt_long moves operands behind the options, so "song.mod -q" works as well as "-q
  // song.mod", and optind is the first operand.
  const int operands = argc - optind;
  if (data_file) {
    if (operands != 0) return UsageError("no module file with --data", argv[optind]);
    if (!offset) return UsageError("--data needs --module or --offset", nullptr);
  } else {
    if (offset) return UsageError("--module and --offset need --data", nullptr);
    if (operands != 1) return UsageError("give one module file (or --data)", nullptr);
  }
  // Done after the loop so that -k wins whether it stands before or after -m. An offset for which
  // ShowScale has no answer gets 48; a module file keeps the default of PlayConfig.
  if (!scale_given && offset) config.volume_scale = modplay::ShowScale(*offset).value_or(48);

  std::unique_ptr<host::WavWriter> wav;
  if (wav_path) {
    // Created before playing, so a path that is refused or can't be written ends the run before
    // any playing is done.
    host::NewFiles file = host::CreateNewFiles(
        {*wav_path}, overwrite ? host::Existing::kReplace : host::Existing::kRefuse);
    if (file.files.empty()) {
      std::fprintf(stderr, "modplay: %s%s\n", file.error.c_str(),
                   file.taken ? "; --overwrite replaces it" : "");
      return file.taken ? kExitUsage : kExitFailed;
    }
    wav = std::make_unique<host::WavWriter>(std::move(file.files[0]));
  }

  modplay::PlayReport report;
  if (data_file) {
    if (!std::filesystem::is_regular_file(*data_file)) {
      std::fprintf(stderr, "modplay: no such data file: %s\n", data_file->c_str());
      return kExitFailed;
    }
    // The offset is certain to be set, since --data without one was refused above. The player only
    // borrows the writer, and gets null when no --wav was given.
    report = modplay::PlayDataFile(*data_file, *offset, config, wav.get());
  } else {
    const std::filesystem::path module_path = argv[optind];
    if (!std::filesystem::is_regular_file(module_path)) {
      std::fprintf(stderr, "modplay: no such module file: %s\n", module_path.c_str());
      return kExitFailed;
    }
    report = modplay::PlayModule(modplay::ReadModuleFile(module_path), config, wav.get());
  }

  const std::string load = modplay::DescribeLoadResult(report);
  if (!report.played) {
    std::fprintf(stderr, "modplay: the module did not load: %s\n", load.c_str());
    // The result of Close is ignored because the run already ends with the failure status.
    if (wav) wav->Close();
    return kExitFailed;
  }
  // A partly loaded module that was played is only a warning and leaves the exit status at 0.
  if (report.load_result == static_cast<std::uint16_t>(player::LoadError::kShortRead)) {
    std::fprintf(stderr, "modplay: warning: %s; playing what was loaded\n", load.c_str());
  }
  if (!quiet) {
    std::printf("%10s  %-7s  %-6s  %-9s  %s\n", "time", "pos", "row", "speed", "tempo");
    // The rows come from the finished report, so they appear together after the play and not in
    // step with it.
    for (const modplay::RowStep& step : report.rows) {
      std::printf("%s\n", modplay::FormatRowStep(step).c_str());
    }
  }
  // The seconds shown are the length asked for, not a measured one.
  std::printf("%zu row steps in %.4f s; %llu audio frames at %u Hz; volume scale %u\n",
              report.rows.size(), seconds, static_cast<unsigned long long>(report.audio_frames),
              report.audio_rate_hz, config.volume_scale);
  if (report.machine_faults != 0) {
    std::fprintf(stderr, "modplay: warning: the virtual PC logged %llu faults\n",
                 static_cast<unsigned long long>(report.machine_faults));
  }
  // Closed explicitly because a late write error must still change the exit status, which a
  // destructor could not do.
  if (wav && !wav->Close()) {
    std::fprintf(stderr, "modplay: writing %s: %s\n", wav_path->c_str(), wav->error().c_str());
    return kExitFailed;
  }
  return kExitOk;
}

}  // namespace

int main(int argc, char** argv) {
  // Turns an exception, such as a filesystem error from is_regular_file, into a message and status
  // 1; uncaught, it would abort the process.
  try {
    return Main(argc, argv);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "modplay: %s\n", error.what());
    return kExitFailed;
  }
}
