/*
 * Feeds files to a fuzz target's input function one after another and prints a line for each.
 * ReplayMain walks the arguments, expands folders and hands single files to ReplayFile, whose
 * results add up to the final total. An input that aborts ends the whole replay at that file.
 */
#include "fuzz/replay_main.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace fuzz {

namespace {

using RunInput = int (*)(const std::uint8_t* data, std::size_t size);

// Returns 1 whatever the input's own count was, so that the caller can sum files.
int ReplayFile(const std::filesystem::path& path, RunInput run, const char* unit) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<std::uint8_t> bytes(std::istreambuf_iterator<char>(in), {});
  const int count = run(bytes.data(), bytes.size());
  std::printf("%-40s %6zu bytes  %4d %s\n", path.filename().c_str(), bytes.size(), count, unit);
  return 1;
}

}  // namespace

int ReplayMain(int argc, char** argv, const char* program, RunInput run, const char* unit) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s FILE|FOLDER...\n", program);
    return 2;
  }
  int files = 0;
  for (int i = 1; i < argc; ++i) {
    const std::filesystem::path path = argv[i];
    if (std::filesystem::is_directory(path)) {
      std::vector<std::filesystem::path> entries;
      // Subfolders are not entered. The paths are collected and sorted first because a directory
      // iterator gives them in no fixed order.
      for (const auto& entry : std::filesystem::directory_iterator(path)) {
        if (entry.is_regular_file()) entries.push_back(entry.path());
      }
      std::sort(entries.begin(), entries.end());
      for (const auto& entry : entries) files += ReplayFile(entry, run, unit);
    } else if (std::filesystem::is_regular_file(path)) {
      files += ReplayFile(path, run, unit);
    } else {
      std::fprintf(stderr, "%s: no such file or folder: %s\n", program, argv[i]);
      // Stops at once: files named earlier have already run, later ones do not.
      return 1;
    }
  }
  // Empty folders alone count as a failure, so a replay that tested nothing cannot pass.
  if (files == 0) {
    std::fprintf(stderr, "%s: no inputs\n", program);
    return 1;
  }
  std::printf("%d inputs replayed\n", files);
  return 0;
}

}  // namespace fuzz
