/*
 * Builds data file images in memory from six synthetic modules and checks their layout: fixed
 * module offsets, an XOR mask over module bytes and gaps alike, and no padding after the last
 * module. Success and refusal are told apart by whether the returned image is empty, with the
 * reason left in the error string.
 */
#include <gtest/gtest.h>

#include "player/data_file_layout.h"
#include "tools/datafile/data_file_writer.h"

namespace {

// The fill 0x10 + i and first byte i differ per module, so a swapped or shifted module shows up.
// Size must be at least 1, because byte 0 is overwritten.
std::vector<std::vector<std::uint8_t>> Modules(std::size_t size) {
  std::vector<std::vector<std::uint8_t>> modules;
  for (int i = 0; i < 6; ++i) {
    modules.emplace_back(size, static_cast<std::uint8_t>(0x10 + i));
    modules.back()[0] = static_cast<std::uint8_t>(i);
  }
  return modules;
}

TEST(DataFile, EachModuleStartsAtItsOffsetScrambled) {
  std::string error;
  const auto image = datafile::BuildDataFile(Modules(1000), &error);
  ASSERT_FALSE(image.empty()) << error;
  // With a zero mask the XOR checks below would also pass on unscrambled data.
  EXPECT_NE(datafile::kScrambleMask, 0);
  EXPECT_EQ(image.size(), datafile::kModuleOffsets[5] + 1000);
  for (std::size_t i = 0; i < 6; ++i) {
    const std::uint32_t at = datafile::kModuleOffsets[i];
    EXPECT_EQ(image[at], static_cast<std::uint8_t>(i ^ datafile::kScrambleMask)) << i;
    EXPECT_EQ(image[at + 999], static_cast<std::uint8_t>((0x10 + i) ^ datafile::kScrambleMask));
    const auto plain = datafile::Descramble(image, at, 1000);
    EXPECT_EQ(plain, Modules(1000)[i]);
  }
  // The gap behind a module holds zeros, scrambled like everything else.
  EXPECT_EQ(image[1000], datafile::kScrambleMask);
  EXPECT_EQ(image[datafile::kModuleOffsets[1] - 1], datafile::kScrambleMask);
}

TEST(DataFile, ModuleThatReachesTheNextOffsetExactlyFits) {
  auto modules = Modules(10);
  modules[4].assign(datafile::kModuleOffsets[5] - datafile::kModuleOffsets[4], 0x55);
  std::string error;
  const auto image = datafile::BuildDataFile(modules, &error);
  ASSERT_FALSE(image.empty()) << error;
  // Module index 4 ends one byte earlier, so an overrun would leave 0x55 here instead of 5.
  EXPECT_EQ(image[datafile::kModuleOffsets[5]], 5 ^ datafile::kScrambleMask);
}

TEST(DataFile, RefusesAModuleThatOverrunsTheNextOffset) {
  for (std::size_t i = 0; i < 5; ++i) {
    auto modules = Modules(10);
    modules[i].assign(datafile::kModuleOffsets[i + 1] - datafile::kModuleOffsets[i] + 1, 0);
    std::string error;
    EXPECT_TRUE(datafile::BuildDataFile(modules, &error).empty()) << i;
    // Messages count modules from 1, so index 0 is reported as "module 1".
    EXPECT_NE(error.find("module " + std::to_string(i + 1)), std::string::npos) << error;
  }
  // The last module may run on as far as it likes.
  auto modules = Modules(10);
  modules[5].assign(400000, 1);
  std::string error;
  EXPECT_FALSE(datafile::BuildDataFile(modules, &error).empty()) << error;
}

TEST(DataFile, RefusesAWrongModuleCount) {
  auto modules = Modules(10);
  modules.pop_back();
  std::string error;
  EXPECT_TRUE(datafile::BuildDataFile(modules, &error).empty());
  EXPECT_FALSE(error.empty());
}

}  // namespace
