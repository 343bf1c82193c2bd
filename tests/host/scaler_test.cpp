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
  // 3 by 4 sources, scaled to 7 by 9 at (1, 1) of a 9 by 11 target whose border stays untouched;
  // the second repeats its rows in pairs, as doubled scan lines do, and its last pair differs
  // from the first in one dot only.
  const std::vector<std::uint32_t> sources[] = {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
                                                {1, 2, 3, 1, 2, 3, 1, 2, 4, 1, 2, 4}};
  for (const std::vector<std::uint32_t>& source : sources) {
    std::vector<std::uint32_t> target(9 * 11, 0xDEAD);
    host::NearestScaler scaler;
    scaler.Scale(source.data(), 3, 4, reinterpret_cast<std::uint8_t*>(target.data()), 9 * 4,
                 {1, 1, 7, 9});
    for (int y = 0; y < 11; ++y) {
      for (int x = 0; x < 9; ++x) {
        const bool inside = x >= 1 && x < 8 && y >= 1 && y < 10;
        const std::uint32_t expected =
            inside ? source[static_cast<std::size_t>((y - 1) * 4 / 9 * 3 + (x - 1) * 3 / 7)]
                   : 0xDEAD;
        EXPECT_EQ(target[static_cast<std::size_t>(y * 9 + x)], expected) << x << "," << y;
      }
    }
  }
}

}  // namespace
}  // namespace host_tests
