// make_data_file OUT MODULE1 ... MODULE6: writes the show's data file from the six modules in show
// order. Exits non-zero, with a message, when a module does not fit before the next offset.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/datafile/data_file_writer.h"

int main(int argc, char** argv) {
  if (argc != 8) {
    std::fprintf(stderr,
                 "usage: %s OUT opening.mod rotozoom.mod tunnel.mod greetings.mod "
                 "landscape.mod credits.mod\n",
                 argv[0]);
    return 2;
  }
  std::vector<std::vector<std::uint8_t>> modules;
  for (int i = 2; i < argc; ++i) {
    std::ifstream in(argv[i], std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "make_data_file: cannot read %s\n", argv[i]);
      return 1;
    }
    modules.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::string error;
  const std::vector<std::uint8_t> image = datafile::BuildDataFile(modules, &error);
  if (image.empty()) {
    std::fprintf(stderr, "make_data_file: %s\n", error.c_str());
    return 1;
  }
  std::ofstream out(argv[1], std::ios::binary);
  out.write(reinterpret_cast<const char*>(image.data()),
            static_cast<std::streamsize>(image.size()));
  if (!out) {
    std::fprintf(stderr, "make_data_file: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
