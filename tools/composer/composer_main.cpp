// composer OUT_DIR SCORE...: builds one module OUT_DIR/<name>.mod from each score file
// assets/music/<name>.score and prints its size, song length and play time to its last row.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "tools/composer/score.h"
#include "tools/composer/score_builder.h"
#include "tools/composer/song_timeline.h"
#include "tools/modfile/mod_file.h"

namespace {

// Takes one score through parsing, module building and serialising, and returns 0 or 1. The output
// file is opened after all three have succeeded, so a bad score leaves an existing module as it
// was.
int BuildOne(const std::string& score_path, const std::string& out_dir) {
  std::ifstream in(score_path);
  if (!in) {
    std::fprintf(stderr, "composer: cannot read %s\n", score_path.c_str());
    return 1;
  }
  std::stringstream text;
  text << in.rdbuf();
  composer::Score score;
  modfile::Module module;
  std::string error;
  if (!composer::ParseScore(text.str(), &score, &error) ||
      !composer::BuildModule(score, &module, &error)) {
    std::fprintf(stderr, "%s: %s\n", score_path.c_str(), error.c_str());
    return 1;
  }
  const std::vector<std::uint8_t> bytes = modfile::WriteModule(module, &error);
  if (bytes.empty()) {
    std::fprintf(stderr, "%s: %s\n", score_path.c_str(), error.c_str());
    return 1;
  }
  // Without a slash, find_last_of returns npos, and npos + 1 wraps to 0, which keeps the whole
  // path. The name then ends at its first dot: music/tune.v2.score gives tune.
  std::string name = score_path.substr(score_path.find_last_of('/') + 1);
  name = name.substr(0, name.find('.'));
  const std::string out_path = out_dir + "/" + name + ".mod";
  std::ofstream out(out_path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  if (!out) {
    std::fprintf(stderr, "composer: cannot write %s\n", out_path.c_str());
    return 1;
  }
  const composer::SongTimeline timeline(module, 400.0);
  // A wrap time above zero is printed as the length of one pass; otherwise the end of the
  // timeline's last event stands for it.
  const double wrap = timeline.FirstWrapSeconds();
  std::printf("%-10s %7zu bytes, %d channels, %3d positions, one pass %.1f s\n", name.c_str(),
              bytes.size(), module.channels, module.song_length,
              wrap > 0 ? wrap : timeline.EndOf(static_cast<int>(timeline.Events().size()) - 1));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s OUT_DIR SCORE...\n", argv[0]);
    return 2;
  }
  for (int i = 2; i < argc; ++i) {
    // The first failure ends the run: later scores are not built, while modules already written
    // stay in place.
    if (BuildOne(argv[i], argv[1]) != 0) return 1;
  }
  return 0;
}
