/*
 * Drives the bitmap preview in a headless session and checks what it leaves on the display, in the
 * workspace and in the file system. A test sets up the workspace, queues pointer readings and keys
 * on the backend, runs the screen, and then reads back pixels and text. Input has to be queued
 * before the run that is to consume it, because a run ends once the screen has nothing left to
 * react to. Tests use Enter() and Poll() to run until idle, or take a single PreviewPoll past its
 * waits when the step it leads to matters. The fixture's colour map and bitmap hold computed
 * values, so expected colours are worked out rather than listed.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "editor/dispatch.h"
#include "editor/layout.h"
#include "editor/screens/screens.h"
#include "editor/screens/screens_test_support.h"
#include "files/faulty_file_system.h"
#include "files/file_system.h"

namespace tovik {
namespace {

// The factor 3 shares no divisor with 256, so within one level two indices never get the same
// colour. At an odd level the result also differs from the index itself, which tells a mapped
// pixel from a raw one: level 31, index 1 gives 155 + 3 + 2 = 160.
int CmpValue(int level, int index) { return (level * 5 + index * 3 + 2) % 256; }

// The light level is not set here: tests that expect "Light: 31" rely on the level a fresh session
// starts with.
class BitmapPreviewTest : public ::testing::Test, public ScreenSession {
 protected:
  BitmapPreviewTest() {
    for (int level = 0; level < kLevels; ++level) {
      for (int i = 0; i < kColours; ++i) {
        // The layout is the one ColourAtLevel reads: the entries of one level lie together, so
        // level 4, index 77 is at 4 * 256 + 77 = 1101.
        ws.CMP[level * 256 + i] = static_cast<int16_t>(CmpValue(level, i));
      }
    }
    MakeBitmap(10, 4);
  }
  // Every cell holds a value of its own: 10 x row + column + 1.
  void MakeBitmap(int width, int height) {
    // Only the size and the cells inside it are set. Cells beyond it keep what they held, so
    // shrinking the bitmap does not clear the rest of the table.
    ws.BmSizeX = width;
    ws.BmSizeY = height;
    for (int r = 0; r < height; ++r) {
      // The remainder keeps values within the palette: row 25, column 5 would give 256 and becomes
      // 0. In bitmaps wider than 10 values repeat between rows: row 0, column 10 and row 1, column
      // 0 both hold 11.
      for (int k = 0; k < width; ++k) ws.BM[r][k] = static_cast<int16_t>((10 * r + k + 1) % 256);
    }
  }
  // Entering forgets the last pointer reading, so the first reading afterwards counts as movement
  // and writes the pointer texts. A failed assertion here leaves only this helper; the calling
  // test goes on.
  void Enter() { ASSERT_EQ(RunUntilIdle(s, Next::BitmapPreview), Next::Idle); }
  // Continues on the screen as it stands, so a queued reading is compared with the last one and
  // has to differ from it to have an effect.
  void Poll() { ASSERT_EQ(RunUntilIdle(s, Next::PreviewPoll), Next::Idle); }
  // The pixel of table cell (row, column) on the screen.
  int CellPixel(int row, int column) { return d().Pixel(column, YOf(row)); }
  // The pixel row, and the driver y, of the bitmap's row `row`.
  int YOf(int row) { return kPreviewBitmapY + ws.BmSizeY - 1 - row; }
  // The status row's texts from "Light:", the position and "Draw:".
  std::string LightText(size_t length) { return Text(kPreviewStatusRow, 1, length); }
  std::string PositionText(size_t length) {
    return Text(kPreviewStatusRow, kPreviewPositionColumn, length);
  }
  std::string DrawText(size_t length) {
    return Text(kPreviewStatusRow, kPreviewDrawFieldColumn, length);
  }
  // The index under the pointer, beside its swatch.
  std::string ValueText(size_t length) {
    return Text(kPreviewValueRow, kPreviewValueColumn, length);
  }
  // Both swatches are probed a few pixels inside the box, so that a drawn corner alone does not
  // pass for a filled swatch.
  int UnderSwatch() { return d().Pixel(kPreviewUnderSwatch.x0 + 4, kPreviewUnderSwatch.y0 + 3); }
  int DrawSwatch() { return d().Pixel(kPreviewDrawSwatch.x0 + 4, kPreviewDrawSwatch.y0 + 2); }
  // A row of pixels across the strip, and its pixel of one palette index.
  static constexpr int kStripY = kPreviewStripY0 + 3;
  // The strip is drawn in raw indices whatever the light level, so this returns `index` while the
  // strip stands and 0 after a clear. An index other than 0 is needed to tell the two apart.
  int StripPixel(int index) { return d().Pixel(kPreviewStripX + index, kStripY); }
};

// Positions are written as plain numbers instead of layout constants, so this test also notices
// when a constant moves: the strip starts at x 1, which puts index 7 at x 8.
TEST_F(BitmapPreviewTest, EnteringDrawsStripBitmapAndStatus) {
  ws.CurrentColour = 7;
  d().MoveTextCursor(5, 1);
  d().PrintText("old text");
  Enter();
  EXPECT_EQ(Text(5, 1, 8), "        ") << "entering clears the screen";
  EXPECT_EQ(d().Pixel(1, 0), 0);
  EXPECT_EQ(d().Pixel(1 + 7, 6), 7);
  EXPECT_EQ(d().Pixel(256, 3), 255);
  // NumberText puts a blank on both sides of the number. "Draw:" adds two more, so that a shorter
  // number covers a longer one.
  EXPECT_EQ(Text(2, 1, 10), "Light: 31 ");
  EXPECT_EQ(Text(2, 28, 10), "Draw: 7   ");
  EXPECT_EQ(d().Pixel(296, 8), 7);
  EXPECT_EQ(d().Pixel(306, 14), 7);
  // A 10 x 4 bitmap occupies x 0..9 and y 18..21, its row 0 at the bottom.
  EXPECT_EQ(d().Pixel(0, 21), CmpValue(31, ws.BM[0][0]));
  // The top right cell holds 10 * 3 + 9 + 1 = 40, which level 31 shows as (155 + 120 + 2) % 256 =
  // 21.
  EXPECT_EQ(d().Pixel(9, 18), CmpValue(31, ws.BM[3][9]));
  EXPECT_EQ(d().Pixel(10, 18), 0);
  EXPECT_EQ(d().Pixel(0, 22), 0);
  EXPECT_EQ(s.resume, Next::PreviewPoll);
  EXPECT_TRUE(backend.PointerVisible());
}

// The cells of the bitmap that differ from `before`, as (row, column).
std::set<std::pair<int, int>> ChangedCells(const Workspace& before, const Workspace& after) {
  // Cells outside the bitmap's size are not compared, and a cell painted in the colour it already
  // had does not show up. The stroke test therefore fills with 5 and paints with 42.
  std::set<std::pair<int, int>> changed;
  for (int r = 0; r < after.BmSizeY; ++r) {
    for (int k = 0; k < after.BmSizeX; ++k) {
      if (after.BM[r][k] != before.BM[r][k]) changed.insert({r, k});
    }
  }
  return changed;
}

// Both ends are included: RowCells(10, 4, 52) holds 49 cells.
std::set<std::pair<int, int>> RowCells(int row, int first, int last) {
  std::set<std::pair<int, int>> cells;
  for (int k = first; k <= last; ++k) cells.insert({row, k});
  return cells;
}

// A stroke in a few large pointer steps paints every cell on the straight
// line between the readings, up to the bitmap's edge when a step leaves it
// (the strip above is not painted), and one undo takes it back.
TEST_F(BitmapPreviewTest, AStrokeInLargeStepsPaintsEveryCellPassed) {
  // Only the size matters here, as the cells are filled again for each case.
  MakeBitmap(100, 40);
  std::set<std::pair<int, int>> column_up;  // column 30 from row 5 up to the top row
  for (int r = 5; r < 40; ++r) column_up.insert({r, 30});
  std::set<std::pair<int, int>> diagonal;  // the line from (0, 0) to (39, 39)
  for (int r = 0; r < 40; ++r) diagonal.insert({r, r});
  // In the third case the pointer ends at column 200, far past the last column 99, yet the cells
  // from 60 to 99 must be painted. In the last case the row -30 stands for a place on the strip.
  const struct {
    const char* name;
    std::vector<std::pair<int, int>> path;  // pixel positions, the left button held
    std::set<std::pair<int, int>> painted;
  } cases[] = {
      {"a row in steps of 12 pixels",
       {{4, 10}, {16, 10}, {28, 10}, {40, 10}, {52, 10}},
       RowCells(10, 4, 52)},
      {"a diagonal in one move", {{0, 0}, {39, 39}}, diagonal},
      {"off the right edge: to the last column", {{60, 20}, {200, 20}}, RowCells(20, 60, 99)},
      {"up over the strip: to the top row", {{30, 5}, {30, -30}}, column_up},
  };
  for (const auto& c : cases) {
    for (int r = 0; r < 40; ++r) {
      for (int k = 0; k < 100; ++k) ws.BM[r][k] = 5;
    }
    ws.CurrentColour = 42;
    ws.PreviewLightLevel = 32;  // raw indices: a cell's pixel is its value
    Enter();
    // Taken after entering and before the stroke, so that differences come from the stroke alone.
    const Workspace before = ws;
    // A path's y counts rows from the bottom; the strip is above the top row.
    std::vector<std::pair<int, int>> path;
    // The driver counts x in half pixels and y in whole ones, hence the doubled column. A negative
    // row becomes a y on the strip, where PreviewCellAt finds no cell.
    for (const auto& [column, row] : c.path)
      path.emplace_back(2 * column, row < 0 ? kStripY : YOf(row));
    Stroke(path);
    EXPECT_EQ(ChangedCells(before, ws), c.painted) << c.name;
    // A stroke that ends on the strip must leave the palette alone.
    EXPECT_EQ(ws.PAL, before.PAL) << c.name;
    for (const auto& [row, column] : c.painted) {
      EXPECT_EQ(CellPixel(row, column), 42) << c.name << " " << row << "," << column;
    }
    ExpectTheStrokeIsOneStep(c.name);
    // The stroke has been undone by now, so the whole table must match again, including cells
    // outside the bitmap.
    EXPECT_EQ(ws.BM, before.BM) << c.name;
  }
}

TEST_F(BitmapPreviewTest, LevelsZeroAndRawShowTheirColours) {
  ws.PreviewLightLevel = 0;
  Enter();
  for (int r = 0; r < 4; ++r) {
    for (int k = 0; k < 10; ++k) EXPECT_EQ(CellPixel(r, k), CmpValue(0, ws.BM[r][k]));
  }
  // Polling does not watch the level, so a level set directly shows only after entering again.
  // Level 32 has no row in the colour map; ColourAtLevel returns the cell value before it would
  // index one.
  ws.PreviewLightLevel = 32;
  Enter();
  EXPECT_EQ(LightText(10), "Light: 32 ");
  for (int r = 0; r < 4; ++r) {
    for (int k = 0; k < 10; ++k) EXPECT_EQ(CellPixel(r, k), ws.BM[r][k]);
  }
}

TEST_F(BitmapPreviewTest, CellUnderThePointer) {
  // The position text keeps the half while the cell uses the rounded column, and halves go to the
  // even neighbour: 10.5 gives 10, 11.5 gives 12 and 8.5 gives 8. Rows count from the bottom, so
  // two pixels below the top of a 4-row bitmap is row 4 - 1 - 2 = 1.
  const struct {
    const char* name;
    int width;  // of a bitmap 4 rows high
    int x, y;   // driver units
    int row, column;
    const char* position;  // the position field
  } cases[] = {
      {"bottom-left pixel is row 0, column 0", 10, 0, kPreviewBitmapY + 3, 0, 0,
       "X: 0 Y: 0       "},
      {"top-left pixel is row 3", 10, 0, kPreviewBitmapY, 3, 0, "X: 0 Y: 3       "},
      {"the last pixel of the bitmap", 10, 2 * 9, kPreviewBitmapY, 3, 9, "X: 9 Y: 3       "},
      {"an odd driver position shows a half and uses the even column", 16, 2 * 10 + 1,
       kPreviewBitmapY + 1, 2, 10, "X: 10.5 Y: 2    "},
      {"11.5 uses column 12", 16, 2 * 11 + 1, kPreviewBitmapY + 2, 1, 12, "X: 11.5 Y: 1    "},
      {"8.5 in a 10-wide bitmap uses column 8", 10, 2 * 8 + 1, kPreviewBitmapY + 2, 1, 8,
       "X: 8.5 Y: 1     "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Rebuilding also removes the 250 that the previous case painted.
    MakeBitmap(c.width, 4);
    backend.PushPointer(c.x, c.y);
    Enter();
    EXPECT_EQ(PositionText(16), c.position);
    const int value = ws.BM[c.row][c.column];
    // This field has no place for a sign, unlike "Draw:". The number is followed by its own blank
    // and two of padding, so 31 reads as "31" and three blanks.
    const std::string shown = std::to_string(value) + "   ";
    EXPECT_EQ(ValueText(shown.size()), shown);
    // The swatch shows the raw index even at level 31, where the cell itself is drawn in its
    // mapped colour.
    EXPECT_EQ(UnderSwatch(), value);
    // The right button picks that same cell, the one the left button paints.
    backend.PushPointer(c.x, c.y, 2);
    Poll();
    EXPECT_EQ(ws.CurrentColour, value);
    const std::string draw = "Draw:" + NumberText(value) + "  ";
    EXPECT_EQ(DrawText(draw.size()), draw);
    // The cells of these small bitmaps hold at most 46, so 250 can only come from the paint. At
    // level 31 it shows as 907 % 256 = 139.
    ws.CurrentColour = 250;
    backend.PushPointer(c.x, c.y, 1);
    Poll();
    EXPECT_EQ(ws.BM[c.row][c.column], 250);
    EXPECT_EQ(CellPixel(c.row, c.column), CmpValue(31, 250));
    // The release ends this case's stroke before the next case rebuilds the bitmap.
    backend.PushPointer(c.x, c.y, 0);
    Poll();
  }
}

TEST_F(BitmapPreviewTest, TheHalfPastTheLastColumnIsOffTheBitmap) {
  // px 9.5 rounds to column 10, which the 10-wide bitmap does not have.
  ws.CurrentColour = 250;
  // The table is wider than the bitmap, so this cell exists and a paint past the edge would change
  // it without any other sign.
  const int16_t beyond = ws.BM[0][10];
  // Hovering, picking and painting are tried at the same spot. The readings differ in their
  // buttons, so each is handled instead of being taken for no change.
  backend.PushPointer(2 * 9 + 1, YOf(0));
  backend.PushPointer(2 * 9 + 1, YOf(0), 2);
  backend.PushPointer(2 * 9 + 1, YOf(0), 1);
  Enter();
  EXPECT_EQ(PositionText(2), "  ");
  EXPECT_EQ(ValueText(2), "  ");
  EXPECT_EQ(ws.CurrentColour, 250);
  EXPECT_EQ(ws.BM[0][10], beyond);
  EXPECT_EQ(CellPixel(0, 10), 0);
  EXPECT_FALSE(ws.BitmapUnsaved);
}

TEST_F(BitmapPreviewTest, PaintingMarksTheBitmapAndDrawsAtTheLevel) {
  ws.CurrentColour = 77;
  ws.PreviewLightLevel = 4;
  backend.PushPixelPointer(3, YOf(1), 1);  // row 1, column 3
  Enter();
  EXPECT_EQ(ws.BM[1][3], 77);
  EXPECT_EQ(CellPixel(1, 3), CmpValue(4, 77));
  EXPECT_TRUE(ws.BitmapUnsaved);
  // Held still it paints nothing more.
  ws.BM[1][3] = 5;
  // Position and button equal the last reading, so PreviewPoll goes on to wait before it reaches
  // the painting. The 5 set by hand would turn back into 77 if it painted again.
  backend.PushPixelPointer(3, YOf(1), 1);
  Poll();
  EXPECT_EQ(ws.BM[1][3], 5);
}

TEST_F(BitmapPreviewTest, StripShowsAndPicksItsIndex) {
  ws.CurrentColour = 200;
  backend.PushPixelPointer(kPreviewStripX + 7, kStripY);
  Enter();
  EXPECT_EQ(ValueText(4), "7   ");
  EXPECT_EQ(d().Pixel(kPreviewUnderSwatch.x0, kPreviewUnderSwatch.y0), 7);
  backend.PushPixelPointer(kPreviewStripX + 7, kStripY, 2);
  Poll();
  EXPECT_EQ(ws.CurrentColour, 7);
  // The right button makes PreviewPoll draw the status again after the pick; without that the new
  // colour would be in the workspace but not on the screen.
  EXPECT_EQ(DrawText(10), "Draw: 7   ");
  EXPECT_EQ(DrawSwatch(), 7);
  // A half on the strip shows and picks the rounded index.
  backend.PushPointer(2 * (kPreviewStripX + 8) + 1, kStripY, 2);  // index 8.5 rounds to 8
  Poll();
  EXPECT_EQ(ValueText(4), "8   ");
  EXPECT_EQ(ws.CurrentColour, 8);
}

TEST_F(BitmapPreviewTest, TheStripsLastHalfPixelPicksNothing) {
  ws.CurrentColour = 200;
  // Index 255.5 would round to 256.
  backend.PushPointer(2 * (kPreviewStripX + 255) + 1, kStripY, 2);
  Enter();
  EXPECT_EQ(ValueText(4), "    ");
  EXPECT_EQ(ws.CurrentColour, 200);
  // Half a pixel further left is exactly index 255, which shows that the strip's last colour can
  // still be picked.
  backend.PushPointer(2 * (kPreviewStripX + 255), kStripY, 2);
  Poll();
  EXPECT_EQ(ValueText(6), "255   ");
  EXPECT_EQ(ws.CurrentColour, 255);
}

TEST_F(BitmapPreviewTest, AShorterPositionOverwritesALongerOne) {
  // The largest size gives the longest text: "X: 300.5 Y: 181 " takes all 16 characters of the
  // field.
  MakeBitmap(320, 182);
  backend.PushPointer(2 * 300 + 1, YOf(181));  // X: 300.5 Y: 181
  backend.PushPointer(0, YOf(0));              // X: 0 Y: 0
  Enter();
  EXPECT_EQ(PositionText(16), "X: 0 Y: 0       ");
  EXPECT_EQ(DrawText(5), "Draw:");
}

TEST_F(BitmapPreviewTest, ArrowKeysStopAtBothEnds) {
  const struct {
    const char* name;
    int level;
    unsigned char scan;
    int after;
  } cases[] = {
      {"right at 32 does nothing", 32, keys::kRight, 32},
      {"left at 0 does nothing", 0, keys::kLeft, 0},
      {"right at 31 reaches the raw level", 31, keys::kRight, 32},
      {"left at 1 reaches level 0", 1, keys::kLeft, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ws.PreviewLightLevel = static_cast<int16_t>(c.level);
    Enter();
    // The display's version and the pointer's hide calls together reveal a redraw that would leave
    // the same picture behind.
    const uint64_t version = d().Version();
    const int hides = backend.HideCalls();
    backend.PushExtended(c.scan);
    // A single poll is taken instead of Poll(), so that the step this key leads to can be checked.
    EXPECT_EQ(PastWaits(PreviewPoll(s)), Next::PreviewPoll);
    EXPECT_EQ(ws.PreviewLightLevel, c.after);
    if (c.after == c.level) {
      EXPECT_EQ(d().Version(), version) << "no redraw";
      EXPECT_EQ(backend.HideCalls(), hides);
    } else {
      const std::string light = "Light:" + NumberText(c.after);
      EXPECT_EQ(LightText(light.size()), light);
      // The cell holds 1, so level 0 must show 2 + 3 = 5 and the raw level must show 1.
      const int expected = c.after == 32 ? ws.BM[0][0] : CmpValue(c.after, ws.BM[0][0]);
      EXPECT_EQ(CellPixel(0, 0), expected);
    }
  }
}

TEST_F(BitmapPreviewTest, UsageListingWritesPrintZones) {
  // 5 pixels of 0, 3 of 7 and 1 of 200.
  ws.BmSizeX = 3;
  ws.BmSizeY = 3;
  const int16_t cells[3][3] = {{0, 0, 7}, {7, 0, 7}, {0, 200, 0}};
  for (int r = 0; r < 3; ++r) {
    for (int k = 0; k < 3; ++k) ws.BM[r][k] = cells[r][k];
  }
  // The filler shows that the listing writes 0 for unused indices, too, and does not skip them.
  ws.ScratchTable.fill(9);
  Enter();
  // What stood on the screen where the listing ends.
  d().MoveTextCursor(6, 1);
  d().PrintText(std::string(40, '#'));
  // The listing starts at the current text position, so the cursor is placed after entering, which
  // moves it.
  d().MoveTextCursor(5, 1);
  backend.PushKey("i");
  EXPECT_EQ(PastWaits(PreviewPoll(s)), Next::BitmapPreview);
  // Zones of 14 columns: two entries to a 40-column row, 0 first.
  EXPECT_EQ(Text(5, 1, 20), " 0  5 " + std::string(8, ' ') + " 7  3 ");
  EXPECT_EQ(Text(6, 1, 10), " 200  1   ");
  // The rest of the listing's last row holds nothing of what stood there.
  EXPECT_EQ(Text(6, 1, 40), " 200  1 " + std::string(32, ' '));
  // The entry " 200  1 " takes 8 columns of 8 pixels, so x 64 is the first pixel after it, and y
  // 44 is the middle of text row 6.
  for (int x = 8 * 8; x < 320; ++x) ASSERT_EQ(d().Pixel(x, 5 * 8 + 4), 0) << x;
  EXPECT_EQ(ws.ScratchTable[0], 5);
  EXPECT_EQ(ws.ScratchTable[7], 3);
  EXPECT_EQ(ws.ScratchTable[200], 1);
  EXPECT_EQ(ws.ScratchTable[1], 0);
  EXPECT_TRUE(backend.PointerVisible());
}

TEST_F(BitmapPreviewTest, UsageListingCountsPastSixteenBits) {
  MakeBitmap(320, 182);
  for (int r = 0; r < 182; ++r) ws.BM[r].fill(4);
  Enter();
  d().MoveTextCursor(3, 1);
  // IsChar accepts both cases; the other listing tests send a small "i".
  backend.PushKey("I");
  EXPECT_EQ(PastWaits(PreviewPoll(s)), Next::BitmapPreview);
  EXPECT_EQ(Text(3, 1, 11), " 4  58240  ");
  EXPECT_EQ(ws.ScratchTable[4], 32767) << "held at the largest 16-bit count";
}

TEST_F(BitmapPreviewTest, UsageListingWaitsForAKeyThenEntersAgain) {
  Enter();
  int idles = 0;
  std::string listed;
  // Input pushed here keeps the run going. The first call comes while the listing waits for its
  // key; the second pushes nothing, so the run ends.
  backend.on_idle = [&](HeadlessBackend& b) {
    if (++idles == 1) {
      listed = Text(3, 1, 6);
      b.PushKey("x");
    }
  };
  backend.PushKey("i");
  Poll();
  EXPECT_EQ(idles, 2);  // the listing's wait, then the fresh screen's poll
  // The fixture's 40 cells hold 1 to 40 once each, so the first entry is index 1 with a count of
  // 1. It stands on row 3 because the status line before it ended row 2.
  EXPECT_EQ(listed, " 1  1 ");
  EXPECT_EQ(Text(3, 1, 6), "      ") << "entered afresh";
  EXPECT_EQ(LightText(10), "Light: 31 ");
}

TEST_F(BitmapPreviewTest, SaveIntoAMissingFolderWritesNothing) {
  Enter();
  backend.PushKey("s");
  backend.PushText("nodir/NEW.BM");
  backend.PushKey(keys::Char(keys::kEnter));
  // Every typed character is a wait of its own; PastWaits carries on through them to the step that
  // follows the save.
  EXPECT_EQ(PastWaits(PreviewPoll(s)), Next::BitmapPreview);
  // The prompt starts at the text position after the status.
  EXPECT_EQ(Text(3, 1, 26), "Save BM as:? nodir/NEW.BM ");
  // The report has a row to itself because TypeBitmapName ends the echoed line before it saves.
  EXPECT_EQ(Text(4, 1, 28), " 76 Bad Filename or Device! ");
  EXPECT_FALSE(PathExists(*fs, "nodir"));
  EXPECT_FALSE(PathExists(*fs, "nodir/NEW.BM"));
}

TEST_F(BitmapPreviewTest, SaveWritesTheBitmapWithTheCurrentHeader) {
  std::string header = "BM \x1e";
  // The filler also covers the size bytes at 4 and 6, so the 2 and 3 found there later must come
  // from the save, while byte 8 must be carried over.
  header += std::string(28, '\x11');
  WriteFile("SEC_CMP.bm", header);
  ws.BmFileName = "SEC_CMP.bm";
  MakeBitmap(2, 3);
  Enter();
  backend.PushKey("S");
  backend.PushText("  OUT.BM ");  // blanks at the ends are not part of the name
  backend.PushKey(keys::Char(keys::kEnter));
  EXPECT_EQ(PastWaits(PreviewPoll(s)), Next::BitmapPreview);
  std::string written;
  ASSERT_EQ(ReadWholeFile(*fs, "OUT.BM", &written), 0);
  // A header of 32 bytes is followed by one byte per cell. The cell at a row and column lies at 32
  // + column * 3 + row, so row 0 of column 1 is byte 35.
  ASSERT_EQ(written.size(), 32u + 6u);
  EXPECT_EQ(written.substr(0, 4), "BM \x1e");
  EXPECT_EQ(written[4], 2);
  EXPECT_EQ(written[6], 3);
  EXPECT_EQ(written[8], '\x11');
  // Column 0 bottom to top, then column 1.
  EXPECT_EQ(written[32], ws.BM[0][0]);
  EXPECT_EQ(written[34], ws.BM[2][0]);
  EXPECT_EQ(written[35], ws.BM[0][1]);
  EXPECT_EQ(ws.BmFileName, "SEC_CMP.bm");
}

TEST_F(BitmapPreviewTest, AFailedSaveLeavesNoFileBehind) {
  // The test keeps hold of the file system underneath, so that it can look for the file without
  // going through the faulty layer.
  auto memory = MakeMemoryFileSystem();
  auto faulty = std::make_unique<FaultyFileSystem>(*memory);
  // Only writing is made to fail, so the file can already have been created when the save breaks
  // off, and it has to be removed again.
  faulty->FailAlways(FsCall::Write, ENOSPC, "OUT.BM");
  ScreenSession t(std::move(faulty));
  t.ws.BmSizeX = 2;
  t.ws.BmSizeY = 2;
  ASSERT_EQ(RunUntilIdle(t.s, Next::BitmapPreview), Next::Idle);
  t.backend.PushKey("s");
  t.backend.PushText("OUT.BM");
  t.backend.PushKey(keys::Char(keys::kEnter));
  EXPECT_EQ(t.PastWaits(PreviewPoll(t.s)), Next::BitmapPreview);
  EXPECT_EQ(t.Text(4, 1, 27), " 61 Bad Filename or Device!");
  EXPECT_FALSE(PathExists(*memory, "OUT.BM"));
}

TEST_F(BitmapPreviewTest, EscAtTheSavePromptSavesNothing) {
  Enter();
  backend.PushKey("s");
  backend.PushText("GONE.BM");
  // The name is complete when Esc arrives, so nothing but the abandoned prompt keeps it from being
  // saved.
  backend.PushKey(keys::Char(keys::kEsc));
  EXPECT_EQ(PastWaits(PreviewPoll(s)), Next::BitmapPreview);
  EXPECT_FALSE(PathExists(*fs, "GONE.BM"));
}

TEST_F(BitmapPreviewTest, AnEmptyBitmapDrawsNothingAndIsNeverUnderThePointer) {
  // Either side alone being 0 must make the bitmap empty. The cells are filled before the size is
  // overwritten, so a stray paint at the press below would replace the 31 in row 3, column 0.
  for (const auto& size : {std::pair{0, 4}, std::pair{10, 0}}) {
    MakeBitmap(10, 4);
    ws.BmSizeX = size.first;
    ws.BmSizeY = size.second;
    d().ClearScreen();
    backend.PushPixelPointer(0, kPreviewBitmapY, 1);
    Enter();
    EXPECT_EQ(d().Pixel(0, kPreviewBitmapY), 0);
    EXPECT_EQ(PositionText(2), "  ");
    EXPECT_EQ(ws.BM[3][0], 31);
    EXPECT_FALSE(ws.BitmapUnsaved);
  }
}

TEST_F(BitmapPreviewTest, NothingChangedWaitsAndGoesIdle) {
  Enter();
  // Entering has already taken a reading, so the next poll finds the same one and no key. It must
  // then wait exactly once instead of drawing.
  const int waits = backend.WaitCalls();
  EXPECT_EQ(PastWaits(PreviewPoll(s)), Next::Idle);
  EXPECT_EQ(backend.WaitCalls(), waits + 1);
  EXPECT_EQ(s.resume, Next::PreviewPoll);
}

TEST_F(BitmapPreviewTest, KeysLeadWhereTheyShould) {
  const struct {
    const char* name;
    std::string key;
    Next next;
    bool cleared;  // the screen is cleared before the next screen draws
  } cases[] = {
      {"F4 returns to the main screen", keys::Extended(keys::kF4), Next::MainLoopFullEntry, true},
      {"Tab returns to the main screen", keys::Char(keys::kTab), Next::MainLoopFullEntry, true},
      {"Esc opens the grid", keys::Char(keys::kEsc), Next::ColourMapGrid, true},
      {"F2 opens the grid", keys::Extended(keys::kF2), Next::ColourMapGrid, true},
      {"F1 enters again", keys::Extended(keys::kF1), Next::BitmapPreview, false},
      {"F7 enters again", keys::Extended(keys::kF7), Next::BitmapPreview, true},
      {"I enters again", keys::Char('i'), Next::BitmapPreview, false},
      {"another key keeps polling", keys::Char('q'), Next::PreviewPoll, false},
      {"F3 keeps polling", keys::Extended(keys::kF3), Next::PreviewPoll, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Entering for each case brings back the strip that the previous key may have cleared.
    Enter();
    backend.PushKey(c.key);
    EXPECT_EQ(PastWaits(PreviewPoll(s)), c.next);
    // Pixel 7 of the strip is 7 while the preview stands, so 0 here means that the screen was
    // cleared.
    EXPECT_EQ(StripPixel(7) == 0, c.cleared);
  }
}

TEST_F(BitmapPreviewTest, ReloadEntersAgainOrEndsInTheMainLoop) {
  std::string bm = "BM \x1e";
  // The zero bytes are added as single characters because a string literal would end at the first
  // one. With the 24 zeros the header is 32 bytes long, for a bitmap 2 wide and 1 high.
  bm += std::string(1, 2) + '\0' + std::string(1, 1) + '\0';
  bm += std::string(24, '\0');
  bm += "\x05\x06";
  WriteFile("NEW.BM", bm);
  ws.BmFileName = "NEW.BM";
  Enter();
  backend.PushExtended(keys::kF11);
  EXPECT_EQ(PastWaits(PreviewPoll(s)), Next::BitmapPreview);
  EXPECT_EQ(ws.BmSizeX, 2);
  EXPECT_EQ(ws.BM[0][1], 6);
  // The folder does not exist, so the reload fails and its guard leads to the main loop instead of
  // back to the preview.
  ws.PalFileName = "nodir/X.PAL";
  backend.PushExtended(keys::kF9);
  EXPECT_EQ(PastWaits(PreviewPoll(s)), Next::MainLoopReentry);
  EXPECT_EQ(StripPixel(7), 0) << "no part of the preview stays under the main screen";
}

TEST_F(BitmapPreviewTest, StartsFromAFreshSessionAndStopsIdle) {
  // As a screenshot of the preview does it.
  ScreenSession fresh;
  // Entering does not reset the level, so one chosen before the first run is the one shown.
  fresh.ws.PreviewLightLevel = 32;
  EXPECT_EQ(RunUntilIdle(fresh.s, Next::BitmapPreview), Next::Idle);
  EXPECT_EQ(fresh.Text(kPreviewStatusRow, 1, 10), "Light: 32 ");
  EXPECT_EQ(fresh.s.resume, Next::PreviewPoll);
}

}  // namespace
}  // namespace tovik
