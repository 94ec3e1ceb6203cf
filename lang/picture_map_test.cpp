#include "lang/picture_map.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "model/colour.h"

namespace tovik {
namespace {

// A palette of black everywhere but the entries a case names.
Palette PaletteOf(std::initializer_list<std::pair<int, std::array<int16_t, 3>>> entries) {
  Palette pal{};
  for (const auto& [i, e] : entries) pal[i] = e;
  return pal;
}

PngPicture OnePixel(Rgba8 c) {
  PngPicture p;
  p.width = 1;
  p.height = 1;
  p.pixels = {c};
  return p;
}

struct MappingCase {
  const char* what;
  Palette pal;
  Rgba8 pixel;
  int entry;
  bool exact;
};

// A pixel keeps an entry only when it is that entry's colour in 8 bits,
// written one of the ways programs write 6-bit levels; every other pixel
// goes to the entry nearest in Oklab, however its colour rounds. The
// levels 50, 30 and 12 are written differently each way: (203,121,48) by
// the display, (202,121,49) scaled and rounded, (200,120,48) shifted. Entry
// 1, (49,30,12), shows (199,121,48), nearer in Oklab to the shifted and the
// rounded writings than entry 7 is, so those pixels stay with entry 7 by
// the rule alone; entry 9 has entry 7's colour and never wins, being the
// higher.
TEST(PictureMap, APixelKeepsAnEntryOnlyWhenItIsThatEntrysColourExactly) {
  const Palette near_black = PaletteOf({{1, {1, 1, 1}}});
  const Palette levels = PaletteOf({{1, {49, 30, 12}}, {7, {50, 30, 12}}, {9, {50, 30, 12}}});
  const std::vector<MappingCase> cases = {
      // (2,2,0) rounds to black, 0.084 away in Oklab; (1,1,1) shows
      // (4,4,4), 0.031 away.
      {"a colour that rounds to black goes to the nearest entry",
       near_black,
       {2, 2, 0, 255},
       1,
       false},
      {"black itself is black", near_black, {0, 0, 0, 255}, 0, true},
      {"the display's writing", levels, {203, 121, 48, 255}, 7, true},
      {"scaled to 255 and rounded", levels, {202, 121, 49, 255}, 7, true},
      {"the six bits shifted up", levels, {200, 120, 48, 255}, 7, true},
      {"one level off every writing is only near", levels, {201, 120, 48, 255}, 1, false},
      {"channels written different ways are not a writing", levels, {203, 120, 49, 255}, 7, false},
      {"a transparent pixel is colour 0", levels, {203, 121, 48, 0}, 0, true},
  };
  for (const Dither dither : {Dither::None, Dither::FloydSteinberg}) {
    for (const MappingCase& c : cases) {
      SCOPED_TRACE(c.what);
      const MappedPicture m = MapToPalette(OnePixel(c.pixel), c.pal, dither);
      ASSERT_EQ(m.indices.size(), 1u);
      EXPECT_EQ(m.indices[0], c.entry);
      EXPECT_EQ(m.inexact, c.exact ? 0u : 1u);
      EXPECT_FALSE(m.kept_indices);
    }
  }
}

// The distances the (2,2,0) row stands on, so that the row keeps meaning
// what it says.
TEST(PictureMap, TheColourThatRoundsToBlackIsNearerToTheGreyAbove) {
  const colour::Oklab pixel = colour::OklabFrom8(2, 2, 0);
  EXPECT_NEAR(std::sqrt(colour::Distance2(pixel, colour::OklabOf6(0, 0, 0))), 0.084, 0.001);
  EXPECT_NEAR(std::sqrt(colour::Distance2(pixel, colour::OklabOf6(1, 1, 1))), 0.031, 0.001);
  EXPECT_EQ(colour::Nearest6(2), 0);
}

}  // namespace
}  // namespace tovik
