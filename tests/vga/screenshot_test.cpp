// Test pictures in the three layouts the show uses, and text mode, written as PNG screenshots for a
// person to look at. Each test shoots into a folder of its own and copies its picture to the
// build tree's screens/ folder under the test's own name.
#include "host/screenshot.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"
#include "tests/vga/vga_fixture.h"

namespace vga_test {
namespace {

constexpr std::uint16_t kA000 = 0xA000;

class Screenshots : public ::testing::Test {
 protected:
  void SetMode(std::uint8_t mode) {
    vpc::Registers regs;
    regs.ax = mode;
    cpu_.Int(0x10, regs);
  }
  void Out(std::uint16_t port, std::uint8_t index, std::uint8_t value) {
    cpu_.Out16(port, static_cast<std::uint16_t>(value << 8 | index));
  }
  void Border(std::uint8_t colour) {
    cpu_.In8(0x3DA);
    cpu_.Out8(0x3C0, 0x31);
    cpu_.Out8(0x3C0, colour);
  }
  // Shows the picture for a few frames, then checks the shot was written.
  void Shoot(const char* name, int width, int height) {
    const testing_support::TempFolder folder("vga_tests_screenshot");
    host::ScreenshotSink shots(folder.path(), {machine_.Now() + 30 * vpc::kMillisecond}, "vga",
                               &size_);
    machine_.SetDisplaySink(&shots);
    machine_.Idle(60 * vpc::kMillisecond);
    machine_.SetDisplaySink(nullptr);
    ASSERT_EQ(shots.written().size(), 1u) << name;
    const std::filesystem::path path = shots.written()[0];
    EXPECT_GT(std::filesystem::file_size(path), 100u);
    const std::filesystem::path screens = VGA_SCREENS_DIR;
    std::filesystem::create_directories(screens);
    std::filesystem::copy_file(path, screens / (std::string(name) + ".png"),
                               std::filesystem::copy_options::overwrite_existing);
    EXPECT_EQ(frame_width_, width);
    EXPECT_EQ(frame_height_, height);
  }

  vpc::Machine machine_;
  vpc::Cpu cpu_{machine_};
  struct Size : vpc::DisplaySink {
    explicit Size(int& w, int& h) : w(w), h(h) {}
    bool WantsPixels() const override { return true; }
    void Present(const vpc::VideoFrame& f) override { w = f.width, h = f.height; }
    int& w;
    int& h;
  };
  int frame_width_ = 0, frame_height_ = 0;
  Size size_{frame_width_, frame_height_};
};

// Mode 13h: the 256 default colours in a 16 x 16 grid, a white frame and diagonal, red border.
TEST_F(Screenshots, Mode13hPalette) {
  SetMode(0x13);
  std::vector<std::uint8_t> screen(64000);
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      std::uint8_t c = static_cast<std::uint8_t>(y * 16 / 200 * 16 + x / 20);
      if (x == 0 || y == 0 || x == 319 || y == 199 || x == y * 320 / 200) c = 15;
      screen[y * 320 + x] = c;
    }
  }
  cpu_.WriteBlock(kA000, 0, screen.data(), screen.size());
  Border(4);
  Shoot("mode13h", 656, 414);
}

// Unchained 320 x 400: four planes, 80 bytes a line, every scan line its own row. Alternate lines
// in the top band prove that the lines are not doubled.
TEST_F(Screenshots, Unchained400Lines) {
  SetMode(0x13);
  Out(0x3C4, 0x04, 0x06);
  Out(0x3D4, 0x14, 0x00);
  Out(0x3D4, 0x17, 0xE3);
  Out(0x3D4, 0x09, 0x40);
  Out(0x3C4, 0x02, 0x0F);
  cpu_.Fill(kA000, 0, 0, 0x10000);
  for (int y = 0; y < 400; ++y) {
    for (int x = 0; x < 320; ++x) {
      const double dx = x - 160, dy = (y - 200) / 2.0;
      std::uint8_t c = static_cast<std::uint8_t>(32 + ((x + y) / 16) % 72);
      if (dx * dx + dy * dy < 80 * 80) c = static_cast<std::uint8_t>(16 + (y / 25) % 16);
      if (y < 40) c = (y & 1) ? 15 : 1;
      Out(0x3C4, 0x02, static_cast<std::uint8_t>(1 << (x & 3)));
      cpu_.Write8(kA000, static_cast<std::uint16_t>(y * 80 + x / 4), c);
    }
  }
  Shoot("unchained400", 656, 414);
}

// Mode 12h: sixteen colour bars drawn with write mode 2, a circle drawn with the bit mask.
TEST_F(Screenshots, Mode12h) {
  SetMode(0x12);
  Out(0x3CE, 0x05, 0x02);  // write mode 2: the value is the colour
  for (int y = 0; y < 240; ++y) {
    for (int b = 0; b < 80; ++b)
      cpu_.Write8(kA000, static_cast<std::uint16_t>(y * 80 + b), static_cast<std::uint8_t>(b / 5));
  }
  for (int a = 0; a < 3600; ++a) {
    const int x = 320 + static_cast<int>(std::lround(200 * std::cos(a * M_PI / 1800)));
    const int y = 360 + static_cast<int>(std::lround(100 * std::sin(a * M_PI / 1800)));
    const std::uint16_t at = static_cast<std::uint16_t>(y * 80 + x / 8);
    Out(0x3CE, 0x08, static_cast<std::uint8_t>(0x80 >> (x & 7)));
    cpu_.Read8(kA000, at);  // latches keep the other dots of the byte
    cpu_.Write8(kA000, at, 14);
  }
  Out(0x3CE, 0x08, 0xFF);
  Out(0x3CE, 0x05, 0x00);
  Shoot("mode12h", 656, 496);
}

// Text mode: the character set and the out-of-memory line, in a few attributes.
TEST_F(Screenshots, TextMode) {
  SetMode(0x03);
  const auto put = [this](int row, int col, const std::string& text, std::uint8_t attr) {
    for (std::size_t i = 0; i < text.size(); ++i) {
      const std::uint16_t at =
          static_cast<std::uint16_t>((row * 80 + col + static_cast<int>(i)) * 2);
      cpu_.Write8(0xB800, at, static_cast<std::uint8_t>(text[i]));
      cpu_.Write8(0xB800, static_cast<std::uint16_t>(at + 1), attr);
    }
  };
  put(0, 0, "...and then did they run out of memory.", 0x07);
  put(1, 0, "Not enough MEMORY!!!", 0x0F);
  std::string charset;
  for (int c = 32; c < 127; ++c) charset += static_cast<char>(c);
  put(3, 0, charset.substr(0, 48), 0x1E);
  put(4, 0, charset.substr(48), 0x2F);
  put(6, 0, "The quick brown fox jumps over the lazy dog. 0123456789", 0x4E);
  Shoot("text03h", 738, 414);
}

}  // namespace
}  // namespace vga_test
