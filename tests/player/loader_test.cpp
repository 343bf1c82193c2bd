// The loader through real DOS calls: layouts, pattern pieces, samples in the card's memory, and
// what it does with files and modules that are short or damaged.
#include <gtest/gtest.h>

#include <string>

#include "platform/dos.h"
#include "player/data_file_layout.h"
#include "player_harness.h"

namespace player_test {
namespace {

std::uint16_t Load(PlayerHarness& h, std::uint32_t offset = 0) {
  h.player.CardInit(PlayerHarness::kPort, PlayerHarness::kIrq);
  return h.player.ModLoad(datafile::kFileName, offset);
}

// Byte `offset` of the loaded pattern data, read from the pattern block in PC memory.
std::uint8_t PatternByte(PlayerHarness& h, std::uint32_t offset) {
  return h.cpu.Read8(static_cast<std::uint16_t>(h.player.pattern_block() + (offset >> 4)),
                     static_cast<std::uint16_t>(offset & 15));
}

TEST(Loader, SignaturesChooseLayoutAndChannels) {
  struct Case {
    std::string signature;
    int samples, channels;
  };
  const Case cases[] = {{"M.K.", 31, 4}, {"M!K!", 31, 4}, {"FLT4", 31, 4}, {"6CHN", 31, 6},
                        {"8CHN", 31, 8}, {"OCTA", 31, 8}, {"FLT8", 15, 4}, {"4CHN", 15, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.signature);
    PlayerHarness h;
    // A 15-sample reading of a 31-sample file would find its song bytes elsewhere; the builder
    // writes the form the loader is expected to pick.
    ModuleBuilder module(c.channels, c.samples == 15 ? "" : c.signature);
    module.SongLength(3).Order(2, 1).Put(1, 5, c.channels - 1, Cell{1, 428, 0xC, 0x20});
    module.Sample(1, SampleSpec{.words = 8, .volume = 40});
    auto bytes = module.Build();
    if (c.samples == 15) {
      // The unrecognised signature sits where a 31-sample header would have it.
      bytes.resize(std::max<std::size_t>(bytes.size(), 1084));
      for (int i = 0; i < 4; ++i) bytes[1080 + i] = static_cast<std::uint8_t>(c.signature[i]);
    }
    WriteDataFile(h.folder.path(), bytes);
    h.Run([&] {
      EXPECT_GT(Load(h), 3);
      EXPECT_EQ(h.player.PlayerGetSampleCount(), c.samples);
      EXPECT_EQ(h.player.PlayerGetChannelCount(), c.channels);
      EXPECT_EQ(h.player.song_length(), 3);
      EXPECT_EQ(h.player.PlayerGetLastPattern(), 1);
      EXPECT_EQ(h.player.PlayerGetSampleLength(0), 16);
      EXPECT_EQ(h.player.PlayerGetSampleVolume(0), 40);
      // Pattern 1, row 5, last channel: instrument 1, period 428, command C20.
      const std::uint32_t at = (256u + 5 * 4) * c.channels + 4u * (c.channels - 1);
      EXPECT_EQ(PatternByte(h, at + 1), 428 & 0xFF);
      EXPECT_EQ(PatternByte(h, at + 2), 0x1C);
      EXPECT_EQ(PatternByte(h, at + 3), 0x20);
    });
  }
}

TEST(Loader, PatternDataOfExactly64KIsOnePiece) {
  PlayerHarness h;
  ModuleBuilder module(4);
  module.SongLength(1).Order(100, 63);  // entries behind the song length count too
  module.Put(63, 63, 3, Cell{0x1F, 0xABC, 0xE, 0x5A});
  module.Put(0, 0, 0, Cell{0x10, 0x123, 0x4, 0x56});
  module.Sample(1, SampleSpec{.words = 4, .first = 0x40});
  h.WriteModule(module);
  h.Run([&] {
    const std::uint32_t free_before = h.machine.dos().TotalFree();
    EXPECT_GT(Load(h), 3);
    // Exactly 4096 paragraphs stay taken (the staging block is freed again).
    EXPECT_EQ(free_before - h.machine.dos().TotalFree(), 4096u);
    EXPECT_EQ(PatternByte(h, 0), 0x11);
    EXPECT_EQ(PatternByte(h, 0xFFFC), 0x1A);
    EXPECT_EQ(PatternByte(h, 0xFFFD), 0xBC);
    EXPECT_EQ(PatternByte(h, 0xFFFE), 0xFE);
    EXPECT_EQ(PatternByte(h, 0xFFFF), 0x5A);
    // The sample behind the patterns was found where it lies.
    EXPECT_EQ(h.ReadDram(0), 0x40);
    EXPECT_EQ(h.ReadDram(7), 0x47);
  });
}

TEST(Loader, ThirtyThreePatternsOfEightChannels) {
  PlayerHarness h;
  ModuleBuilder module(8, "8CHN");
  module.SongLength(2).Order(1, 32);
  module.Put(32, 0, 0, Cell{0x02, 0x1AC, 0x3, 0x11});
  module.Put(32, 63, 7, Cell{0x00, 0x000, 0xF, 0x06});
  module.Sample(2, SampleSpec{.words = 3, .first = 0x90});
  h.WriteModule(module);
  h.Run([&] {
    EXPECT_GT(Load(h), 3);
    const std::uint32_t pattern32 = 32u * 8 * 256;  // 65536: the start of the remainder
    EXPECT_EQ(PatternByte(h, pattern32 + 1), 0xAC);
    EXPECT_EQ(PatternByte(h, pattern32 + 2), 0x23);
    EXPECT_EQ(PatternByte(h, pattern32 + 2047), 0x06);  // the remainder's last byte
    EXPECT_EQ(h.ReadDram(5), 0x95);
  });
}

TEST(Loader, SamplesInCardMemoryWithGuardBytes) {
  PlayerHarness h;
  ModuleBuilder module(4);
  module.Sample(1, SampleSpec{.words = 2, .volume = 70});  // empty: no bytes
  module.Sample(2, SampleSpec{.words = 300,
                              .loop_start_words = 0,
                              .loop_length_words = 300,
                              .first = 0x10});  // loops from 0
  module.Sample(3, SampleSpec{.words = 500,
                              .loop_start_words = 100,
                              .loop_length_words = 1000,
                              .first = 0x80});               // loop clipped
  module.Sample(4, SampleSpec{.words = 10, .first = 0x33});  // no loop
  h.WriteModule(module);
  h.Run([&] {
    h.player.PlayerSetVolume(20);  // a program's fade left the music quiet: the load restores it
    EXPECT_GT(Load(h), 3);
    EXPECT_EQ(h.player.PlayerGetSampleLength(0), 0);
    EXPECT_EQ(h.player.PlayerGetSampleVolume(0), 70);  // stored as it is; played as 64
    EXPECT_EQ(h.player.sample(1).card_address, 0u);    // the empty sample took no memory
    EXPECT_EQ(h.player.sample(2).card_address, 601u);
    EXPECT_EQ(h.player.sample(3).card_address, 601u + 1001);
    EXPECT_EQ(h.player.next_card_address(), 601u + 1001 + 21);
    EXPECT_EQ(h.player.PlayerGetSampleLoopStart(2), 200);
    EXPECT_EQ(h.player.sample(2).loop_length, 800);
    EXPECT_EQ(h.player.PlayerGetSampleLoopEnd(2), 1000);
    EXPECT_EQ(h.player.PlayerGetSampleLoopEnd(3), 0);  // no loop: 0 + 2 bytes
    // Data, then the guard: the last byte for a loop from 0, the loop-start byte otherwise.
    EXPECT_EQ(h.ReadDram(0), 0x10);
    EXPECT_EQ(h.ReadDram(599), static_cast<std::uint8_t>(0x10 + 599));
    EXPECT_EQ(h.ReadDram(600), static_cast<std::uint8_t>(0x10 + 599));
    EXPECT_EQ(h.ReadDram(601 + 999), static_cast<std::uint8_t>(0x80 + 999));
    EXPECT_EQ(h.ReadDram(601 + 1000), static_cast<std::uint8_t>(0x80 + 200));
    EXPECT_EQ(h.ReadDram(1602 + 20), static_cast<std::uint8_t>(0x33 + 19));
    EXPECT_EQ(h.player.PlayerGetVolume(), 64);
  });
}

TEST(Loader, FifteenSampleModule) {
  PlayerHarness h;
  ModuleBuilder module(4, "");
  module.SongLength(2).Restart(1).Order(1, 2).Put(2, 1, 2, Cell{0x0F, 0x0D6, 0x0, 0x37});
  module.Sample(15, SampleSpec{.words = 4, .finetune = 15, .first = 0x20});
  // An empty sample of a 15-sample module keeps its loop words undoubled (then clipped to 0).
  module.Sample(1, SampleSpec{.words = 1, .loop_start_words = 0, .loop_length_words = 5});
  h.WriteModule(module);
  h.Run([&] {
    EXPECT_GT(Load(h), 3);
    EXPECT_EQ(h.player.PlayerGetSampleCount(), 15);
    EXPECT_EQ(h.player.restart_position(), 1);
    EXPECT_EQ(h.player.PlayerGetLastPosition(), 1);
    EXPECT_EQ(PatternByte(h, 2 * 1024 + 1 * 16 + 2 * 4 + 3), 0x37);
    EXPECT_EQ(h.player.PlayerGetSampleFinetune(14), 0xFFFF);  // finetune 15 reads as -1
    EXPECT_EQ(h.player.sample(0).loop_length, 0);
    EXPECT_EQ(h.ReadDram(0), 0x20);
    EXPECT_EQ(h.ReadDram(8), 0x27);  // guard: the last byte
  });
}

// A file that ends inside the pattern data: wherever the read comes back short, the load reports
// 2 and stops there. The pattern block stays allocated, holding what was read (each piece
// descrambled only once it is whole), and nothing of the samples is touched: no length, no byte
// in the card. The file is closed all the same.
TEST(Loader, AShortPatternReadKeepsTheBlockAndUploadsNoSample) {
  struct Case {
    const char* where;
    int channels, last_pattern;
    std::uint32_t pattern_bytes_in_file;
    bool first_piece_whole;
  };
  const Case cases[] = {
      {"in the only, partial piece", 4, 20, 10000, false},
      {"in the first 65535 bytes of a whole piece", 8, 32, 30000, false},
      {"in the one byte that completes a piece", 4, 63, 65535, false},
      {"in the remainder after a whole piece", 8, 32, 65536 + 100, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    PlayerHarness h;
    ModuleBuilder module(c.channels, c.channels == 8 ? "8CHN" : "M.K.");
    module.SongLength(1).Order(1, c.last_pattern);
    module.Put(0, 0, 0, Cell{0x10, 0x123, 0x4, 0x56});  // the block's first byte is 11h
    module.Sample(1, SampleSpec{.words = 8, .first = 0x40});
    module.Sample(2, SampleSpec{.words = 2});
    std::vector<std::uint8_t> bytes = module.Build();
    bytes.resize(1084 + c.pattern_bytes_in_file);
    WriteDataFile(h.folder.path(), bytes);
    const std::uint32_t block_paragraphs = (c.last_pattern + 1u) * 256 * c.channels / 16;
    h.Run([&] {
      // Card memory the upload would overwrite, marked beforehand.
      h.cpu.Cli();
      for (std::uint32_t a = 0; a < 32; ++a) {
        h.cpu.Out8(PlayerHarness::kPort + 0x103, 0x43);
        h.cpu.Out16(PlayerHarness::kPort + 0x104, static_cast<std::uint16_t>(a));
        h.cpu.Out8(PlayerHarness::kPort + 0x103, 0x44);
        h.cpu.Out8(PlayerHarness::kPort + 0x105, 0);
        h.cpu.Out8(PlayerHarness::kPort + 0x107, 0xE5);
      }
      h.cpu.Sti();
      // A name of our own to open the file with, to see which handle DOS hands out next.
      vpc::Registers regs;
      regs.ax = 0x4800;
      regs.bx = 1;
      h.cpu.Int(0x21, regs);
      ASSERT_FALSE(regs.carry);
      const std::uint16_t name = regs.ax;
      for (std::uint16_t i = 0; i < sizeof datafile::kFileName; ++i) {
        h.cpu.Write8(name, i, static_cast<std::uint8_t>(datafile::kFileName[i]));
      }
      const auto next_handle = [&] {
        vpc::Registers open;
        open.ax = 0x3D00;
        open.ds = name;
        h.cpu.Int(0x21, open);
        EXPECT_FALSE(open.carry);
        vpc::Registers close;
        close.ax = 0x3E00;
        close.bx = open.ax;
        h.cpu.Int(0x21, close);
        return open.ax;
      };
      const std::uint16_t free_handle = next_handle();
      const std::uint32_t free_before = h.machine.dos().TotalFree();

      EXPECT_EQ(Load(h), 2);
      EXPECT_NE(h.player.pattern_block(), 0);
      EXPECT_EQ(free_before - h.machine.dos().TotalFree(), block_paragraphs);
      EXPECT_EQ(PatternByte(h, 0), c.first_piece_whole ? 0x11 : (0x11 ^ datafile::kScrambleMask));
      for (int k = 0; k < 31; ++k) EXPECT_EQ(h.player.PlayerGetSampleLength(k), 0) << k;
      EXPECT_EQ(h.player.next_card_address(), 0u);
      for (std::uint32_t a = 0; a < 32; ++a) EXPECT_EQ(h.ReadDram(a), 0xE5) << "card byte " << a;
      EXPECT_EQ(next_handle(), free_handle) << "the loader closed the file";
    });
  }
}

TEST(Loader, ModuleAtAnOffsetAndBeyondTheFile) {
  PlayerHarness h;
  ModuleBuilder module(4);
  module.Sample(1, SampleSpec{.words = 3, .first = 1});
  h.WriteModule(module, 257096);
  h.Run([&] {
    EXPECT_GT(Load(h, 257096), 3);
    EXPECT_EQ(h.ReadDram(0), 1);
    const std::uint32_t free_before = h.machine.dos().TotalFree();
    EXPECT_EQ(Load(h, 1500638), 2);  // the seek succeeds, the header read comes back short
    EXPECT_EQ(h.machine.dos().TotalFree(), free_before);
  });
}

TEST(Loader, OffsetsFrom2GiBUpAreSeeksPastTheEnd) {
  PlayerHarness h;
  ModuleBuilder module(4);
  module.Sample(1, SampleSpec{.words = 3, .first = 1});
  h.WriteModule(module);  // at offset 0, where a refused seek would leave the file
  h.Run([&] {
    const std::uint32_t free_before = h.machine.dos().TotalFree();
    for (const std::uint32_t offset : {0x80000000u, 0xFFFFFFFFu}) {
      SCOPED_TRACE(offset);
      EXPECT_EQ(Load(h, offset), 2);
      EXPECT_EQ(h.machine.dos().TotalFree(), free_before);
    }
  });
}

TEST(Loader, FailuresReportTheirResult) {
  {
    PlayerHarness h;  // no data file at all
    h.Run([&] { EXPECT_EQ(Load(h), 1); });
  }
  {
    PlayerHarness h;
    ModuleBuilder module(4);
    module.Order(0, 20);  // 21 patterns: 21504 bytes
    h.WriteModule(module);
    h.Run([&] {
      const std::uint32_t free = h.machine.dos().TotalFree();
      vpc::Registers regs;
      regs.ax = 0x4800;
      // Leave room for the pattern block (1344 paragraphs) but not for the 64 KB staging block.
      regs.bx = static_cast<std::uint16_t>(free - 1344 - 100);
      h.cpu.Int(0x21, regs);
      ASSERT_FALSE(regs.carry);
      EXPECT_EQ(Load(h), 3);
      EXPECT_NE(h.player.pattern_block(), 0);  // the pattern block stays allocated
    });
  }
}

}  // namespace
}  // namespace player_test
