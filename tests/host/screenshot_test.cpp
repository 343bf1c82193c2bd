// A screenshot asked for at a show time holds the frame the display was shown at that time.
#include "host/screenshot.h"

#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <vector>

#include "host/fan_out.h"
#include "host/starter.h"
#include "platform/machine.h"
#include "support/temp_folder.h"
#include "test_programs.h"

namespace host_tests {
namespace {

// Keeps every frame's time and picture, as the display saw them.
class FrameKeeper : public vpc::DisplaySink {
 public:
  void Present(const vpc::VideoFrame& frame) override { frames.push_back(frame); }
  std::vector<vpc::VideoFrame> frames;
};

std::vector<std::uint32_t> ReadPng(const std::filesystem::path& path, int& width, int& height) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
  image.format = PNG_FORMAT_BGRA;  // 0xAARRGGBB words on a little-endian host
  std::vector<std::uint32_t> pixels(PNG_IMAGE_SIZE(image) / 4);
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return {};
  width = static_cast<int>(image.width);
  height = static_cast<int>(image.height);
  for (std::uint32_t& pixel : pixels) pixel &= 0x00FFFFFF;
  return pixels;
}

TEST(Screenshot, HoldsTheFrameShownAtItsTime) {
  const testing_support::TempFolder folder("host_tests_screenshots");
  constexpr vpc::Nanos kShot = 500 * vpc::kMillisecond;
  vpc::MachineConfig config;
  config.time_limit = kShot + 100 * vpc::kMillisecond;
  vpc::Machine machine(config);
  FrameKeeper keeper;
  host::ScreenshotSink shots(folder.path(), {kShot}, "test");
  host::FanOutDisplay display;
  display.Add(&keeper);
  display.Add(&shots);
  machine.SetDisplaySink(&display);
  host::Catalog catalog;
  // Every frame a different colour 0, so that a shot of the wrong frame cannot pass.
  catalog.Add("colours", 2, Factory([](vpc::Cpu& cpu) {
                SetMode13(cpu);
                for (std::uint8_t n = 0;; ++n) {
                  SetDacEntry(cpu, 0, n & 63, static_cast<std::uint8_t>(63 - (n & 63)),
                              n >> 2 & 63);
                  WaitRetrace(cpu);
                }
              }));
  host::Starter(machine, catalog).Run({{"colours", "f o"}});

  ASSERT_EQ(shots.written().size(), 1u);
  const vpc::VideoFrame* expected = nullptr;
  for (const vpc::VideoFrame& frame : keeper.frames) {
    if (frame.time >= kShot) {
      expected = &frame;
      break;
    }
  }
  ASSERT_NE(expected, nullptr);
  int width = 0, height = 0;
  const std::vector<std::uint32_t> pixels = ReadPng(shots.written()[0], width, height);
  EXPECT_EQ(width, expected->width);
  EXPECT_EQ(height, expected->height);
  EXPECT_TRUE(pixels == expected->pixels) << "the shot is not the frame shown at its time";
}

}  // namespace
}  // namespace host_tests
