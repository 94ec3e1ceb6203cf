/*
 * Draws into a headless display and reads single pixels and text rows back. The fixture puts the
 * display in graphics mode first; a test then fills the workspace's tables, calls one drawing
 * function and compares what it finds with the table entries for those places. Several pixels just
 * outside an area are expected to be 0, so an area drawn one line too tall fails as well.
 */
#include "editor/drawing.h"

#include <gtest/gtest.h>

#include "tests/headless_editor.h"

namespace tovik {
namespace {

class DrawingTest : public ::testing::Test, public test::HeadlessEditor {
 protected:
  DrawingTest() { backend.display().SetGraphicsMode(); }
};

TEST_F(DrawingTest, MainLayoutPutsEveryAreaAtItsPixels) {
  // The modulus is 251 because a level has 256 entries: with 256 every level would look alike and
  // a map drawn upside down would pass. Here column 7 is 7 on level 0 and 162 on level 31.
  for (int i = 0; i < kCmpFileEntries; ++i) ws.CMP[i] = static_cast<int16_t>(i % 251);
  for (int k = 0; k < 4; ++k) {
    for (int j = 0; j < 256; ++j) ws.LRows[k][j] = static_cast<int16_t>((j + 40 * k) % 256);
  }
  DrawTables(s, Layout::MainLayout);
  // Palette strip: entry i is a line at x 30 + i, y 5..15, in colour i.
  for (int i : {0, 17, 255}) {
    EXPECT_EQ(d().Pixel(30 + i, 5), i);
    EXPECT_EQ(d().Pixel(30 + i, 15), i);
  }
  EXPECT_EQ(d().Pixel(30, 4), 0);
  EXPECT_EQ(d().Pixel(30 + 17, 16), 0);
  // Colour map: level 31 on the top row (y 23), level 0 on the bottom (y 54).
  EXPECT_EQ(d().Pixel(30 + 7, 23), ws.CMP[31 * 256 + 7]);
  EXPECT_EQ(d().Pixel(30 + 7, 54), ws.CMP[7]);
  // Row 40 lies 17 rows below the top row at y 23, so it shows level 31 - 17 = 14; this catches a
  // wrong step between the two outer rows.
  EXPECT_EQ(d().Pixel(30 + 200, 40), ws.CMP[(31 - 17) * 256 + 200]);
  // HL: entry i is a 2 x 6 box from (30 + 2i, 63) to (31 + 2i, 68).
  for (int i : {0, 5, 127}) {
    EXPECT_EQ(d().Pixel(30 + 2 * i, 63), ws.CMP[kHlBase + i]);
    EXPECT_EQ(d().Pixel(31 + 2 * i, 68), ws.CMP[kHlBase + i]);
  }
  // L rows k at y 80 + 16k .. 88 + 16k.
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(d().Pixel(30 + 9, 80 + 16 * k), ws.LRows[k][9]);
    EXPECT_EQ(d().Pixel(30 + 9, 88 + 16 * k), ws.LRows[k][9]);
    EXPECT_EQ(d().Pixel(30 + 9, 89 + 16 * k), 0);
  }
  // Labels.
  const struct {
    int row;
    const char* text;
  } labels[] = {{2, "PAL"}, {5, "CMP"}, {9, "HL"}, {11, "L0"}, {13, "L1"}, {15, "L2"}, {17, "L3"}};
  for (const auto& l : labels) {
    EXPECT_EQ(d().TextRowString(l.row).substr(0, std::string(l.text).size()), l.text);
  }
}

TEST_F(DrawingTest, GridLayoutDrawsStripAndThreePixelLevels) {
  for (int i = 0; i < 8192; ++i) ws.CMP[i] = static_cast<int16_t>((i * 7) % 256);
  DrawTables(s, Layout::GridLayout);
  EXPECT_EQ(d().Pixel(10 + 3, 10), 3);
  EXPECT_EQ(d().Pixel(10 + 3, 30), 3);
  for (int y = 40; y <= 42; ++y) EXPECT_EQ(d().Pixel(10 + 5, y), ws.CMP[31 * 256 + 5]);
  // Level 0 starts 31 levels of three pixels below y 40, at 40 + 93 = 133. Its last entry is at x
  // 10 + 255 = 265 and holds 249, which tells it apart from the 0 expected one row further down.
  for (int y = 133; y <= 135; ++y) EXPECT_EQ(d().Pixel(265, y), ws.CMP[255]);
  EXPECT_EQ(d().Pixel(265, 136), 0);
}

struct PickCase {
  const char* name;
  std::vector<std::array<int, 4>> entries;  // index, r, g, b
  int expected;
};

class PickTextColourTest : public DrawingTest, public ::testing::WithParamInterface<PickCase> {};

TEST_P(PickTextColourTest, ChoosesTheLowestBrightestEntry) {
  for (const auto& e : GetParam().entries) {
    ws.PAL[e[0]] = {static_cast<int16_t>(e[1]), static_cast<int16_t>(e[2]),
                    static_cast<int16_t>(e[3])};
  }
  PickTextColour(s);
  EXPECT_EQ(ws.TextColour, GetParam().expected);
  EXPECT_EQ(d().TextColourIndex(), GetParam().expected);
}

// In the tie both sums are 90 (30 + 30 + 30 and 63 + 27 + 0), and entry 12 wins although 200 is
// listed first. The names become part of the test names, so they must be unique and without
// blanks.
INSTANTIATE_TEST_SUITE_P(
    Cases, PickTextColourTest,
    ::testing::Values(
        // An all-black palette picks the background colour: text turns invisible.
        PickCase{"AllBlackPicksZero", {}, 0},
        PickCase{"SingleBrightest", {{7, 63, 63, 63}, {3, 10, 10, 10}}, 7},
        PickCase{"TieGoesToLowerIndex", {{200, 30, 30, 30}, {12, 63, 27, 0}}, 12}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DrawingTest, UploadPaletteSendsEveryEntryAndFollowsTheBrightest) {
  ws.PAL[9] = {63, 63, 63};
  ws.PAL[4] = {1, 2, 3};
  UploadPalette(s);
  EXPECT_EQ(d().Palette()[4].r, 1);
  EXPECT_EQ(d().Palette()[4].b, 3);
  EXPECT_EQ(ws.TextColour, 9);
  ws.AutoTextColour = 0;
  // Entry 2 is now the brightest and entry 9 goes black, so a pick made in spite of the cleared
  // flag would show as 2.
  ws.PAL[2] = {63, 63, 63};
  ws.PAL[9] = {0, 0, 0};
  UploadPalette(s);
  EXPECT_EQ(ws.TextColour, 9);  // fixed by COLOR: no new pick
}

TEST_F(DrawingTest, HoverSwatchWritesValueAndFillsSwatch) {
  ShowHoverSwatch(s, 123);
  EXPECT_EQ(d().TextRowString(20).substr(29, 10), "Col: 123  ");
  EXPECT_EQ(d().Pixel(304, 151), 123);
  EXPECT_EQ(d().Pixel(314, 158), 123);
  EXPECT_EQ(d().TextRow(), 21);
  EXPECT_EQ(d().TextColumn(), 1);
}

}  // namespace
}  // namespace tovik
