// The tunnel tests each of its four blocks as it gets it: DOS memory that runs out at any of
// them ends the program with its line, in text mode, before the music or the timer ran.
#include <gtest/gtest.h>

#include <string>

#include "parts/tunnel/tunnel_part.h"
#include "parts/tunnel/tunnel_ring.h"
#include "platform/cpu.h"
#include "platform/dos.h"
#include "platform/machine.h"

namespace {

constexpr std::uint32_t kFreeParagraphs = 36000;

vpc::MachineConfig Config(std::uint32_t free_paragraphs, vpc::Nanos limit) {
  vpc::MachineConfig config;
  config.dos_folder = SHOW_DATA_FOLDER;
  config.free_paragraphs = free_paragraphs;
  config.time_limit = limit;
  return config;
}

// Where the blocks land with memory to spare: a run up to the music wait.
struct Layout {
  std::uint16_t free_after_image = 0;
  std::uint16_t pattern_block = 0;
  tunnel::TunnelBlocks blocks;
};

Layout MeasureLayout() {
  vpc::Machine machine(Config(kFreeParagraphs, 10 * vpc::kSecond));
  vpc::Cpu cpu(machine);
  tunnel::TunnelProgram program(cpu);
  Layout layout;
  program.SetSceneObserver([&](tunnel::Scene scene) {
    if (scene == tunnel::Scene::kStartUp) layout.free_after_image = machine.dos().LargestFree();
    if (scene == tunnel::Scene::kMusicWait) {
      layout.pattern_block = program.player().pattern_block();
      layout.blocks = program.renderer().blocks();
    }
  });
  machine.keyboard().PressAt(vpc::kSecond, 0x01);  // Escape: the flight is not needed
  machine.Run(program, "tunnel", "f o");
  return layout;
}

TEST(TunnelOutOfMemory, EachBlockIsTestedAsItComes) {
  const Layout layout = MeasureLayout();
  ASSERT_GT(layout.pattern_block, 0);
  struct Block {
    const char* name;
    std::uint16_t segment, paragraphs;
  };
  const Block blocks[] = {{"textures", layout.blocks.tunnel_textures, tunnel::kTexturesParagraphs},
                          {"map", layout.blocks.tunnel_map, tunnel::kMapParagraphs},
                          {"ring", layout.blocks.tunnel_ring, tunnel::kRingParagraphs},
                          {"shade", layout.blocks.tunnel_shade, tunnel::kShadeParagraphs}};
  for (const Block& b : blocks) {
    SCOPED_TRACE(b.name);
    // Everything up to this block's header fits, and half of the block.
    const std::uint32_t short_of = kFreeParagraphs - layout.free_after_image +
                                   (b.segment - layout.pattern_block) + b.paragraphs / 2;
    vpc::Machine machine(Config(short_of, 10 * vpc::kSecond));
    vpc::Cpu cpu(machine);
    tunnel::TunnelProgram program(cpu);
    bool reached_music = false;
    program.SetSceneObserver([&](tunnel::Scene scene) {
      reached_music = reached_music || scene == tunnel::Scene::kMusicWait;
    });
    const vpc::RunResult result = machine.Run(program, "tunnel", "f o");
    EXPECT_EQ(result.console, "Out of Memory!\r\n");
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_FALSE(reached_music);
    EXPECT_EQ(cpu.Read8(0x40, 0x49), 3);  // the BIOS's current video mode: 80x25 text
    EXPECT_EQ(machine.pit().divisor(), 65536u);
    EXPECT_EQ(machine.faults().SeriousCount(), 0u);
  }
}

}  // namespace
