// Scaling into a window surface: a 4:3 picture centred with bars, every dot from its source.
#include "host/scaler.h"

#include <gtest/gtest.h>

#include <vector>

namespace host_tests {
namespace {

TEST(Scaler, FourByThreeFitsInsideAnyShape) {
  struct Case {
    int width, height;
    host::Rect expected;
  };
  const Case cases[] = {
      {1024, 768, {0, 0, 1024, 768}},
      {1920, 1080, {240, 0, 1440, 1080}},  // bars left and right
      {800, 1000, {0, 200, 800, 600}},     // bars above and below
  };
  for (const Case& c : cases) {
    const host::Rect rect = host::FourByThree(c.width, c.height);
    EXPECT_EQ(rect.x, c.expected.x);
    EXPECT_EQ(rect.y, c.expected.y);
    EXPECT_EQ(rect.width, c.expected.width);
    EXPECT_EQ(rect.height, c.expected.height);
  }
}

TEST(Scaler, EveryTargetDotComesFromItsNearestSourceDot) {
  // 3 by 2 source, scaled to 7 by 5 at (1, 1) of a 9 by 7 target whose border stays untouched.
  const std::vector<std::uint32_t> source = {1, 2, 3, 4, 5, 6};
  std::vector<std::uint32_t> target(9 * 7, 0xDEAD);
  host::NearestScaler scaler;
  scaler.Scale(source.data(), 3, 2, reinterpret_cast<std::uint8_t*>(target.data()), 9 * 4,
               {1, 1, 7, 5});
  for (int y = 0; y < 7; ++y) {
    for (int x = 0; x < 9; ++x) {
      const bool inside = x >= 1 && x < 8 && y >= 1 && y < 6;
      const std::uint32_t expected =
          inside ? source[static_cast<std::size_t>((y - 1) * 2 / 5 * 3 + (x - 1) * 3 / 7)] : 0xDEAD;
      EXPECT_EQ(target[static_cast<std::size_t>(y * 9 + x)], expected) << x << "," << y;
    }
  }
}

}  // namespace
}  // namespace host_tests
