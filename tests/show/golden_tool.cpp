// Runs the whole show headless and writes its golden record; with --compare, also names the
// seconds that differ from an earlier record and writes a PNG of each one's first frame, so that
// a person can look at what a change did before the new record is committed.
#include <getopt.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <set>
#include <string>

#include "host/png.h"
#include "tests/show/golden_record.h"

namespace {

void Usage(std::FILE* to) {
  std::fprintf(to,
               "usage: show_golden --data DIR --write FILE [--skip-end-scroller]\n"
               "                   [--compare OLD --png-dir DIR] [--seconds N]\n"
               "                   [--no-poll-skipping] [--build-every-line]\n"
               "Runs the whole show headless and writes its per-second golden record to FILE.\n"
               "  --compare OLD   report the seconds that differ from the record OLD\n"
               "  --png-dir DIR   write a PNG of the first frame of each differing second\n"
               "  --seconds N     stop after N virtual seconds\n"
               "  --no-poll-skipping  spin through every busy-wait turn (slow; the plain path)\n"
               "  --build-every-line  scan out every line afresh, keeping no rows (the plain path)\n"
               "Exit: 0 identical or written, 1 a failure, 2 usage, 3 the records differ.\n");
}

}  // namespace

// Returns the codes listed in the usage text. The earlier record is read before the target is
// replaced, so --compare and --write may name the same file. The callback is set before the show
// runs, as pictures are taken while it plays.
int main(int argc, char** argv) {
  golden::ShowRun run;
  std::string write_path, compare_path, png_dir;
  const option options[] = {{"data", required_argument, nullptr, 'd'},
                            {"write", required_argument, nullptr, 'w'},
                            {"compare", required_argument, nullptr, 'c'},
                            {"png-dir", required_argument, nullptr, 'p'},
                            {"seconds", required_argument, nullptr, 's'},
                            {"skip-end-scroller", no_argument, nullptr, 'k'},
                            {"no-poll-skipping", no_argument, nullptr, 'n'},
                            {"build-every-line", no_argument, nullptr, 'b'},
                            {"help", no_argument, nullptr, 'h'},
                            {nullptr, 0, nullptr, 0}};
  // The short-option string is empty, so only long options are known, each returning the letter in
  // its table row; an unknown option or a missing argument ends in the default case.
  for (int c; (c = getopt_long(argc, argv, "", options, nullptr)) != -1;) {
    switch (c) {
      case 'd': run.data_folder = optarg; break;
      case 'w': write_path = optarg; break;
      case 'c': compare_path = optarg; break;
      case 'p': png_dir = optarg; break;
      case 's': {
        char* end = nullptr;
        const long seconds = std::strtol(optarg, &end, 10);
        // Text after the number, as in `90s`, leaves `end` short of the terminator, and an empty
        // argument parses as 0; both are refused.
        if (*end != '\0' || seconds <= 0) {
          std::fprintf(stderr, "show_golden: --seconds wants a positive whole number\n");
          return 2;
        }
        run.time_limit = seconds * vpc::kSecond;
        break;
      }
      case 'k': run.skip_end_scroller = true; break;
      case 'n': run.poll_skipping = false; break;
      case 'b': run.build_every_line = true; break;
      case 'h': Usage(stdout); return 0;
      default: Usage(stderr); return 2;
    }
  }
  // A stray operand leaves optind below argc. Pictures show differences from an earlier record, so
  // --png-dir without --compare is a usage error.
  if (run.data_folder.empty() || write_path.empty() || optind != argc ||
      (!png_dir.empty() && compare_path.empty())) {
    Usage(stderr);
    return 2;
  }

  std::optional<golden::Record> old;
  if (!compare_path.empty()) {
    std::ifstream in(compare_path);
    std::string error;
    // Stays empty for a file that cannot be opened or parsed. That is no failure: the new record
    // is still written, with no pictures or comparison, and the exit code is 0.
    if (in) old = golden::Read(in, &error);
    if (!old) std::fprintf(stderr, "show_golden: no earlier record in %s; all seconds are new\n",
                           compare_path.c_str());
  }

  golden::Recorder recorder;
  int pictures = 0;
  if (old && !png_dir.empty()) {
    std::filesystem::create_directories(png_dir);
    recorder.OnSecond([&](std::size_t second, const golden::Second& line,
                          const vpc::VideoFrame& first) {
      // Only the picture is compared here: a second whose sound alone changed has nothing to show.
      if (second < old->seconds.size() && old->seconds[second].video == line.video &&
          old->seconds[second].frames == line.frames) {
        return;
      }
      char name[64];
      // Second 125 becomes second-0125-02-05.png; the zero-padded number in front keeps a file
      // listing in time order.
      std::snprintf(name, sizeof name, "second-%04zu-%02zu-%02zu.png", second, second / 60,
                    second % 60);
      if (host::WritePng(std::filesystem::path(png_dir) / name, first.width, first.height,
                         first.pixels.data())) {
        ++pictures;
      }
    });
  }
  const golden::ShowResult result = golden::RunShow(run, recorder);
  // Checked before anything is written, so a bad run leaves the target as it was. Reaching the
  // --seconds limit is reported through `stopped` and does not end up here.
  if (!result.problem.empty()) {
    std::fprintf(stderr, "show_golden: the show did not run cleanly: %s\n", result.problem.c_str());
    return 1;
  }
  // Write beside the target and rename, so an interrupted run never leaves half a record.
  const std::string temporary = write_path + ".partial";
  {
    // The inner scope closes the file, and so flushes it, before the rename.
    std::ofstream out(temporary);
    golden::Write(out, result.record);
    if (!out) {
      std::fprintf(stderr, "show_golden: cannot write %s\n", temporary.c_str());
      return 1;
    }
  }
  std::filesystem::rename(temporary, write_path);

  if (!old) return 0;
  const std::vector<std::size_t> changed = golden::ChangedSeconds(*old, result.record);
  // The full comparison also covers the totals, which the list of seconds leaves out: records that
  // differ only there report 0 seconds changed and still exit with 3.
  const bool same = changed.empty() && *old == result.record;
  if (same) {
    std::printf("%s: identical\n", write_path.c_str());
    return 0;
  }
  std::printf("%s: %zu seconds changed", write_path.c_str(), changed.size());
  // Second 125 prints as 2:05. The list stops after 40 entries, and the dots below show that there
  // were more.
  for (std::size_t i = 0; i < changed.size() && i < 40; ++i) {
    std::printf("%s%zu:%02zu", i == 0 ? ": " : ", ", changed[i] / 60, changed[i] % 60);
  }
  std::printf("%s\n", changed.size() > 40 ? ", ..." : "");
  if (pictures > 0) std::printf("  %d pictures in %s\n", pictures, png_dir.c_str());
  return 3;
}
