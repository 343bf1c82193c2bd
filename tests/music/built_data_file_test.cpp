// The data file the build writes holds, at each program's offset, exactly the module its score
// makes, scrambled with the loader's mask.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "player/data_file_layout.h"
#include "show_scores.h"
#include "tools/datafile/data_file_writer.h"

namespace {

TEST(BuiltDataFile, HoldsEachScoresModuleAtItsProgramsOffset) {
  std::ifstream in(MUSIC_DATA_FILE, std::ios::binary);
  ASSERT_TRUE(in) << MUSIC_DATA_FILE;
  const std::vector<std::uint8_t> image((std::istreambuf_iterator<char>(in)), {});
  const char* names[] = {"opening", "rotozoom", "tunnel", "greetings", "landscape", "credits"};
  for (int i = 0; i < 6; ++i) {
    const std::vector<std::uint8_t> expected = music_testing::ComposeShowModuleBytes(names[i]);
    const std::uint32_t offset = datafile::kModuleOffsets[i];
    EXPECT_EQ(datafile::Descramble(image, offset, expected.size()), expected) << names[i];
    if (i == 5) {
      EXPECT_EQ(image.size(), offset + expected.size());
    }
  }
}

}  // namespace
