#include "platform/icon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace tovik {
namespace {

int Alpha(uint32_t p) { return static_cast<int>(p >> 24); }
int Brightness(uint32_t p) {
  return static_cast<int>(((p >> 16) & 255) + ((p >> 8) & 255) + (p & 255));
}

// At every size of the icon theme: clear corners, an opaque middle, and
// colour-map columns that darken from the top down.
TEST(Icon, ARoundedSquareOfColumnsThatDarkenDownward) {
  for (const int size : kIconSizes) {
    const std::vector<uint32_t> icon = DrawIcon(size);
    ASSERT_EQ(icon.size(), static_cast<size_t>(size) * size);
    auto at = [&](int x, int y) { return icon[static_cast<size_t>(y) * size + x]; };
    EXPECT_EQ(Alpha(at(0, 0)), 0) << size;
    EXPECT_EQ(Alpha(at(size - 1, size - 1)), 0) << size;
    EXPECT_EQ(Alpha(at(size / 2, size / 2)), 255) << size;
    EXPECT_EQ(Alpha(at(size / 2, size / 32 + 1)), 255) << "the edge runs straight";
    // The middle of the first column, from the top of the colour map down.
    const int x = static_cast<int>(std::lround(size * 0.16));
    const int top = static_cast<int>(size * 0.2);
    const int bottom = size - 1 - top;
    EXPECT_GT(Brightness(at(x, top)), Brightness(at(x, size / 2))) << size;
    EXPECT_GT(Brightness(at(x, size / 2)), Brightness(at(x, bottom))) << size;
  }
}

}  // namespace
}  // namespace tovik
