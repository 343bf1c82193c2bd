// Plays every file of the given folders (or the given files) as the fuzz target would, so that a
// build without libFuzzer still runs the seed corpus and any crash input kept from a fuzz run.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "fuzz/replay_input.h"

namespace {

int ReplayFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<std::uint8_t> bytes(std::istreambuf_iterator<char>(in), {});
  const int rows = fuzz::ReplayInput(bytes.data(), bytes.size());
  std::printf("%-40s %6zu bytes  %4d row steps\n", path.filename().c_str(), bytes.size(), rows);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: fuzz_replay FILE|FOLDER...\n");
    return 2;
  }
  int files = 0;
  for (int i = 1; i < argc; ++i) {
    const std::filesystem::path path = argv[i];
    if (std::filesystem::is_directory(path)) {
      std::vector<std::filesystem::path> entries;
      for (const auto& entry : std::filesystem::directory_iterator(path)) {
        if (entry.is_regular_file()) entries.push_back(entry.path());
      }
      std::sort(entries.begin(), entries.end());
      for (const auto& entry : entries) files += ReplayFile(entry);
    } else if (std::filesystem::is_regular_file(path)) {
      files += ReplayFile(path);
    } else {
      std::fprintf(stderr, "fuzz_replay: no such file or folder: %s\n", argv[i]);
      return 1;
    }
  }
  if (files == 0) {
    std::fprintf(stderr, "fuzz_replay: no inputs\n");
    return 1;
  }
  std::printf("%d inputs replayed\n", files);
  return 0;
}
