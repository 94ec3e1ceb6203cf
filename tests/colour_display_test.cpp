// The colour maths expands 6-bit levels exactly as the display shows them.
#include <gtest/gtest.h>

#include "model/colour.h"
#include "platform/display.h"

namespace tovik {
namespace {

TEST(ColourAndDisplay, ExpandEverySixBitLevelAlike) {
  for (int c = 0; c < 256; ++c) {
    EXPECT_EQ(colour::Expand6To8(c), Display::Expand6(static_cast<uint8_t>(c & 63))) << c;
  }
}

}  // namespace
}  // namespace tovik
