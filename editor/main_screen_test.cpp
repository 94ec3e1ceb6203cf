#include "editor/main_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "editor/dispatch.h"
#include "editor/layout.h"
#include "editor/screens/screens_test_support.h"
#include "editor/statement.h"

namespace tovik {
namespace {

constexpr unsigned char kBlock = 219;

// Driver x of the pointer over column `col` of the main screen's tables.
int XOf(int col) { return 2 * (kMainTableX + col); }

class MainScreenTest : public ::testing::Test, public ScreenSession {
 protected:
  MainScreenTest() {
    for (int i = 0; i < kPalEntries; ++i) {
      ws.PAL[i] = {static_cast<int16_t>(i % 64), static_cast<int16_t>((i / 4) % 64),
                   static_cast<int16_t>(63 - i % 64)};
    }
    for (int i = 0; i < kCmpFileEntries; ++i) ws.CMP[i] = static_cast<int16_t>((i * 7 + 1) % 256);
    for (int k = 0; k < 4; ++k) {
      for (int j = 0; j < 256; ++j) ws.LRows[k][j] = static_cast<int16_t>((j + 40 * k + 1) % 256);
    }
    // The entries that the named cases look at.
    ws.PAL[3] = {1, 1, 1};
    ws.PAL[7] = {10, 20, 30};
    ws.PAL[9] = {4, 5, 6};
    ws.PAL[17] = {7, 8, 9};
    ws.PAL[44] = {11, 22, 33};
    ws.PAL[77] = {50, 40, 30};
    ws.PAL[200] = {1, 2, 3};
    ws.PAL[250] = {60, 61, 62};
    ws.PAL[251] = {2, 4, 8};
    ws.PAL[255] = {63, 0, 63};
    ws.CMP[31 * 256 + 0] = 200;
    ws.CMP[0 * 256 + 255] = 9;
    ws.CMP[5 * 256 + 1] = -5;
    ws.CMP[kHlBase + 2] = 17;
    ws.CMP[kHlBase + 127] = 3;
    ws.LRows[0][12] = 300;
    ws.LRows[1][100] = 44;
    ws.LRows[2][200] = 7;
    ws.LRows[3][0] = 250;
    UploadPaletteToDisplay();
  }

  void UploadPaletteToDisplay() {
    for (int i = 0; i < kPalEntries; ++i)
      d().SetPaletteEntry(i, ws.PAL[i][0], ws.PAL[i][1], ws.PAL[i][2]);
  }
  void Enter() { ASSERT_EQ(RunUntilIdle(s, Next::MainLoopFullEntry), Next::Idle); }
  // Lets the loop take whatever was pushed since it last went idle.
  void Run() { ASSERT_EQ(RunUntilIdle(s, Next::Idle), Next::Idle); }
  void PointAt(int x, int y, int buttons = 0) {
    backend.PushPointer(x, y, buttons);
    Run();
  }
  void Press(const std::string& key) {
    backend.PushKey(key);
    Run();
  }
  // The hover row up to the "Col:" field.
  std::string HoverText() { return Text(kHoverRow, 1, kColFieldColumn - 1); }
  // The "Col:" and "Draw:" fields, as far as they reach.
  std::string ColField() { return Text(kHoverRow, kColFieldColumn, 11); }
  std::string DrawField() { return Text(kStatusRow, kDrawFieldColumn, 12); }
  int HoverSwatch() { return d().Pixel(kMainHoverSwatch.x0, kMainHoverSwatch.y0); }
  int DrawSwatch() { return d().Pixel(kMainDrawSwatch.x1, kMainDrawSwatch.y1); }
  // The colour map's pixel of an entry, as the main screen shows it.
  int CmpPixel(int level, int col) { return d().Pixel(kMainTableX + col, CmpLevelY(level)); }
  // The left part of the hover row or the status row, which a blank line
  // covers.
  std::string LeftPart(int row) { return Text(row, 1, kMainBlankWidth); }
};

const std::string kBlankLeftPart(kMainBlankWidth, ' ');

// The hover line as far as the hover row shows it before the "Col:" field.
std::string UpToColField(const std::string& line) {
  const size_t width = kColFieldColumn - 1;
  std::string cut = line.substr(0, std::min(line.size(), width));
  return cut + std::string(width - cut.size(), ' ');
}

TEST_F(MainScreenTest, FullEntryDrawsTheScreenAndTheStatus) {
  ws.CurrentColour = 200;
  ws.CommandLine = "";
  ws.CursorPosition = 0;
  Enter();
  EXPECT_EQ(d().Pixel(30 + 7, 5), 7);  // palette strip
  EXPECT_EQ(d().Pixel(30, 23), 200);   // CMP level 31, colour 0
  EXPECT_EQ(Text(2, 1, 3), "PAL");
  EXPECT_EQ(ColField(), "Col:       ");
  EXPECT_EQ(DrawField(), "Draw: 200   ");  // ends in column 40
  EXPECT_EQ(DrawSwatch(), 200);
  EXPECT_EQ(d().Pixel(304, 160), 200);
  // An empty line becomes one blank, with the cursor on it.
  EXPECT_EQ(ws.CommandLine, " ");
  EXPECT_EQ(ws.CursorPosition, 1);
  EXPECT_EQ(Text(22, 1, 3), "?> ");
  EXPECT_EQ(d().TextCell(22, 4), kBlock);
  EXPECT_TRUE(backend.PointerVisible());
  EXPECT_EQ(s.resume, Next::MainPoll);
}

TEST_F(MainScreenTest, ReentryBlanksTheStatusRowAndRedrawsTablesOverTheScreen) {
  Enter();
  d().MoveTextCursor(kStatusRow, 1);
  d().PrintText("a message left on row 21");
  d().MoveTextCursor(1, 39);
  d().PrintText("Z");  // outside everything the re-entry draws
  ws.CMP[31 * 256 + 0] = 123;
  ASSERT_EQ(RunUntilIdle(s, Next::MainLoopReentry), Next::Idle);
  EXPECT_EQ(LeftPart(kStatusRow), kBlankLeftPart);
  EXPECT_EQ(CmpPixel(31, 0), 123);
  EXPECT_EQ(Text(1, 39, 1), "Z");  // not cleared
}

TEST_F(MainScreenTest, ColumnsRoundHalvesToTheEvenNeighbour) {
  const struct {
    int x;
    const char* hover;  // the hover line's start over the palette strip; "" = off the tables
  } cases[] = {
      {XOf(-1), ""},
      {XOf(0) - 1, "PAL(0) = "},  // -0.5 goes to 0
      {XOf(0), "PAL(0) = "},
      {XOf(0) + 1, "PAL(0) = "},  // 0.5 goes to 0
      {XOf(1), "PAL(1) = "},
      {XOf(1) + 1, "PAL(2) = "},  // 1.5 goes to 2
      {XOf(2), "PAL(2) = "},
      {XOf(2) + 1, "PAL(2) = "},  // 2.5 goes to 2
      {XOf(255), "PAL(255) = "},
      {XOf(255) + 1, ""},  // 255.5 goes to 256, outside the tables
  };
  for (const auto& c : cases) {
    Enter();
    d().MoveTextCursor(kHoverRow, 1);
    d().PrintText(kBlankLeftPart);
    ws.CurrentColour = 1;
    PointAt(c.x, kPalStripY0 + 5, 2);  // a right click picks what the column names
    const std::string hover = c.hover;
    if (hover.empty()) {
      EXPECT_EQ(LeftPart(kHoverRow), kBlankLeftPart) << c.x;
      EXPECT_EQ(ws.CurrentColour, 1) << c.x;
    } else {
      EXPECT_EQ(Text(kHoverRow, 1, hover.size()), hover) << c.x;
    }
    PointAt(0, 0);
  }
}

struct HoverCase {
  const char* name;
  int x, y;
  std::string line;  // the whole hover line
  const char* col;   // the "Col:" field
  int swatch;        // the hover swatch's colour
};

TEST_F(MainScreenTest, HoverLineOfEveryArea) {
  const HoverCase cases[] = {
      {"palette strip", XOf(7), kPalStripY0, "PAL(7) = RGB(10,20,30)   ", "Col: 7     ", 7},
      {"palette strip, last entry, bottom row", XOf(255), kPalStripY1, "PAL(255) = RGB(63,0,63)   ",
       "Col: 255   ", 255},
      {"colour map top row is level 31", XOf(0), kCmpY0, "CMP(31,0) = 200 (1,2,3)    ",
       "Col: 200   ", 200},
      {"colour map bottom row is level 0", XOf(255), kCmpY1, "CMP(0,255) = 9 (4,5,6)    ",
       "Col: 9     ", 9},
      // A colour outside the palette names the entry of its low 8 bits.
      {"colour map entry of -5 shows palette entry 251", XOf(1), CmpLevelY(5),
       "CMP(5,1) = -5 (2,4,8)    ", "Col:-5     ", 251},
      {"HL entry is the column halved", XOf(5), kHlY0, "HL(2) = 17 (7,8,9)   ", "Col: 17    ", 17},
      {"last HL entry", XOf(255), kHlY1, "HL(127) = 3 (1,1,1)   ", "Col: 3     ", 3},
      {"L0 entry of 300 shows palette entry 44", XOf(12), LRowY0(0), "L0(12) = 300 (11,22,33)   ",
       "Col: 300   ", 44},
      {"L1 bottom line", XOf(100), LRowY0(1) + kLRowHeight, "L1(100) = 44 (11,22,33)   ",
       "Col: 44    ", 44},
      {"L2", XOf(200), LRowY0(2), "L2(200) = 7 (10,20,30)   ", "Col: 7     ", 7},
      {"L3 bottom line", XOf(0), LRowY0(3) + kLRowHeight, "L3(0) = 250 (60,61,62)   ",
       "Col: 250   ", 250},
  };
  Enter();
  for (const HoverCase& c : cases) {
    PointAt(c.x, c.y);
    EXPECT_EQ(HoverText(), UpToColField(c.line)) << c.name;
    EXPECT_EQ(ColField(), c.col) << c.name;
    EXPECT_EQ(HoverSwatch(), c.swatch) << c.name;
    EXPECT_EQ(d().Pixel(kMainHoverSwatch.x1, kMainHoverSwatch.y1), c.swatch) << c.name;
    // The hover line and the "Col:" field end with line ends: the next
    // message starts at the status row's column 1.
    EXPECT_EQ(d().TextRow(), kStatusRow) << c.name;
    EXPECT_EQ(d().TextColumn(), 1) << c.name;
  }
}

TEST_F(MainScreenTest, LongestHoverLineKeepsItsLiteralPieces) {
  ws.CMP[31 * 256 + 255] = 255;
  Enter();
  // 32 characters; the "Col:" field written after it covers columns 30..32.
  PointAt(XOf(255), CmpLevelY(31));
  EXPECT_EQ(HoverText(), "CMP(31,255) = 255 (63,0,63)  ");
}

// Each line ends in a few blanks, which cover a line a little shorter; a much
// shorter line is padded up to the "Col:" field as well.
TEST_F(MainScreenTest, AShorterHoverLineLeavesNothingOfALongerOne) {
  ws.CMP[31 * 256 + 255] = 255;
  ws.CMP[31 * 256 + 254] = 0;
  ws.PAL[0] = {0, 0, 0};
  Enter();
  PointAt(XOf(255), CmpLevelY(31));
  PointAt(XOf(254), CmpLevelY(31));
  EXPECT_EQ(HoverText(), "CMP(31,254) = 0 (0,0,0)      ");
}

TEST_F(MainScreenTest, BetweenTheAreasTheHoverLineIsBlanked) {
  Enter();
  PointAt(XOf(12), LRowY0(0));
  ASSERT_EQ(ColField(), "Col: 300   ");
  // The rows just outside each area, and below them all.
  for (const int y : {0, 17, 58, 70, 90, 137, 170}) {
    PointAt(XOf(12), LRowY0(0));
    PointAt(XOf(12), y);
    EXPECT_EQ(LeftPart(kHoverRow), kBlankLeftPart) << y;
    // The "Col:" value and the hover swatch stay as they were.
    EXPECT_EQ(ColField(), "Col: 300   ") << y;
    EXPECT_EQ(HoverSwatch(), 44) << y;
  }
}

TEST_F(MainScreenTest, OffTheColumnsTheHoverLineStays) {
  Enter();
  PointAt(XOf(7), kPalStripY0);
  PointAt(10, kPalStripY0);
  EXPECT_EQ(HoverText(), UpToColField("PAL(7) = RGB(10,20,30)   "));
}

struct PaintCase {
  const char* name;
  int x, y;
  // Pixels pinned where the picture shows the cells.
  int pixel_x, pixel_y;  // a pixel of the painted cell
  int other_x, other_y;  // a pixel of a neighbouring cell
  int16_t* entry;        // the entry painted
  int16_t* neighbour;    // the neighbouring cell's entry
  bool* unsaved;         // the flag that the paint sets; nullptr: none
  int hides;             // pointer hides that drawing the cell takes
};

TEST_F(MainScreenTest, LeftButtonPaintsOnlyTheCellUnderThePointer) {
  const PaintCase cases[] = {
      {"colour map", XOf(0), CmpLevelY(31), 30, 23, 31, 23, &ws.CMP[31 * 256],
       &ws.CMP[31 * 256 + 1], &ws.ColourMapUnsaved, 1},
      {"colour map level 0", XOf(255), CmpLevelY(0), 285, 54, 285, 53, &ws.CMP[255],
       &ws.CMP[256 + 255], &ws.ColourMapUnsaved, 1},
      {"HL box", XOf(4), kHlY0 + 2, 35, 68, 36, 63, &ws.CMP[kHlBase + 2], &ws.CMP[kHlBase + 3],
       &ws.ColourMapUnsaved, 1},
      {"L0", XOf(12), LRowY0(0), 42, 88, 43, 84, &ws.LRows[0][12], &ws.LRows[0][13], nullptr, 1},
      {"L2 bottom line", XOf(9), LRowY0(2) + kLRowHeight, 39, 112, 40, 116, &ws.LRows[2][9],
       &ws.LRows[2][10], nullptr, 1},
  };
  for (const PaintCase& c : cases) {
    ws.ColourMapUnsaved = false;
    ws.CurrentColour = 77;
    Enter();
    const int before = d().Pixel(c.other_x, c.other_y);
    // Changed behind the display's back: a redraw of the tables would show it.
    *c.neighbour = 5;
    const int hides = backend.HideCalls();
    PointAt(c.x, c.y, 1);
    EXPECT_EQ(*c.entry, 77) << c.name;
    EXPECT_EQ(d().Pixel(c.pixel_x, c.pixel_y), 77) << c.name;
    EXPECT_EQ(d().Pixel(c.other_x, c.other_y), before) << c.name;
    EXPECT_EQ(backend.HideCalls() - hides, c.hides) << c.name;
    EXPECT_TRUE(backend.PointerVisible()) << c.name;
    if (c.unsaved) {
      EXPECT_TRUE(*c.unsaved) << c.name;
    }
    PointAt(0, 0);
  }
  EXPECT_FALSE(ws.PaletteUnsaved);
}

TEST_F(MainScreenTest, PaintingThePaletteSetsTheEntryAndItsRegister) {
  ws.CurrentColour = 77;
  Enter();
  PointAt(XOf(7), kPalStripY0 + 5, 1);
  EXPECT_EQ(ws.PAL[7], ws.PAL[77]);
  EXPECT_EQ(d().Palette()[7].r, 50);
  EXPECT_EQ(d().Palette()[7].g, 40);
  EXPECT_EQ(d().Palette()[7].b, 30);
  EXPECT_TRUE(ws.PaletteUnsaved);
  EXPECT_EQ(d().Pixel(30 + 7, 10), 7);  // the strip shows the register
}

// A drawing colour outside the palette paints with the entry of its low 8
// bits, as the swatch shows it, instead of reading outside the palette.
TEST_F(MainScreenTest, PaintingThePaletteWithAColourOutsideItUsesItsLow8Bits) {
  ws.CurrentColour = 300;
  Enter();
  PointAt(XOf(7), kPalStripY0 + 5, 1);
  EXPECT_EQ(ws.PAL[7], ws.PAL[44]);
  EXPECT_EQ(DrawSwatch(), 44);
}

TEST_F(MainScreenTest, PaintingTheTextColoursEntryRepicksItWhenAutomatic) {
  const struct {
    const char* name;
    int auto_text;
    int painted;  // the palette entry painted black
    int text_colour;
  } cases[] = {
      {"the text colour's entry, automatic", 1, 5, 9},
      {"the text colour's entry, fixed", 0, 5, 5},
      {"another entry, automatic", 1, 6, 5},
  };
  for (const auto& c : cases) {
    for (auto& e : ws.PAL) e = {0, 0, 0};
    ws.PAL[5] = {63, 63, 63};
    ws.PAL[9] = {40, 40, 40};
    ws.PAL[6] = {1, 1, 1};
    UploadPaletteToDisplay();
    ws.AutoTextColour = static_cast<int16_t>(c.auto_text);
    ws.TextColour = 5;
    d().SetTextColour(5);
    ws.CurrentColour = 0;
    Enter();
    PointAt(XOf(c.painted), kPalStripY0 + 5, 1);
    EXPECT_EQ(ws.TextColour, c.text_colour) << c.name;
    EXPECT_EQ(d().TextColourIndex(), c.text_colour) << c.name;
    PointAt(0, 0);
  }
}

TEST_F(MainScreenTest, RightButtonPicksTheValueOfEveryArea) {
  const struct {
    const char* name;
    int x, y;
    int picked;
    const char* draw;  // the "Draw:" field
    int swatch;
  } cases[] = {
      {"palette strip picks the column", XOf(7), kPalStripY0, 7, "Draw: 7     ", 7},
      {"colour map", XOf(0), CmpLevelY(31), 200, "Draw: 200   ", 200},
      {"colour map entry of -5", XOf(1), CmpLevelY(5), -5, "Draw:-5     ", 251},
      {"HL", XOf(5), kHlY0, 17, "Draw: 17    ", 17},
      {"L0 entry of 300", XOf(12), LRowY0(0) + 4, 300, "Draw: 300   ", 44},
      {"L3", XOf(0), LRowY0(3) + 2, 250, "Draw: 250   ", 250},
  };
  Enter();
  for (const auto& c : cases) {
    ws.CurrentColour = 1;
    PointAt(c.x, c.y, 2);
    EXPECT_EQ(ws.CurrentColour, c.picked) << c.name;
    EXPECT_EQ(DrawField(), c.draw) << c.name;
    EXPECT_EQ(DrawSwatch(), c.swatch) << c.name;
    PointAt(0, 0);
  }
  // Picking changes no table.
  EXPECT_FALSE(ws.PaletteUnsaved || ws.ColourMapUnsaved);
}

TEST_F(MainScreenTest, BothButtonsShowTheHoverEditNothingAndLetKeysAct) {
  ws.CurrentColour = 77;
  Enter();
  backend.PushPointer(XOf(0), CmpLevelY(31), 3);
  backend.PushText("a");
  Run();
  EXPECT_EQ(HoverText(), UpToColField("CMP(31,0) = 200 (1,2,3)    "));
  EXPECT_EQ(ws.CMP[31 * 256], 200);
  EXPECT_EQ(ws.CurrentColour, 77);
  EXPECT_EQ(ws.CommandLine, "A ");
}

TEST_F(MainScreenTest, HoldingTheLeftButtonPaintsEachNewPositionOnce) {
  ws.CurrentColour = 77;
  Enter();
  const int hides = backend.HideCalls();
  const int y = LRowY0(0) + 4;
  for (const int col : {10, 11, 12}) backend.PushPointer(XOf(col), y, 1);
  // Holding still: the same reading again paints nothing more.
  backend.PushPointer(XOf(12), y, 1);
  backend.PushPointer(XOf(12), y, 1);
  Run();
  for (const int col : {10, 11, 12}) EXPECT_EQ(ws.LRows[0][col], 77) << col;
  EXPECT_NE(ws.LRows[0][13], 77);
  EXPECT_EQ(backend.HideCalls() - hides, 3);
}

TEST_F(MainScreenTest, AKeyReadWithAPaintIsDropped) {
  ws.CurrentColour = 77;
  Enter();
  backend.PushPointer(XOf(10), LRowY0(0) + 4, 1);
  backend.PushText("q");
  Run();
  EXPECT_EQ(ws.LRows[0][10], 77);
  EXPECT_EQ(ws.CommandLine, " ");
}

TEST_F(MainScreenTest, AButtonOffTheTablesDoesNothing) {
  ws.CurrentColour = 77;
  Enter();
  const Workspace before = ws;
  PointAt(10, CmpLevelY(31), 1);  // left of the colour map
  PointAt(XOf(12), 170, 2);       // over the command line
  EXPECT_EQ(ws.CMP, before.CMP);
  EXPECT_EQ(ws.CurrentColour, 77);
}

// The entries of the main screen's tables that differ from `before`, each
// named as the hover line names it: "PAL(7)", "CMP(31,0)", "HL(2)", "L0(12)".
std::set<std::string> ChangedEntries(const Workspace& before, const Workspace& after) {
  std::set<std::string> changed;
  for (int i = 0; i < kPalEntries; ++i) {
    if (after.PAL[i] != before.PAL[i]) changed.insert("PAL(" + std::to_string(i) + ")");
  }
  for (int level = 0; level < kLevels; ++level) {
    for (int col = 0; col < kColours; ++col) {
      if (after.CMP[level * kColours + col] != before.CMP[level * kColours + col]) {
        changed.insert("CMP(" + std::to_string(level) + "," + std::to_string(col) + ")");
      }
    }
  }
  for (int i = 0; i < kHlEntries; ++i) {
    if (after.CMP[kHlBase + i] != before.CMP[kHlBase + i]) {
      changed.insert("HL(" + std::to_string(i) + ")");
    }
  }
  for (int k = 0; k < 4; ++k) {
    for (int col = 0; col < kColours; ++col) {
      if (after.LRows[k][col] != before.LRows[k][col]) {
        changed.insert("L" + std::to_string(k) + "(" + std::to_string(col) + ")");
      }
    }
  }
  return changed;
}

// The names of entries first..last of a table named like "L2" or "CMP(5,"
// (whose names close with ")").
std::set<std::string> EntryNames(const std::string& table, int first, int last) {
  const std::string open = table.back() == ',' ? table : table + "(";
  std::set<std::string> names;
  for (int i = first; i <= last; ++i) names.insert(open + std::to_string(i) + ")");
  return names;
}

// The names of one column's colour map entries from level `top` down to
// level `bottom`.
std::set<std::string> CmpColumn(int col, int top, int bottom) {
  std::set<std::string> names;
  for (int level = bottom; level <= top; ++level) {
    names.insert("CMP(" + std::to_string(level) + "," + std::to_string(col) + ")");
  }
  return names;
}

std::set<std::string> Joined(std::initializer_list<std::set<std::string>> parts) {
  std::set<std::string> all;
  for (const auto& part : parts) all.insert(part.begin(), part.end());
  return all;
}

struct StrokeCase {
  const char* name;
  std::vector<std::pair<int, int>> path;  // driver positions, the left button held
  std::set<std::string> painted;
};

// A stroke in a few large pointer steps, as a quick hand makes it: between
// two readings every entry on the straight line is painted, on the table the
// step starts on and up to its edge when the step leaves it (an entry of
// another table that the line passes is not painted; the one the step ends
// on is, as every reading's entry is). One undo takes the whole stroke back.
TEST_F(MainScreenTest, AStrokeInLargeStepsPaintsEveryEntryPassed) {
  const int l2 = LRowY0(2) + 4;
  std::vector<std::pair<int, int>> l2_in_8_pixel_steps;
  for (int col = 20; col <= 116; col += 8) l2_in_8_pixel_steps.emplace_back(XOf(col), l2);
  const StrokeCase cases[] = {
      {"L2 in steps of 8 pixels", l2_in_8_pixel_steps, EntryNames("L2", 20, 116)},
      {"the palette strip from 100 to 170 in one move",
       {{XOf(100), kPalStripY0 + 3}, {XOf(170), kPalStripY0 + 6}},
       EntryNames("PAL", 100, 170)},
      {"HL across in one move",
       {{XOf(20), kHlY0 + 1}, {XOf(201), kHlY1}},
       EntryNames("HL", 10, 100)},
      {"a level of the colour map in three steps",
       {{XOf(0), CmpLevelY(7)}, {XOf(100), CmpLevelY(7)}, {XOf(255), CmpLevelY(7)}},
       EntryNames("CMP(7,", 0, 255)},
      {"the colour map down a column",
       {{XOf(9), CmpLevelY(31)}, {XOf(9), CmpLevelY(0)}},
       CmpColumn(9, 31, 0)},
      {"L2 off its right end paints up to the end",
       {{XOf(200), l2}, {XOf(300), l2}},
       EntryNames("L2", 200, 255)},
      {"the colour map down over HL to L0: HL is passed, not painted",
       {{XOf(100), CmpLevelY(3)}, {XOf(100), LRowY0(0) + 2}},
       Joined({CmpColumn(100, 3, 0), EntryNames("L0", 100, 100)})},
      {"L1 across the gap into L2: L2 only where the step ends",
       {{XOf(50), LRowY0(1) + 6}, {XOf(70), LRowY0(2) + 8}},
       Joined({EntryNames("L1", 50, 52), EntryNames("L2", 70, 70)})},
  };
  for (const StrokeCase& c : cases) {
    // Every entry differs from the drawing colour, so that each paint shows.
    for (auto& e : ws.PAL) e = {1, 2, 3};
    ws.PAL[77] = {50, 40, 30};
    ws.CMP.fill(5);
    for (auto& row : ws.LRows) row.fill(5);
    ws.CurrentColour = 77;
    UploadPaletteToDisplay();
    Enter();
    const Workspace before = ws;
    Stroke(c.path);
    EXPECT_EQ(ChangedEntries(before, ws), c.painted) << c.name;
    // What is painted is drawn: the entry's pixel on the screen.
    for (int col = 0; col < kColours; ++col) {
      EXPECT_EQ(CmpPixel(7, col), ws.CMP[7 * kColours + col]) << c.name << " column " << col;
      EXPECT_EQ(d().Pixel(kMainTableX + col, l2), ws.LRows[2][col]) << c.name << " column " << col;
    }
    ExpectTheStrokeIsOneStep(c.name);
    EXPECT_EQ(ChangedEntries(before, ws), std::set<std::string>{}) << c.name;
  }
}

// A diagonal stroke over the colour map in one move paints an unbroken line
// of entries from one end to the other: each level between has its entries,
// each next to one of the level above, and nothing outside the two ends'
// box changes.
TEST_F(MainScreenTest, ADiagonalStrokeOverTheColourMapLeavesNoGap) {
  ws.CMP.fill(5);
  ws.CurrentColour = 77;
  Enter();
  Stroke({{XOf(10), CmpLevelY(30)}, {XOf(90), CmpLevelY(0)}});
  int previous_first = 10, previous_last = 10;
  for (int level = 30; level >= 0; --level) {
    int first = -1, last = -1;
    for (int col = 0; col < kColours; ++col) {
      if (ws.CMP[level * kColours + col] != 77) continue;
      if (first < 0) first = col;
      last = col;
    }
    ASSERT_GE(first, 10) << "level " << level;
    EXPECT_LE(last, 90) << "level " << level;
    EXPECT_LE(first, previous_last + 1) << "level " << level << " joins the level above";
    EXPECT_GE(first, previous_first) << "level " << level;
    previous_first = first;
    previous_last = last;
  }
  EXPECT_EQ(previous_last, 90);
  for (int col = 0; col < kColours; ++col) EXPECT_EQ(ws.CMP[31 * kColours + col], 5) << col;
}

// A clock that records the deadlines the loop waits for.
class RecordingClock final : public Clock {
 public:
  explicit RecordingClock(HeadlessBackend& b) : b_(b) {}
  double Seconds() override { return b_.Seconds(); }
  double Monotonic() override { return b_.Monotonic(); }
  bool WaitForInput(double deadline) override {
    deadlines.push_back(deadline);
    return b_.WaitForInput(deadline);
  }
  std::vector<double> deadlines;

 private:
  HeadlessBackend& b_;
};

TEST_F(MainScreenTest, ThePollWaitsForTheBlinkDeadlineInsteadOfSpinning) {
  RecordingClock clock(backend);
  Session rs{ws, Platform{d(), backend, backend, clock, backend}, *fs};
  ASSERT_EQ(RunUntilIdle(rs, Next::MainLoopFullEntry), Next::Idle);
  // One look at the unchanged input, one wait, and the run goes idle.
  ASSERT_EQ(clock.deadlines.size(), 1u);
  EXPECT_DOUBLE_EQ(clock.deadlines[0], backend.Monotonic() + 10000.0);
  EXPECT_EQ(rs.resume, Next::MainPoll);

  // With the short interval the deadline is a quarter second after the
  // last refresh.
  backend.PushExtended(keys::kF6);
  clock.deadlines.clear();
  ASSERT_EQ(RunUntilIdle(rs, Next::Idle), Next::Idle);
  ASSERT_EQ(clock.deadlines.size(), 1u);
  EXPECT_DOUBLE_EQ(clock.deadlines[0], backend.Monotonic() + 0.25);

  // A clock step past it blinks once and waits for the next deadline.
  const double start = backend.Monotonic();
  backend.PushClockStep(0.3);
  clock.deadlines.clear();
  ASSERT_EQ(RunUntilIdle(rs, Next::Idle), Next::Idle);
  ASSERT_EQ(clock.deadlines.size(), 2u);
  EXPECT_DOUBLE_EQ(clock.deadlines[1], start + 0.3 + 0.25);
}

TEST_F(MainScreenTest, F6TogglesTheBlinkInterval) {
  Enter();
  Press(keys::Extended(keys::kF6));
  EXPECT_EQ(ws.BlinkIntervalIndex, 0);
  EXPECT_DOUBLE_EQ(ws.BlinkInterval, 0.25);
  Press(keys::Extended(keys::kF6));
  EXPECT_EQ(ws.BlinkIntervalIndex, 1);
  EXPECT_DOUBLE_EQ(ws.BlinkInterval, 10000.0);
  // Back at 10000 s the block stays.
  for (int i = 0; i < 4; ++i) backend.PushClockStep(1.0);
  Run();
  EXPECT_EQ(d().TextCell(22, 4), kBlock);
}

TEST_F(MainScreenTest, ScreenKeysClearAndHandOverToTheirScreen) {
  const struct {
    const char* name;
    std::string key;
    Next resume;
  } cases[] = {
      {"F3", keys::Extended(keys::kF3), Next::PreviewPoll},
      {"F2", keys::Extended(keys::kF2), Next::GridPoll},
      {"Esc", keys::Char(keys::kEsc), Next::GridPoll},
      {"Tab", keys::Char(keys::kTab), Next::GridPoll},
  };
  for (const auto& c : cases) {
    Enter();
    const int hides = backend.HideCalls();
    Press(c.key);
    EXPECT_EQ(s.resume, c.resume) << c.name;
    EXPECT_GT(backend.HideCalls(), hides) << c.name;
    EXPECT_FALSE(ScreenHolds("?> ")) << c.name;  // the main screen was cleared
    EXPECT_TRUE(backend.PointerVisible()) << c.name;
  }
}

TEST_F(MainScreenTest, ScreenKeysWorkWithAButtonDown) {
  Enter();
  backend.PushPointer(10, 170, 1);
  backend.PushExtended(keys::kF2);
  Run();
  EXPECT_EQ(s.resume, Next::GridPoll);
}

TEST_F(MainScreenTest, F1ShowsTheReferenceAndReentersOverTheScreen) {
  WriteFile("tovik.ref", "first line\nsecond line\n");
  Enter();
  bool saw_reference = false;
  backend.on_idle = [&](HeadlessBackend&) {
    if (d().Mode() == DisplayMode::Text && ScreenHolds("second line")) saw_reference = true;
  };
  Press(keys::Extended(keys::kF1));
  EXPECT_TRUE(saw_reference);
  EXPECT_EQ(d().Mode(), DisplayMode::Graphics);
  EXPECT_EQ(CmpPixel(31, 0), 200);
  EXPECT_EQ(d().TextCell(22, 4), kBlock);
  EXPECT_EQ(s.resume, Next::MainPoll);
}

TEST_F(MainScreenTest, F7ShowsTheFileInformationAndComesBackCleared) {
  ws.PalFileName = "MY.PAL";
  Enter();
  bool saw_info = false;
  backend.on_idle = [&](HeadlessBackend&) {
    if (ScreenHolds("MY.PAL") && !ScreenHolds("?> ")) saw_info = true;
  };
  Press(keys::Extended(keys::kF7));
  EXPECT_TRUE(saw_info);
  EXPECT_FALSE(ScreenHolds("MY.PAL"));
  EXPECT_EQ(CmpPixel(31, 0), 200);
  EXPECT_EQ(s.resume, Next::MainPoll);
}

TEST_F(MainScreenTest, F9AndF10ReloadThePaletteAndTheColourMap) {
  ws.PalFileName = "A.PAL";
  ws.CmpFileName = "A.CMP";
  WriteFile("A.PAL", std::string(768, '\x21'));
  WriteFile("A.CMP", std::string(8320, '\x05'));
  Enter();
  Press(keys::Extended(keys::kF9));
  EXPECT_EQ(ws.PAL[200][1], 0x21);
  Press(keys::Extended(keys::kF10));
  EXPECT_EQ(ws.CMP[31 * 256], 5);
  EXPECT_EQ(CmpPixel(31, 0), 5);  // re-entered: the tables are drawn again
  EXPECT_EQ(s.resume, Next::MainPoll);
}

TEST_F(MainScreenTest, F11ReloadsTheBitmap) {
  std::vector<std::string> messages;
  s.on_message = [&](const std::string& text) { messages.push_back(text); };
  ws.BmFileName = "A.BM";
  WriteFile("A.BM", "not a bitmap");
  Enter();
  Press(keys::Extended(keys::kF11));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("BM"), std::string::npos) << messages[0];
  EXPECT_EQ(s.resume, Next::MainPoll);
}

TEST_F(MainScreenTest, OtherKeysDoNothing) {
  Enter();
  const std::string before_line = ws.CommandLine;
  for (const std::string& key : {keys::Extended(keys::kF4), keys::Char('{'), keys::Char('~'),
                                 keys::Char(127), keys::Char(1), keys::Extended(30)}) {
    Press(key);
    EXPECT_EQ(ws.CommandLine, before_line);
    EXPECT_EQ(s.resume, Next::MainPoll);
  }
}

// Messages are written at the current text position: after a hover, row 21
// column 1; with the pointer off the tables, just after the block cursor.
TEST_F(MainScreenTest, AStatementsMessageStartsWhereTheLoopLeftTheText) {
  const struct {
    const char* name;
    int x, y;
    bool blink;  // the block was hidden by a blink just before Enter
    int row, column;
  } cases[] = {
      {"after a hover", XOf(7), kPalStripY0, false, 21, 1},
      {"after the status refresh", 10, kPalStripY0, false, 22, 6},
      {"after a blink that hid the block", 10, kPalStripY0, true, 23, 1},
  };
  for (const auto& c : cases) {
    ws.HistoryCount = 0;
    ws.CommandLine = "X ";
    ws.CursorPosition = 2;
    ws.BlinkIntervalIndex = 1;
    ws.BlinkInterval = 10000;
    backend.PushPointer(c.x, c.y);
    Enter();
    if (c.blink) {
      Press(keys::Extended(keys::kF6));
      backend.PushClockStep(0.3);
    }
    int row = 0, column = 0;
    s.on_message = [&](const std::string&) {
      row = d().TextRow() - 1;  // the message ended with a line end
      column = 0;
      for (int k = 1; k <= 40; ++k) {
        if (Text(row, k, 5) == "What?") {
          column = k;
          break;
        }
      }
    };
    backend.PushKey(keys::Char(keys::kEnter));
    backend.PushExtended(keys::kF4);  // dismisses the message
    Run();
    EXPECT_EQ(row, c.row) << c.name;
    EXPECT_EQ(column, c.column) << c.name;
    s.on_message = nullptr;
  }
}

TEST_F(MainScreenTest, FinishStatementDropsTheAppendedBlankAndUploadsAPalTarget) {
  const struct {
    const char* name;
    std::string line;
    TableId target;
    std::string after;
    bool uploaded;
  } cases[] = {
      {"a committed line", "PAL[0]=1  ", TableId::Pal, "PAL[0]=1 ", true},
      {"another target", "L0[0]=1  ", TableId::L0, "L0[0]=1 ", false},
      {"an unknown target", "X[0]=1  ", TableId::None, "X[0]=1 ", false},
      {"an empty line stays empty", "", TableId::Cmp, " ", false},
  };
  for (const auto& c : cases) {
    ws.PAL[0] = {1, 2, 3};
    UploadPaletteToDisplay();
    Enter();
    ws.PAL[0] = {33, 34, 35};
    ws.CommandLine = c.line;
    ws.Descriptors[0].table = static_cast<int16_t>(c.target);
    // A statement asks for the upload when its target is the palette.
    Outcome out;
    out.upload_palette = TargetIsPalette(ws);
    EXPECT_EQ(FinishStatement(s, out), Next::MainLoopReentry) << c.name;
    // An empty line stays empty until the re-entry makes it one blank.
    EXPECT_EQ(ws.CommandLine, c.line.empty() ? "" : c.after) << c.name;
    EXPECT_EQ(d().Palette()[0].r == 33, c.uploaded) << c.name;
    ASSERT_EQ(RunUntilIdle(s, Next::MainLoopReentry), Next::Idle);
    EXPECT_EQ(ws.CommandLine, c.after) << c.name;
  }
}

// Statements and screen changes come back through the flat dispatch loop:
// the stack is as deep at the last statement as at the first.
TEST_F(MainScreenTest, StatementsAndScreenChangesKeepTheStackFlat) {
  constexpr int kRounds = 300;
  std::map<std::string, std::set<std::uintptr_t>> depth;
  int messages = 0;
  s.on_message = [&](const std::string& text) {
    volatile char marker = 0;
    depth[text].insert(reinterpret_cast<std::uintptr_t>(&marker));
    ++messages;
  };
  ws.PalFileName = "A.PAL";
  WriteFile("A.PAL", "short");
  std::set<std::uintptr_t> idle_depth;
  int rounds = 0;
  // Each round is pushed when the previous one has run out, so the script
  // stays short.
  backend.on_idle = [&](HeadlessBackend& b) {
    volatile char marker = 0;
    idle_depth.insert(reinterpret_cast<std::uintptr_t>(&marker));
    if (rounds == kRounds) return;
    ++rounds;
    b.PushExtended(keys::kCtrlHome);
    b.PushText("x");
    b.PushKey(keys::Char(keys::kEnter));  // "What?"
    b.PushExtended(keys::kF4);            // dismisses it
    b.PushExtended(keys::kF2);            // the grid ...
    b.PushExtended(keys::kF4);            // ... and back
    b.PushExtended(keys::kF3);            // the preview ...
    b.PushExtended(keys::kF4);            // ... and back
    b.PushText("L0[0]=1");
    b.PushKey(keys::Char(keys::kEnter));  // a statement that succeeds
    b.PushExtended(keys::kF9);            // a reload that the reader refuses
    b.PushExtended(keys::kF4);
  };
  Enter();
  EXPECT_EQ(rounds, kRounds);
  EXPECT_EQ(messages, 2 * kRounds);
  for (const auto& [text, places] : depth) EXPECT_EQ(places.size(), 1u) << text;
  EXPECT_EQ(idle_depth.size(), 1u);
  EXPECT_EQ(ws.HistoryCount, kHistoryMax);
}

}  // namespace
}  // namespace tovik
