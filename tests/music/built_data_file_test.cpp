// The data file the build writes holds, at each program's offset, exactly the module its score
// makes, scrambled with the loader's mask.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>

#include "tools/composer/score.h"
#include "tools/composer/score_builder.h"
#include "tools/datafile/data_file_layout.h"
#include "tools/datafile/data_file_writer.h"

namespace {

TEST(BuiltDataFile, HoldsEachScoresModuleAtItsProgramsOffset) {
  std::ifstream in(MUSIC_DATA_FILE, std::ios::binary);
  ASSERT_TRUE(in) << MUSIC_DATA_FILE;
  const std::vector<std::uint8_t> image((std::istreambuf_iterator<char>(in)), {});
  const char* names[] = {"opening", "rotozoom", "tunnel", "greetings", "landscape", "credits"};
  for (int i = 0; i < 6; ++i) {
    std::ifstream score_file(std::string(MUSIC_SCORE_DIR) + "/" + names[i] + ".score");
    std::stringstream text;
    text << score_file.rdbuf();
    composer::Score score;
    modfile::Module module;
    std::string error;
    ASSERT_TRUE(composer::ParseScore(text.str(), &score, &error)) << error;
    ASSERT_TRUE(composer::BuildModule(score, &module, &error)) << error;
    const std::vector<std::uint8_t> expected = modfile::WriteModule(module, &error);
    const std::uint32_t offset = datafile::kModuleOffsets[i];
    EXPECT_EQ(datafile::Descramble(image, offset, expected.size()), expected) << names[i];
    if (i == 5) {
      EXPECT_EQ(image.size(), offset + expected.size());
    }
  }
}

}  // namespace
