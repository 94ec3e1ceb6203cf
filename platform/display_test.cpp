/*
 * Checks the display through its public calls: tests draw, print or change registers, then read
 * back pixels, text cells, the text position, the palette, the version count or the dirty
 * rectangle. Nothing is shared between tests, since each builds its own Display, which starts in
 * the 320 x 200 graphics mode, cleared and with its whole picture marked as changed. Tests that
 * look at changes therefore call TakeDirty first to drop that mark. Expected tables are written
 * out as numbers instead of being computed the way the display computes them. The last drawing
 * test instead compares the row and column paths with the same points set singly on a second
 * display.
 */
#include "platform/display.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "platform/font8x8.h"

namespace tovik {
namespace {

// The pixels of a text cell, row and column from 1.
uint8_t CellPixel(const Display& d, int row, int column, int dx, int dy) {
  // Cell (2, 3) has its top left pixel at x = 16, y = 8. Pixel answers 0 outside the picture, so a
  // wrong cell number here reads as colour 0 and does not fail by itself.
  return d.Pixel((column - 1) * 8 + dx, (row - 1) * 8 + dy);
}

// Rgb6 has no comparison operator of its own, so the three components are compared by hand.
bool SameColour(const Rgb6& a, const Rgb6& b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

// The components are bytes; to_string turns them into numbers, where streaming them directly would
// print characters.
std::string Show(const Rgb6& c) {
  return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ")";
}

// Fills every text row with its own letter, so that a scroll shows where each
// row went.
void FillRowsWithLetters(Display& d) {
  // Row 1 gets A, row 24 gets X and row 25 gets Y. The tests below name rows by these letters.
  for (int row = 1; row <= Display::kRows; ++row) {
    // The move is needed before each row: a full row leaves the position one past its last column,
    // and printing on from row 24 would scroll instead of reaching row 25.
    d.MoveTextCursor(row, 1);
    d.PrintText(std::string(static_cast<size_t>(d.Columns()), static_cast<char>('A' + row - 1)));
  }
}

TEST(DefaultPalette, FirstSixteenAreTheBaseColours) {
  // Entry 12 is 8 + 4: bit 3 lifts all three components to 21 and bit 2 adds 42 to red, giving
  // (63, 21, 21). Entry 6 would be (42, 42, 0) by that rule and is the one exception.
  const Rgb6 expected[16] = {{0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},
                             {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
                             {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
                             {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
  const auto p = Display::DefaultPalette();
  for (int i = 0; i < 16; ++i) {
    EXPECT_TRUE(SameColour(p[i], expected[i])) << "entry " << i << " is " << Show(p[i]);
  }
}

TEST(DefaultPalette, EntriesSixteenToThirtyOneAreGreys) {
  const int greys[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};
  const auto p = Display::DefaultPalette();
  for (int i = 0; i < 16; ++i) {
    const Rgb6 grey{static_cast<uint8_t>(greys[i]), static_cast<uint8_t>(greys[i]),
                    static_cast<uint8_t>(greys[i])};
    EXPECT_TRUE(SameColour(p[16 + i], grey)) << "entry " << 16 + i << " is " << Show(p[16 + i]);
  }
}

TEST(DefaultPalette, NineWheelsFollowTheHueWalk) {
  // The walk as level numbers (red, green, blue) of v0..v4, written out.
  const int walk[24][3] = {{0, 0, 4}, {1, 0, 4}, {2, 0, 4}, {3, 0, 4}, {4, 0, 4}, {4, 0, 3},
                           {4, 0, 2}, {4, 0, 1}, {4, 0, 0}, {4, 1, 0}, {4, 2, 0}, {4, 3, 0},
                           {4, 4, 0}, {3, 4, 0}, {2, 4, 0}, {1, 4, 0}, {0, 4, 0}, {0, 4, 1},
                           {0, 4, 2}, {0, 4, 3}, {0, 4, 4}, {0, 3, 4}, {0, 2, 4}, {0, 1, 4}};
  const int levels[9][5] = {{0, 16, 31, 47, 63}, {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63},
                            {0, 7, 14, 21, 28},  {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28},
                            {0, 4, 8, 12, 16},   {8, 10, 12, 14, 16},  {11, 12, 13, 15, 16}};
  const auto p = Display::DefaultPalette();
  for (int w = 0; w < 9; ++w) {
    for (int k = 0; k < 24; ++k) {
      // For w = 2 and k = 8 the index is 32 + 48 + 8 = 88. The walk gives levels (4, 0, 0), which
      // the third row of levels turns into (63, 45, 45). The last index is 32 + 192 + 23 = 247.
      const int i = 32 + 24 * w + k;
      const Rgb6 want{static_cast<uint8_t>(levels[w][walk[k][0]]),
                      static_cast<uint8_t>(levels[w][walk[k][1]]),
                      static_cast<uint8_t>(levels[w][walk[k][2]])};
      EXPECT_TRUE(SameColour(p[i], want)) << "entry " << i << " is " << Show(p[i]);
    }
  }
}

TEST(DefaultPalette, KnownEntries) {
  const struct {
    int index;
    Rgb6 colour;
  } cases[] = {
      {32, {0, 0, 63}},     // the first wheel starts at pure blue
      {40, {63, 0, 0}},     // pure red
      {44, {63, 63, 0}},    // yellow
      {48, {0, 63, 0}},     // green
      {55, {0, 16, 63}},    // the last step back towards blue
      {56, {31, 31, 63}},   // the second wheel is paler
      {104, {0, 0, 28}},    // the darker wheels start at 104
      {176, {0, 0, 16}},    // and the darkest at 176
      {247, {11, 12, 16}},  // the last wheel entry
  };
  const auto p = Display::DefaultPalette();
  for (const auto& c : cases) {
    EXPECT_TRUE(SameColour(p[c.index], c.colour))
        << "entry " << c.index << " is " << Show(p[c.index]);
  }
  // The nine wheels end before 32 + 9 * 24 = 248; the eight entries left keep the zeros the array
  // starts with.
  for (int i = 248; i < 256; ++i) {
    EXPECT_TRUE(SameColour(p[i], Rgb6{})) << "entry " << i << " is " << Show(p[i]);
  }
}

TEST(DefaultPalette, SetGraphicsModeLoadsItWithTextColourFifteen) {
  Display d;
  // The constructor has already set graphics mode, so the palette and the text colour are
  // disturbed first. Otherwise the checks would hold even if the second call loaded nothing.
  d.SetPaletteEntry(7, 1, 2, 3);
  d.SetTextColour(99);
  d.SetGraphicsMode();
  const auto want = Display::DefaultPalette();
  for (int i = 0; i < 256; ++i) EXPECT_TRUE(SameColour(d.Palette()[i], want[i])) << i;
  EXPECT_EQ(d.TextColourIndex(), 15);
  EXPECT_EQ(d.Mode(), DisplayMode::Graphics);
}

TEST(Expand6, AllSixtyFourLevels) {
  EXPECT_EQ(Display::Expand6(0), 0);
  EXPECT_EQ(Display::Expand6(63), 255);
  for (int c = 0; c < 64; ++c) {
    // For c = 16 this is 64 | 1 = 65, against 64.76 by exact scaling; for c = 63 it is 252 | 3 =
    // 255, so full brightness reaches the top of the range.
    const int e = Display::Expand6(static_cast<uint8_t>(c));
    // The six bits stay on top, their high bits repeat below them, and the
    // result is never more than one step from the exact scaling.
    EXPECT_EQ(e >> 2, c) << c;
    EXPECT_EQ(e & 3, c >> 4) << c;
    EXPECT_LE(std::abs(e - c * 255.0 / 63.0), 1.0) << c;
    // Strictly rising values mean that no two levels merge into one; level 0 has no level below it
    // to compare with.
    if (c > 0) {
      EXPECT_GT(e, Display::Expand6(static_cast<uint8_t>(c - 1))) << c;
    }
  }
}

TEST(SetPaletteEntry, KeepsSixOfTheLowEightBits) {
  // 200 is 192 + 8, so six bits keep 8; 261 loses its ninth bit and keeps 5; -1 has all its bits
  // set and keeps 63.
  const struct {
    const char* name;
    int value;
    int kept;
  } cases[] = {
      {"in range", 42, 42},
      {"largest six-bit value", 63, 63},
      {"200 keeps 200 & 63", 200, 8},
      {"64 wraps to 0", 64, 0},
      {"above eight bits", 256 + 5, 5},
      {"negative: the low eight bits are 255", -1, 63},
  };
  for (const auto& c : cases) {
    // Entry 20 starts as grey 14, which none of the cases expects, so an entry left unwritten
    // fails in all of them.
    Display d;
    d.SetPaletteEntry(20, c.value, c.value, c.value);
    EXPECT_EQ(d.Palette()[20].r, c.kept) << c.name;
    EXPECT_EQ(d.Palette()[20].g, c.kept) << c.name;
    EXPECT_EQ(d.Palette()[20].b, c.kept) << c.name;
  }
  Display d;
  // 259 & 255 is 3: a large index wraps to a register instead of running past the array of 256.
  d.SetPaletteEntry(256 + 3, 1, 2, 3);  // the index port takes eight bits too
  EXPECT_TRUE(SameColour(d.Palette()[3], Rgb6{1, 2, 3}));
}

TEST(PrintText, WritesAtThePositionAndStaysAfterIt) {
  Display d;
  d.MoveTextCursor(3, 5);
  d.PrintText("PAL");
  // Columns count from 1 but string offsets from 0, so column 5 is offset 4. The three letters
  // fill columns 5 to 7 and leave the position on 8.
  EXPECT_EQ(d.TextRowString(3).substr(4, 3), "PAL");
  EXPECT_EQ(d.TextRow(), 3);
  EXPECT_EQ(d.TextColumn(), 8);
  d.PrintText("x", TextEnd::LineEnd);
  EXPECT_EQ(d.TextRow(), 4);
  EXPECT_EQ(d.TextColumn(), 1);
}

TEST(PrintText, LongTextFromColumnOneRunsOnToTheNextRow) {
  Display d;
  d.MoveTextCursor(3, 1);
  // 45 characters are more than the 40 cells left, but text in column 1 is exempt from moving down
  // first. The wrap comes at the 41st character, when the position stands on 41, and the last five
  // leave it in column 6.
  const std::string text = std::string(40, 'a') + "bcdef";
  d.PrintText(text);
  EXPECT_EQ(d.TextRowString(3), std::string(40, 'a'));
  EXPECT_EQ(d.TextRowString(4).substr(0, 6), "bcdef ");
  EXPECT_EQ(d.TextRow(), 4);
  EXPECT_EQ(d.TextColumn(), 6);
}

TEST(PrintText, TextLongerThanTheRestOfTheRowStartsOnTheNextRow) {
  // From column 30 there are 40 - 30 + 1 = 11 cells left, the last one included. Eleven characters
  // stay on row 5, and twelve move to row 6 as a whole instead of being split.
  const struct {
    const char* name;
    int column;
    int length;
    int row_written;
    int column_written;
  } cases[] = {
      {"fits exactly into the rest of the row", 30, 11, 5, 30},
      {"one character too long", 30, 12, 6, 1},
      {"from the last column, one character fits", 40, 1, 5, 40},
      {"from the last column, two do not", 40, 2, 6, 1},
      {"at column 1 nothing moves, even when longer than a row", 1, 45, 5, 1},
  };
  for (const auto& c : cases) {
    Display d;
    d.MoveTextCursor(5, c.column);
    d.PrintText(std::string(static_cast<size_t>(c.length), 'x'));
    EXPECT_EQ(d.TextCell(c.row_written, c.column_written), 'x') << c.name;
    // The blank to the left shows that the text did not begin earlier. A start in column 1 has no
    // such cell.
    if (c.column_written > 1) {
      EXPECT_EQ(d.TextCell(c.row_written, c.column_written - 1), ' ') << c.name;
    }
  }
}

TEST(PrintText, BlanksAtRowTwentyOneColumnThreeClearTheCommandLineRows) {
  // 72 blanks do not fit in the rest of row 21, so they land on row 22,
  // columns 1..40, and row 23, columns 1..32.
  Display d;
  for (int row : {21, 22, 23}) {
    d.MoveTextCursor(row, 1);
    d.PrintText(std::string(40, '#'));
  }
  // Only 38 cells are left from column 3, so the move down comes before the first blank is written
  // and row 21 keeps its marks. The 32 blanks on row 23 leave the position on column 33.
  d.MoveTextCursor(21, 3);
  d.PrintText(std::string(72, ' '));
  EXPECT_EQ(d.TextRowString(21), std::string(40, '#'));
  EXPECT_EQ(d.TextRowString(22), std::string(40, ' '));
  EXPECT_EQ(d.TextRowString(23), std::string(32, ' ') + std::string(8, '#'));
  EXPECT_EQ(d.TextRow(), 23);
  EXPECT_EQ(d.TextColumn(), 33);
}

TEST(PrintText, TextEndingInTheLastColumnThenALineEndMovesDownOneRow) {
  Display d;
  // The 12 characters exactly fill columns 29 to 40 and leave the position on 41 without changing
  // the row. The line end then makes the only move, to row 22.
  d.MoveTextCursor(21, 29);
  d.PrintText("Draw: 123   ", TextEnd::LineEnd);  // ends exactly in column 40
  EXPECT_EQ(d.TextRowString(21).substr(28), "Draw: 123   ");
  EXPECT_EQ(d.TextRow(), 22);
  EXPECT_EQ(d.TextColumn(), 1);
}

TEST(PrintText, OutputBelowRowTwentyFourScrollsRowsOneToTwentyFour) {
  Display d;
  FillRowsWithLetters(d);
  d.MoveTextCursor(24, 1);
  // The 41st character finds the position past column 40 on row 24, which scrolls first. The row
  // of x just written therefore ends up on row 23, and the old row 24 of X is gone because it was
  // overwritten before the scroll.
  d.PrintText(std::string(40, 'x') + "yz");  // runs past row 24
  EXPECT_EQ(d.TextRowString(1), std::string(40, 'B'));
  EXPECT_EQ(d.TextRowString(22), std::string(40, 'W'));
  EXPECT_EQ(d.TextRowString(23), std::string(40, 'x'));
  EXPECT_EQ(d.TextRowString(24), "yz" + std::string(38, ' '));
  EXPECT_EQ(d.TextRowString(25), std::string(40, 'Y'));  // row 25 never scrolls
  EXPECT_EQ(d.TextRow(), 24);
  EXPECT_EQ(d.TextColumn(), 3);
}

TEST(PrintText, ScrollingMovesThePixelsOfTheTopRowsAndClearsRowTwentyFour) {
  Display d;
  d.SetPixel(5, 20, 33);   // in text row 3
  d.SetPixel(6, 188, 44);  // in text row 24
  d.SetPixel(7, 195, 55);  // in text row 25
  d.SetPixel(8, 3, 66);    // in text row 1: scrolls away
  d.MoveTextCursor(24, 1);
  // Empty text with a line end draws no cell, so the changes checked below come from the scroll
  // alone.
  d.PrintText("", TextEnd::LineEnd);
  // A scroll moves pixels up by one cell, 8 rows: y = 20 goes to 12 and 188 to 180. y = 195 lies
  // below the 192 rows that take part and stays.
  EXPECT_EQ(d.Pixel(5, 12), 33);
  EXPECT_EQ(d.Pixel(5, 20), 0);
  EXPECT_EQ(d.Pixel(6, 180), 44);
  EXPECT_EQ(d.Pixel(6, 188), 0);
  EXPECT_EQ(d.Pixel(7, 195), 55);
  // Text row 24 covers pixel rows 23 * 8 = 184 to 191, which are cleared after the move across the
  // full width.
  for (int y = 184; y < 192; ++y) {
    for (int x = 0; x < 320; ++x) ASSERT_EQ(d.Pixel(x, y), 0) << x << "," << y;
  }
  EXPECT_EQ(d.Pixel(8, 3), 0);
  EXPECT_EQ(d.Scrolls(), 1u);
}

TEST(PrintText, LineEndOnRowTwentyFiveScrollsAndContinuesOnRowTwentyFour) {
  Display d;
  FillRowsWithLetters(d);
  d.MoveTextCursor(25, 1);
  d.PrintText("end", TextEnd::LineEnd);
  // The three letters overwrite the start of the row of Y, and the scroll that follows leaves this
  // row alone. Row 24 is then blank and takes the position.
  EXPECT_EQ(d.TextRowString(25).substr(0, 4), "endY");
  EXPECT_EQ(d.TextRowString(23), std::string(40, 'X'));
  EXPECT_EQ(d.TextRowString(24), std::string(40, ' '));
  EXPECT_EQ(d.TextRow(), 24);
  EXPECT_EQ(d.TextColumn(), 1);
}

TEST(PrintText, ScrollsInTextModeToo) {
  Display d;
  d.SetTextMode();
  FillRowsWithLetters(d);
  // One cell is left at column 80, so the x fits there and the line end scrolls. This runs the
  // copying of rows with 80 cells and 640 pixels to a row.
  d.MoveTextCursor(24, 80);
  d.PrintText("x", TextEnd::LineEnd);
  EXPECT_EQ(d.TextRowString(1), std::string(80, 'B'));
  EXPECT_EQ(d.TextRowString(23), std::string(79, 'X') + "x");
  EXPECT_EQ(d.TextRowString(24), std::string(80, ' '));
  EXPECT_EQ(d.TextRowString(25), std::string(80, 'Y'));
  EXPECT_EQ(d.TextRow(), 24);
}

TEST(PrintText, PrintZones) {
  // With p cells used, the padding is 14 - p % 14, and the position stays on the row only if a
  // full zone fits after it. Column 15 of 40 has p = 14: it would need 14 + 14 = 28 cells but has
  // 26, so it goes to the next row. Column 56 of 80 needs 1 + 14 and has 25, so it goes to 57.
  const struct {
    const char* name;
    bool text_mode;
    int column;     // where the zone end starts
    int row_after;  // 10 stays on the row, 11 is the next row
    int column_after;
  } cases[] = {
      {"40: column 1 stays", false, 1, 10, 1},
      {"40: column 2 goes to 15", false, 2, 10, 15},
      {"40: column 14 goes to 15", false, 14, 10, 15},
      {"40: column 15 goes to the next row", false, 15, 11, 1},
      {"40: column 28 goes to the next row", false, 28, 11, 1},
      {"40: column 29 goes to the next row", false, 29, 11, 1},
      {"40: just past the last column", false, 41, 11, 1},
      {"80: column 2 goes to 15", true, 2, 10, 15},
      {"80: column 15 goes to 29", true, 15, 10, 29},
      {"80: column 42 goes to 43", true, 42, 10, 43},
      {"80: column 56 goes to 57", true, 56, 10, 57},
      {"80: column 57 goes to the next row", true, 57, 11, 1},
      {"80: column 70 goes to the next row", true, 70, 11, 1},
  };
  for (const auto& c : cases) {
    Display d;
    if (c.text_mode) d.SetTextMode();
    // Both rows are filled with marks first, so that a blank written as padding can be told from a
    // cell left alone.
    d.MoveTextCursor(10, 1);
    d.PrintText(std::string(static_cast<size_t>(d.Columns()), '#'));
    d.MoveTextCursor(11, 1);
    d.PrintText(std::string(static_cast<size_t>(d.Columns()), '#'));
    // The wanted column is reached by printing because MoveTextCursor refuses column 41, the place
    // just past a full row, which one of the cases needs.
    d.MoveTextCursor(10, 1);
    // Text that leaves the position at the wanted column.
    d.PrintText(std::string(static_cast<size_t>(c.column - 1), 'a'), TextEnd::Zone);
    EXPECT_EQ(d.TextRow(), c.row_after) << c.name;
    EXPECT_EQ(d.TextColumn(), c.column_after) << c.name;
    if (c.row_after == 10) {
      // The padding is written as blanks over what was there.
      for (int k = c.column; k < c.column_after; ++k) EXPECT_EQ(d.TextCell(10, k), ' ') << c.name;
      // The mark in the landing column must survive: the padding stops just before it.
      EXPECT_EQ(d.TextCell(10, c.column_after), '#') << c.name;
    }
    EXPECT_EQ(d.TextCell(11, 1), '#') << c.name;  // a move to the next row writes nothing
  }
}

TEST(PrintText, ZonesListPairsOfNumbersTwoToARow) {
  Display d;
  d.MoveTextCursor(1, 1);
  // The two numbers take 3 + 5 = 8 cells, so 6 blanks pad to column 15.
  d.PrintText(NumberText(3) + NumberText(120), TextEnd::Zone);
  // These 8 cells end with the position on 23. Only 18 cells are left where 6 + 14 = 20 are
  // needed, so the third pair starts on row 2.
  d.PrintText(NumberText(200) + NumberText(7), TextEnd::Zone);
  d.PrintText(NumberText(9) + NumberText(1), TextEnd::Zone);
  EXPECT_EQ(d.TextRowString(1).substr(0, 24), " 3  120 " + std::string(6, ' ') + " 200  7 " + "  ");
  EXPECT_EQ(d.TextRowString(2).substr(0, 8), " 9  1   ");
  EXPECT_EQ(d.TextColumn(), 15);
}

TEST(NumberText, SignDigitsAndATrailingBlank) {
  // One millionth first prints with an exponent, is printed again with 12 decimals and then loses
  // its trailing zeros and the 0 before the point. Negative zero gets no sign because it is not
  // less than 0.
  const struct {
    const char* name;
    double value;
    const char* text;
  } cases[] = {
      {"positive", 5, " 5 "},
      {"negative", -3, "-3 "},
      {"zero", 0, " 0 "},
      {"negative zero", -0.0, " 0 "},
      {"largest 16-bit", 32767, " 32767 "},
      {"smallest 16-bit", -32768, "-32768 "},
      {"a fraction", 10.5, " 10.5 "},
      {"below 1: no 0 before the point", 0.5, " .5 "},
      {"negative below 1", -0.5, "-.5 "},
      {"seven significant digits", 1.0 / 3.0, " .3333333 "},
      {"a small fraction is written out", 0.000001, " .000001 "},
      {"large whole value", 1e9, " 1000000000 "},
  };
  for (const auto& c : cases) EXPECT_EQ(NumberText(c.value), c.text) << c.name;
}

TEST(BareDigits, NoBlanks) {
  EXPECT_EQ(BareDigits(0), "0");
  EXPECT_EQ(BareDigits(255), "255");
  EXPECT_EQ(BareDigits(-12), "-12");
}

TEST(TextCell, IsDrawnWholeInTextColourOnColourZero) {
  Display d;
  // Colour 99 under the text makes the background of the cell visible as a write: pixels without
  // ink must turn to 0, not keep 99.
  d.FillBox(0, 0, 319, 199, 99);
  d.SetTextColour(7);
  d.MoveTextCursor(2, 3);
  d.PrintText("A");
  const GlyphRows& glyph = Glyph('A');
  int ink = 0;
  for (int dy = 0; dy < 8; ++dy) {
    for (int dx = 0; dx < 8; ++dx) {
      // The top bit of a glyph row is its leftmost pixel, so dx = 0 tests 0x80 and dx = 7 tests
      // 0x01.
      const bool on = (glyph[dy] & (0x80 >> dx)) != 0;
      ink += on ? 1 : 0;
      EXPECT_EQ(CellPixel(d, 2, 3, dx, dy), on ? 7 : 0) << dx << "," << dy;
    }
  }
  // An empty glyph would pass the loop above with no pixel in the text colour, so some ink is
  // required.
  EXPECT_GT(ink, 0);
  // The neighbouring cells keep their pixels.
  EXPECT_EQ(CellPixel(d, 2, 2, 7, 0), 99);
  EXPECT_EQ(CellPixel(d, 2, 4, 0, 0), 99);
  EXPECT_EQ(CellPixel(d, 1, 3, 0, 7), 99);
  EXPECT_EQ(CellPixel(d, 3, 3, 0, 0), 99);
}

TEST(TextCell, FullBlockFillsItsCell) {
  Display d;
  d.SetTextColour(200);
  d.MoveTextCursor(22, 4);
  // This byte is negative where char is signed. PrintText converts it to unsigned char before the
  // cell is stored and the glyph looked up, which gives 219.
  d.PrintText("\xDB");
  EXPECT_EQ(d.TextCell(22, 4), 219);
  for (int dy = 0; dy < 8; ++dy) {
    for (int dx = 0; dx < 8; ++dx) EXPECT_EQ(CellPixel(d, 22, 4, dx, dy), 200);
  }
}

TEST(TextCell, ABlankClearsTheCellToColourZero) {
  Display d;
  // The fill covers just cell (1, 1), where a new display has its text position. A blank has no
  // ink, so drawing it writes 0 over all 64 pixels.
  d.FillBox(0, 0, 7, 7, 12);
  d.PrintText(" ");
  for (int dy = 0; dy < 8; ++dy) {
    for (int dx = 0; dx < 8; ++dx) EXPECT_EQ(d.Pixel(dx, dy), 0);
  }
}

TEST(TextCell, TextColourKeepsItsLowEightBits) {
  Display d;
  d.SetTextColour(256 + 9);
  EXPECT_EQ(d.TextColourIndex(), 9);
}

TEST(TextGrid, OutsideTheGridIsBlankAndEmpty) {
  Display d;
  EXPECT_EQ(d.TextCell(0, 1), ' ');
  EXPECT_EQ(d.TextCell(1, 41), ' ');
  EXPECT_EQ(d.TextCell(26, 1), ' ');
  EXPECT_EQ(d.TextRowString(0), "");
  EXPECT_EQ(d.TextRowString(26), "");
  EXPECT_EQ(d.TextRowString(25), std::string(40, ' '));
}

TEST(MoveTextCursor, RefusesPositionsOutsideTheGrid) {
  const struct {
    const char* name;
    bool text_mode;
    int row;
    int column;
    bool accepted;
  } cases[] = {
      {"top left", false, 1, 1, true},
      {"bottom right of 40 columns", false, 25, 40, true},
      {"row 0", false, 0, 1, false},
      {"row 26", false, 26, 1, false},
      {"column 0", false, 1, 0, false},
      {"column 41 in 40 columns", false, 1, 41, false},
      {"column 41 in 80 columns", true, 1, 41, true},
      {"bottom right of 80 columns", true, 25, 80, true},
      {"column 81", true, 1, 81, false},
  };
  for (const auto& c : cases) {
    Display d;
    if (c.text_mode) d.SetTextMode();
    // No case aims at (7, 8), so a refused move shows as both values being unchanged; neither may
    // be set when only the other is out of range.
    d.MoveTextCursor(7, 8);
    EXPECT_EQ(d.MoveTextCursor(c.row, c.column), c.accepted) << c.name;
    EXPECT_EQ(d.TextRow(), c.accepted ? c.row : 7) << c.name;
    EXPECT_EQ(d.TextColumn(), c.accepted ? c.column : 8) << c.name;
  }
}

TEST(ClearScreen, BlanksTextAndPixelsAndHomesThePosition) {
  Display d;
  // FillBox changes pixels only and leaves the cells, so text is printed as well to give the clear
  // something to reset in both.
  d.FillBox(0, 0, 319, 199, 5);
  d.MoveTextCursor(10, 10);
  d.PrintText("hello");
  d.ClearScreen();
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(d.TextRowString(row), std::string(40, ' '));
  for (uint8_t px : d.Pixels()) ASSERT_EQ(px, 0);
  EXPECT_EQ(d.TextRow(), 1);
  EXPECT_EQ(d.TextColumn(), 1);
}

TEST(BlankRestOfRow, BlanksFromThePositionToTheRowsEndAndStays) {
  Display d;
  d.MoveTextCursor(7, 1);
  d.PrintText(std::string(40, 'x'));
  d.MoveTextCursor(7, 31);
  d.BlankRestOfRow();
  EXPECT_EQ(d.TextRowString(7), std::string(30, 'x') + std::string(10, ' '));
  EXPECT_EQ(d.TextRow(), 7);
  EXPECT_EQ(d.TextColumn(), 31);
  // Column 31 starts at x = 30 * 8 = 240, and y = 51 lies inside text row 7, which covers 48 to
  // 55.
  for (int x = 240; x < 320; ++x) ASSERT_EQ(d.Pixel(x, 6 * 8 + 3), 0) << x;
  // Past the last column there is nothing to blank.
  d.MoveTextCursor(8, 1);
  // The full row leaves the position on 41, so the blanking loop, which runs up to column 40, has
  // no step to take.
  d.PrintText(std::string(40, 'y'));
  d.BlankRestOfRow();
  EXPECT_EQ(d.TextRowString(8), std::string(40, 'y'));
  EXPECT_EQ(d.TextColumn(), 41);
}

// A copy puts back the pixels and the cells that were written over it,
// marks only the rows that changed, and leaves the text position, the
// palette and the text colour; after a clear or a mode set it is refused.
TEST(ScreenCopy, PutsBackWhatWasWrittenOverItUntilTheScreenIsCleared) {
  Display d;
  d.FillBox(0, 0, 319, 199, 9);
  d.MoveTextCursor(3, 5);
  d.PrintText("kept");
  const ScreenCopy copy = d.Copy();
  const std::vector<uint8_t> pixels = d.Pixels();

  d.MoveTextCursor(20, 1);
  d.SetTextColour(4);
  d.PrintText("over it", TextEnd::LineEnd);
  d.SetPaletteEntry(9, 1, 2, 3);
  // The palette change has marked the whole picture. Without taking that mark here, the rectangle
  // read after PutBack would cover all 200 rows.
  d.TakeDirty();
  const uint64_t version = d.Version();
  ASSERT_TRUE(d.PutBack(copy));
  EXPECT_EQ(d.Pixels(), pixels);
  EXPECT_EQ(d.TextRowString(20), std::string(40, ' '));
  EXPECT_EQ(d.TextRowString(3).substr(4, 4), "kept");
  const DirtyRect dirty = d.TakeDirty();
  // Row 20 covers pixel rows 152 to 159. Its printed cells hold only colours 0 and 4 over a
  // background of 9, so all eight rows differ from the copy and are marked.
  EXPECT_EQ(dirty.y0, 19 * 8);
  EXPECT_EQ(dirty.y1, 20 * 8 - 1);
  EXPECT_GT(d.Version(), version);
  // The line end had moved the position to row 21, and PutBack leaves it there although the text
  // it followed is gone.
  EXPECT_EQ(d.TextRow(), 21);
  EXPECT_EQ(d.TextColourIndex(), 4);
  EXPECT_EQ(d.Palette()[9].g, 2);

  // Put back again over nothing new: nothing changes.
  ASSERT_TRUE(d.PutBack(copy));
  // PutBack still returns true here: its result says that the copy belongs to this screen, not
  // that a pixel changed.
  EXPECT_TRUE(d.TakeDirty().Empty());

  // Clearing raises the count that the copy remembers, so the copy is refused although mode and
  // sizes still match.
  d.ClearScreen();
  EXPECT_FALSE(d.PutBack(copy));
  EXPECT_EQ(d.TextRowString(3), std::string(40, ' '));
  Display text;
  const ScreenCopy graphics = text.Copy();
  // A mode set clears too, and the copy also differs in mode and in size, 320 pixels to a row
  // against 640.
  text.SetTextMode();
  EXPECT_FALSE(text.PutBack(graphics));
}

TEST(SetTextMode, EightyColumnsOfSixHundredFortyPixels) {
  Display d;
  d.FillBox(0, 0, 319, 199, 5);
  d.SetTextMode();
  EXPECT_EQ(d.Mode(), DisplayMode::Text);
  EXPECT_EQ(d.Columns(), 80);
  EXPECT_EQ(d.Width(), 640);
  EXPECT_EQ(d.Height(), 200);
  // The mode is set before the clear, which sizes the pixels from Width(); in the other order the
  // buffer would keep 320 pixels to a row.
  EXPECT_EQ(d.Pixels().size(), 640u * 200u);
  for (uint8_t px : d.Pixels()) ASSERT_EQ(px, 0);
  EXPECT_EQ(d.TextRowString(1), std::string(80, ' '));
  // Light grey on black, in the default registers.
  EXPECT_EQ(d.TextColourIndex(), 7);
  EXPECT_TRUE(SameColour(d.Palette()[7], Rgb6{42, 42, 42}));
  d.MoveTextCursor(25, 80);
  d.PrintText("\xDB");
  // Cell (25, 80) covers x 632 to 639 and y 192 to 199, so this is the last pixel of the buffer.
  EXPECT_EQ(d.Pixel(639, 199), 7);
  d.SetGraphicsMode();
  EXPECT_EQ(d.Columns(), 40);
  EXPECT_EQ(d.Pixels().size(), 320u * 200u);
}

TEST(Drawing, ClipsToThePicture) {
  Display d;
  d.TakeDirty();
  const uint64_t before = d.Version();
  d.SetPixel(-1, 0, 9);
  d.SetPixel(320, 0, 9);
  d.SetPixel(0, -1, 9);
  d.SetPixel(0, 200, 9);
  // Both boxes lie wholly outside, one ending at x = -1 and one starting at x = 320, the first
  // column past the picture. They must be dropped, not pulled in to the edge, and must not raise
  // the version.
  d.FillBox(-10, -10, -1, 50, 9);
  d.FillBox(320, 0, 400, 10, 9);
  EXPECT_EQ(d.Version(), before);
  EXPECT_TRUE(d.TakeDirty().Empty());
  for (uint8_t px : d.Pixels()) ASSERT_EQ(px, 0);
  EXPECT_EQ(d.Pixel(-1, 0), 0);
  EXPECT_EQ(d.Pixel(0, 200), 0);

  // The box is cut to x 315 to 319 and y 195 to 199.
  d.FillBox(315, 195, 330, 210, 4);  // partly outside
  EXPECT_EQ(d.Pixel(315, 195), 4);
  EXPECT_EQ(d.Pixel(319, 199), 4);
  EXPECT_EQ(d.Pixel(314, 199), 0);
  d.DrawLine(-5, 100, 330, 100, 6);  // crosses the whole picture
  EXPECT_EQ(d.Pixel(0, 100), 6);
  EXPECT_EQ(d.Pixel(319, 100), 6);
}

TEST(Drawing, LinesBoxesAndColours) {
  Display d;
  // Neither coordinate is equal at both ends, so this goes point by point through WalkLine and
  // SetPixel, not through the straight-line path.
  d.DrawLine(10, 10, 13, 13, 3);  // a diagonal, both ends included
  for (int k = 0; k < 4; ++k) EXPECT_EQ(d.Pixel(10 + k, 10 + k), 3);
  EXPECT_EQ(d.Pixel(14, 14), 0);
  // Equal ends count as a straight line, with a length of 0 + 1 = 1 pixel.
  d.DrawLine(50, 20, 50, 20, 8);  // a single point
  EXPECT_EQ(d.Pixel(50, 20), 8);

  // The four sides are straight lines whose ends are put in order one by one, so the box covers x
  // 20 to 30 and y 35 to 40.
  d.DrawBox(30, 40, 20, 35, 5);  // corners in any order
  EXPECT_EQ(d.Pixel(20, 35), 5);
  EXPECT_EQ(d.Pixel(30, 40), 5);
  EXPECT_EQ(d.Pixel(25, 35), 5);
  EXPECT_EQ(d.Pixel(20, 38), 5);
  EXPECT_EQ(d.Pixel(25, 38), 0);  // an outline only

  d.FillBox(70, 60, 60, 50, 256 + 7);  // colours keep their low eight bits
  EXPECT_EQ(d.Pixel(60, 50), 7);
  EXPECT_EQ(d.Pixel(65, 55), 7);
  EXPECT_EQ(d.Pixel(70, 60), 7);
  EXPECT_EQ(d.Pixel(71, 60), 0);
  d.SetPixel(0, 0, -1);
  EXPECT_EQ(d.Pixel(0, 0), 255);
}

TEST(Changes, VersionAndDirtyRectangleFollowVisibleChanges) {
  Display d;
  d.TakeDirty();
  uint64_t v = d.Version();

  d.SetPixel(10, 20, 3);
  EXPECT_GT(d.Version(), v);
  DirtyRect r = d.TakeDirty();
  EXPECT_EQ(r.x0, 10);
  EXPECT_EQ(r.y0, 20);
  EXPECT_EQ(r.x1, 10);
  EXPECT_EQ(r.y1, 20);
  EXPECT_TRUE(d.TakeDirty().Empty());  // taking it resets it

  v = d.Version();
  d.SetPixel(10, 20, 3);           // the same colour again changes nothing
  d.SetPaletteEntry(1, 0, 0, 42);  // nor does the same register value
  EXPECT_EQ(d.Version(), v);
  EXPECT_TRUE(d.TakeDirty().Empty());

  d.MoveTextCursor(2, 3);
  d.PrintText("A");
  r = d.TakeDirty();
  // The rectangle is the whole 8 x 8 cell, not just the pixels with ink, because a cell with any
  // changed pixel is marked as one piece.
  EXPECT_EQ(r.x0, 16);
  EXPECT_EQ(r.y0, 8);
  EXPECT_EQ(r.x1, 23);
  EXPECT_EQ(r.y1, 15);

  d.SetPixel(0, 0, 1);
  d.SetPixel(300, 150, 1);
  // Two separate points give the one rectangle that encloses both, so it also holds many pixels
  // that did not change.
  r = d.TakeDirty();
  EXPECT_EQ(r.x0, 0);
  EXPECT_EQ(r.y0, 0);
  EXPECT_EQ(r.x1, 300);
  EXPECT_EQ(r.y1, 150);

  v = d.Version();
  // Only two pixels hold colour 1 here, but the picture is not searched for them: a changed
  // register marks all of it.
  d.SetPaletteEntry(1, 1, 2, 3);  // every pixel of colour 1 changes
  EXPECT_GT(d.Version(), v);
  r = d.TakeDirty();
  EXPECT_EQ(r.x0, 0);
  EXPECT_EQ(r.y0, 0);
  EXPECT_EQ(r.x1, 319);
  EXPECT_EQ(r.y1, 199);
}

// Straight lines and table rows are drawn a row or a column at a time: the
// pixels, the changed rectangle and whether anything changed are those of
// the same points set one by one, in and out of the picture, over pixels
// that already hold the colour or not.
TEST(Drawing, LinesAndRowsChangeWhatTheirPointsChange) {
  // The generator has a fixed seed, and its sequence is set by the standard, so a failing round
  // number can be run again.
  std::mt19937 rng(4);
  auto below = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  for (int round = 0; round < 500; ++round) {
    Display fast;
    Display slow;
    // The scattered points give both displays pixels that already hold colour 3, so a line or row
    // can meet unchanged pixels at its ends or in its middle.
    for (int k = 0; k < 30; ++k) {
      const int x = below(20) + 150, y = below(20) + 90;
      fast.SetPixel(x, y, 3);
      slow.SetPixel(x, y, 3);
    }
    fast.TakeDirty();
    slow.TakeDirty();
    const uint64_t fast_version = fast.Version();
    const uint64_t slow_version = slow.Version();
    // Half of the rounds use colour 3 to match those points. The others go up to 299, so values
    // above 255 must lose their ninth bit.
    const int colour = below(2) == 0 ? 3 : below(300);
    if (below(2) == 0) {
      // x runs from -40 to 359 and y from -30 to 229, so lines can cross an edge or miss the
      // picture altogether.
      const int x0 = below(400) - 40, y0 = below(260) - 30;
      const bool across = below(2) == 0;
      const int x1 = across ? below(400) - 40 : x0;
      const int y1 = across ? y0 : below(260) - 30;
      fast.DrawLine(x0, y0, x1, y1, colour);
      // One of the two ranges is a single value, so the nested loops set just the points of the
      // line.
      for (int x = std::min(x0, x1); x <= std::max(x0, x1); ++x) {
        for (int y = std::min(y0, y1); y <= std::max(y0, y1); ++y) slow.SetPixel(x, y, colour);
      }
    } else {
      // The row may be empty; DrawRows then returns before it reads the colours. Values down to
      // -300 check that the low byte is kept, as -300 & 255 is 212.
      std::vector<int16_t> colours(static_cast<size_t>(below(300)));
      for (auto& c : colours) c = static_cast<int16_t>(below(3) == 0 ? 3 : below(600) - 300);
      const int x = below(400) - 80, y0 = below(260) - 30;
      // One pixel row, or the same row several high (DrawRows).
      const int y1 = below(2) == 0 ? y0 : y0 + below(6) - 1;
      // The height offset runs from -1 to 4. At -1 the last row is above the first, and both
      // displays must draw nothing.
      if (y1 == y0) {
        fast.DrawRow(x, y0, colours.data(), static_cast<int>(colours.size()));
      } else {
        fast.DrawRows(x, y0, y1, colours.data(), static_cast<int>(colours.size()));
      }
      for (int y = y0; y <= y1; ++y) {
        for (size_t i = 0; i < colours.size(); ++i)
          slow.SetPixel(x + static_cast<int>(i), y, colours[i]);
      }
    }
    ASSERT_EQ(fast.Pixels(), slow.Pixels()) << round;
    const DirtyRect a = fast.TakeDirty();
    const DirtyRect b = slow.TakeDirty();
    ASSERT_EQ(a.Empty(), b.Empty()) << round;
    if (!a.Empty()) {
      ASSERT_EQ(std::tie(a.x0, a.y0, a.x1, a.y1), std::tie(b.x0, b.y0, b.x1, b.y1)) << round;
    }
    // The counts themselves differ, since the slow display counts each changed pixel and the fast
    // one a whole line or pixel row. Only whether they moved at all is compared.
    ASSERT_EQ(fast.Version() == fast_version, slow.Version() == slow_version) << round;
  }
}

TEST(Font, UnknownCharactersShowABoxAndTheBlanksStayBlank) {
  Display d;
  d.PrintText(std::string("\x01", 1));
  EXPECT_FALSE(HasGlyph(1));
  // Pixel (1, 1) has ink in the starting text colour 15 and (3, 3) has none, as in a hollow box.
  EXPECT_EQ(CellPixel(d, 1, 1, 1, 1), 15);
  EXPECT_EQ(CellPixel(d, 1, 1, 3, 3), 0);
  for (unsigned char c : {0, 32, 255}) {
    // Braces round c make the message show the character code as a number.
    for (uint8_t row : Glyph(c)) EXPECT_EQ(row, 0) << int{c};
  }
}

}  // namespace
}  // namespace tovik
