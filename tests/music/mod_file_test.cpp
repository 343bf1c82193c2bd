/*
 * Builds one small module by hand, writes it as a .mod image and checks bytes at fixed offsets,
 * then reads the image back and compares it field by field. The tests share SmallModule, so a
 * change to its values moves the expected bytes and sizes too. The refusal tests spoil a single
 * thing at a time: the writer answers with an empty image and a filled error, the reader with an
 * empty optional.
 */
#include "tools/modfile/mod_file.h"

#include <gtest/gtest.h>

namespace {

modfile::Module SmallModule(int channels) {
  modfile::Module module;
  module.title = "round trip";
  module.channels = channels;
  module.samples[0] = {"looped", -3, 40, 2, 3, std::vector<std::int8_t>(12, 5)};
  module.samples[1] = {"tiny", 0, 64, 0, 1, {1, 2, 3, 4}};  // 2 words: no data stored
  module.samples[2] = {"oneshot", 7, 70 - 6, 0, 1, {-128, 127, 0, -1, 9, 8}};
  module.song_length = 3;
  module.restart_position = 1;
  module.order[0] = 1;
  module.order[1] = 0;
  module.order[2] = 1;
  module.patterns.assign(2, modfile::Pattern(channels));
  // Instrument 17 does not fit in four bits, and using the last channel makes the cell's offset
  // depend on the channel count.
  module.patterns[1].At(5, channels - 1) = {17, 0x1AC, 0xE, 0x6F};
  module.patterns[0].At(63, 0) = {3, 856, 0xF, 0x7D};
  return module;
}

TEST(ModFile, HeaderFieldsSitWhereTheLoaderReadsThem) {
  std::string error;
  const auto bytes = modfile::WriteModule(SmallModule(4), &error);
  ASSERT_FALSE(bytes.empty()) << error;
  EXPECT_EQ(std::string(bytes.begin() + 1080, bytes.begin() + 1084), "M.K.");
  // Sample 1: length 6 words, finetune -3 as low nibble 13, volume 40, loop 2 + 3 words.
  const std::size_t s1 = 20;
  EXPECT_EQ(bytes[s1 + 22] * 256 + bytes[s1 + 23], 6);
  EXPECT_EQ(bytes[s1 + 24], 13);
  EXPECT_EQ(bytes[s1 + 25], 40);
  EXPECT_EQ(bytes[s1 + 27], 2);
  EXPECT_EQ(bytes[s1 + 29], 3);
  // 950 is the 20-byte title plus 31 sample headers of 30 bytes; song length and restart position
  // follow, one byte each.
  EXPECT_EQ(bytes[950], 3);
  EXPECT_EQ(bytes[951], 1);
  // Pattern 1, row 5, channel 3: instrument 17 is split across bytes 0 and 2.
  const std::size_t cell = 1084 + 1 * 1024 + 5 * 16 + 3 * 4;
  // Byte 0 joins the high nibble of instrument 17 (1) to the top four bits of period 0x1AC (1);
  // byte 2 joins the low nibble (1) to command 0xE.
  EXPECT_EQ(bytes[cell], 0x11);
  EXPECT_EQ(bytes[cell + 1], 0xAC);
  EXPECT_EQ(bytes[cell + 2], 0x1E);
  EXPECT_EQ(bytes[cell + 3], 0x6F);
  // Two patterns, then 12 + 0 + 6 sample bytes: the 2-word sample has none.
  EXPECT_EQ(bytes.size(), 1084u + 2 * 1024 + 12 + 6);
  EXPECT_EQ(static_cast<std::int8_t>(bytes[1084 + 2048 + 12]), -128);
}

TEST(ModFile, RoundTripsEveryChannelCount) {
  for (int channels : {4, 6, 8}) {
    std::string error;
    const modfile::Module original = SmallModule(channels);
    const auto bytes = modfile::WriteModule(original, &error);
    ASSERT_FALSE(bytes.empty()) << error;
    const auto read = modfile::ReadModule(bytes);
    ASSERT_TRUE(read.has_value()) << channels;
    EXPECT_EQ(read->channels, channels);
    EXPECT_EQ(read->title, original.title);
    EXPECT_EQ(read->song_length, 3);
    EXPECT_EQ(read->restart_position, 1);
    EXPECT_EQ(read->order, original.order);
    ASSERT_EQ(read->patterns.size(), 2u);
    EXPECT_EQ(read->patterns[1].cells, original.patterns[1].cells);
    EXPECT_EQ(read->patterns[0].cells, original.patterns[0].cells);
    EXPECT_EQ(read->samples[0].data, original.samples[0].data);
    EXPECT_EQ(read->samples[0].finetune, -3);
    // This sample's four bytes are not stored, so it cannot be compared with the original as its
    // neighbours are.
    EXPECT_TRUE(read->samples[1].data.empty());
    EXPECT_EQ(read->samples[2].data, original.samples[2].data);
  }
}

TEST(ModFile, RefusesWhatTheFormatCannotHold) {
  struct Case {
    const char* what;
    void (*spoil)(modfile::Module&);
  };
  // Each entry breaks one limit of a module that is otherwise accepted. Order entry 100 lies
  // beyond the song length of 3 and is still checked; loop start 2 plus length 5 makes 7 words in
  // a sample of 6; period 0x1000 needs 13 bits where a cell has 12.
  const Case cases[] = {
      {"five channels", [](modfile::Module& m) { m.channels = 5; }},
      {"missing pattern", [](modfile::Module& m) { m.order[100] = 7; }},
      {"odd sample", [](modfile::Module& m) { m.samples[4].data.assign(3, 0); }},
      {"sample of 64 KB", [](modfile::Module& m) { m.samples[4].data.assign(65536, 0); }},
      {"loop past end", [](modfile::Module& m) { m.samples[0].loop_length_words = 5; }},
      {"period too wide", [](modfile::Module& m) { m.patterns[0].At(0, 0).period = 0x1000; }},
      {"song of 0", [](modfile::Module& m) { m.song_length = 0; }},
  };
  for (const Case& c : cases) {
    modfile::Module module = SmallModule(4);
    c.spoil(module);
    std::string error;
    EXPECT_TRUE(modfile::WriteModule(module, &error).empty()) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }
}

TEST(ModFile, ReaderRejectsUnknownSignatureAndShortImage) {
  std::string error;
  auto bytes = modfile::WriteModule(SmallModule(6), &error);
  auto truncated = bytes;
  truncated.resize(truncated.size() - 1);
  EXPECT_FALSE(modfile::ReadModule(truncated).has_value());
  // These bytes still have their full length, so the signature alone must make the reader refuse.
  bytes[1080] = 'F';
  bytes[1081] = 'L';
  bytes[1082] = 'T';
  bytes[1083] = '8';
  EXPECT_FALSE(modfile::ReadModule(bytes).has_value());
}

}  // namespace
