#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "editor/dispatch.h"
#include "editor/drawing.h"
#include "editor/screens/screens.h"
#include "editor/screens/screens_test_support.h"

namespace tovik {
namespace {

// Every entry of the colour map and the palette is told apart by its value.
int CmpValue(int level, int index) { return (level * 7 + index * 3 + 1) % 256; }

// Driver x of the pointer over column `index` of the strip and the grid.
int XOf(int index) { return 2 * (kGridX + index); }
// A row of pixels across the strip, and the bottom row of the grid (level 0's
// last line).
constexpr int kStripY = kGridStripY0 + 10;
constexpr int kGridBottomY = GridLevelY0(0) + kGridLevelHeight - 1;

class ColourMapGridTest : public ::testing::Test, public ScreenSession {
 protected:
  ColourMapGridTest() {
    for (int level = 0; level < kLevels; ++level) {
      for (int i = 0; i < kColours; ++i) {
        ws.CMP[level * 256 + i] = static_cast<int16_t>(CmpValue(level, i));
      }
    }
    for (int i = 0; i < kPalEntries; ++i) {
      ws.PAL[i] = {static_cast<int16_t>(i % 64), static_cast<int16_t>((i / 4) % 64),
                   static_cast<int16_t>(63 - i % 64)};
    }
  }
  // Enters the grid and lets it take the pointer readings pushed so far.
  void Enter() { ASSERT_EQ(RunUntilIdle(s, Next::ColourMapGrid), Next::Idle); }
  // Goes on polling the screen as it is.
  void Poll() { ASSERT_EQ(RunUntilIdle(s, Next::GridPoll), Next::Idle); }
  // The grid's line for one entry, as the layout places it.
  int GridPixel(int level, int index, int dy = 0) {
    return d().Pixel(kGridX + index, GridLevelY0(level) + dy);
  }
  // The strip's line for one palette index.
  int StripPixel(int index) { return d().Pixel(kGridX + index, kStripY); }
  int DrawSwatch() { return d().Pixel(kGridDrawSwatch.x0 + 5, kGridDrawSwatch.y0 + 5); }
  // Texts of the status row from the value field and from "Draw:".
  std::string ValueText(size_t length) { return Text(kGridStatusRow, kGridValueColumn, length); }
  std::string DrawText(size_t length) { return Text(kGridStatusRow, kGridDrawFieldColumn, length); }
  std::string PositionText() { return Text(kGridPositionRow, 1, kGridPositionWidth); }
  std::string Rgb(int i) {
    return std::to_string(ws.PAL[i][0]) + "," + std::to_string(ws.PAL[i][1]) + "," +
           std::to_string(ws.PAL[i][2]);
  }
};

TEST_F(ColourMapGridTest, EnteringDrawsStripGridAndStatus) {
  ws.CurrentColour = 7;
  Enter();
  EXPECT_EQ(d().Pixel(10 + 7, 10), 7);
  EXPECT_EQ(d().Pixel(10 + 255, 30), 255);
  EXPECT_EQ(GridPixel(31, 0), CmpValue(31, 0));
  EXPECT_EQ(GridPixel(0, 255, 2), CmpValue(0, 255));
  EXPECT_EQ(Text(20, 1, 4), "Col:");
  // "Draw:", a blank, 7, a blank, and two more blanks make up three digits.
  EXPECT_EQ(Text(20, 20, 11), "Draw: 7    ");
  EXPECT_EQ(d().Pixel(240, 150), 7);
  EXPECT_EQ(d().Pixel(250, 160), 7);
  EXPECT_TRUE(backend.PointerVisible());
  EXPECT_EQ(s.resume, Next::GridPoll);
}

TEST_F(ColourMapGridTest, DrawStatusPadsTheColourToThreeDigits) {
  const struct {
    int colour;
    const char* status;
  } cases[] = {{7, "Draw: 7   "}, {42, "Draw: 42  "}, {255, "Draw: 255 "}};
  for (const auto& c : cases) {
    ws.CurrentColour = static_cast<int16_t>(c.colour);
    Enter();
    EXPECT_EQ(DrawText(10), c.status) << c.colour;
  }
}

// The position text fills the cells that blank it.
std::string PositionField(const std::string& text) {
  return text + std::string(kGridPositionWidth - text.size(), ' ');
}

TEST_F(ColourMapGridTest, PointerTextsFollowTheHitRules) {
  const struct {
    const char* name;
    int x, y;              // driver units
    std::string position;  // the position field
    int value;             // "Col:" value and swatch colour; -1: unchanged
  } cases[] = {
      {"top left entry is level 31, index 0", XOf(0), kGridY0, PositionField(" X: 0  Y: 31 "),
       CmpValue(31, 0)},
      {"bottom right entry is level 0, index 255", XOf(255), kGridBottomY,
       PositionField(" X: 255  Y: 0 "), CmpValue(0, 255)},
      {"below the grid is over the columns only", XOf(0), kGridBottomY + 1,
       PositionField(" X: 0         "), 0},
      {"the palette strip shows its column", XOf(7), kStripY, PositionField(" X: 7 "), 7},
      {"a half goes to the even column 0", XOf(0) + 1, kGridY0, PositionField(" X: .5  Y: 31 "),
       CmpValue(31, 0)},
      {"a half goes to the even column 2", XOf(1) + 1, kGridY0 + 2,
       PositionField(" X: 1.5  Y: 31 "), CmpValue(31, 2)},
      {"a half over the strip shows the rounded index", XOf(7) + 1, kStripY,
       PositionField(" X: 7.5 "), 8},
      // The last half-pixel would round to index 256: off the columns.
      {"the half past the last column shows nothing", XOf(255) + 1, kGridBottomY, PositionField(""),
       -1},
      {"left of the columns shows nothing", XOf(0) - 1, kGridY0, PositionField(""), -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    d().ClearScreen();
    s.grid = {};
    // A reading off the columns first, so that the texts below are this case's.
    backend.PushPointer(2, 150);
    Enter();
    const PixelBox& swatch = kGridUnderSwatch;
    FillBox(d(), swatch, 99);
    backend.PushPointer(c.x, c.y);
    Enter();
    EXPECT_EQ(PositionText(), c.position);
    if (c.value < 0) {
      EXPECT_EQ(d().Pixel(swatch.x0 + 5, swatch.y0 + 2), 99);
      EXPECT_EQ(Text(kGridRgbRow, 1, 4), "    ");
      EXPECT_EQ(ValueText(7), "       ");
    } else {
      const std::string value = NumberText(c.value) + "  ";
      EXPECT_EQ(ValueText(value.size()), value);
      EXPECT_EQ(d().Pixel(swatch.x0, swatch.y0), c.value);
      EXPECT_EQ(d().Pixel(swatch.x1, swatch.y1), c.value);
      const std::string rgb = "RGB: " + Rgb(c.value) + "   ";
      EXPECT_EQ(Text(kGridRgbRow, 1, rgb.size()), rgb);
    }
  }
}

TEST_F(ColourMapGridTest, AShorterPositionOverwritesALongerOne) {
  backend.PushPointer(XOf(254) + 1, kGridY0);  // X: 254.5, Y: 31
  backend.PushPointer(XOf(0), kGridBottomY);   // X: 0, Y: 0
  Enter();
  EXPECT_EQ(PositionText(), " X: 0  Y: 0         ");
}

TEST_F(ColourMapGridTest, RightClickPicksFromStripOrGrid) {
  // Over the strip at column 7 the palette index itself is picked.
  backend.PushPixelPointer(kGridX + 7, kStripY, 2);
  backend.PushPixelPointer(kGridX + 7, kStripY, 0);
  Enter();
  EXPECT_EQ(ws.CurrentColour, 7);
  // Over grid entry (level 5, index 7) that entry's value is picked.
  backend.PushPixelPointer(kGridX + 7, GridLevelY0(5) + 1, 2);
  Enter();
  EXPECT_EQ(ws.CurrentColour, CmpValue(5, 7));
}

TEST_F(ColourMapGridTest, StatusAfterAPickShowsTheNewColour) {
  ws.CurrentColour = 200;
  backend.PushPixelPointer(kGridX + 7, kStripY, 2);
  Enter();
  // The pick enters the screen again: "Draw:" and its swatch show 7.
  EXPECT_EQ(DrawText(10), "Draw: 7   ");
  EXPECT_EQ(DrawSwatch(), 7);
  EXPECT_FALSE(ws.ColourMapUnsaved);
}

TEST_F(ColourMapGridTest, RightClickOffTheColumnsPicksNothing) {
  ws.CurrentColour = 200;
  backend.PushPointer(XOf(255) + 1, kStripY, 2);  // the half past the last column, on the strip
  backend.PushPointer(XOf(255) + 1, kGridBottomY, 2);
  backend.PushPointer(2, 60, 2);
  Enter();
  EXPECT_EQ(ws.CurrentColour, 200);
}

TEST_F(ColourMapGridTest, LeftClickPaintsTheEntryAndRedrawsOnlyItsLine) {
  ws.CurrentColour = 42;
  Enter();
  // Changed behind the screen's back: a full redraw would show it.
  ws.CMP[3 * 256 + 3] = 77;
  const std::vector<uint8_t> before = d().Pixels();
  backend.PushPixelPointer(kGridX + 255, kGridBottomY, 1);
  Poll();
  EXPECT_EQ(ws.CMP[255], 42);
  EXPECT_TRUE(ws.ColourMapUnsaved);
  EXPECT_EQ(GridPixel(3, 3), CmpValue(3, 3));
  // In the strip and the grid only the painted line at x 265, y 133..135
  // changed.
  for (int y = 10; y <= 135; ++y) {
    for (int x = 10; x <= 265; ++x) {
      const bool painted = x == 265 && y >= 133;
      const uint8_t now = d().Pixel(x, y);
      if (painted) {
        EXPECT_EQ(now, 42) << x << "," << y;
      } else {
        EXPECT_EQ(now, before[static_cast<size_t>(y) * 320 + x]) << x << "," << y;
      }
    }
  }
  EXPECT_EQ(s.resume, Next::GridPoll);
}

TEST_F(ColourMapGridTest, HeldLeftButtonPaintsEachNewPositionOnce) {
  ws.CurrentColour = 42;
  backend.PushPixelPointer(kGridX, kGridY0, 1);
  Enter();
  // A second paint at the same place would undo this.
  ws.CMP[31 * 256 + 0] = 5;
  backend.PushPixelPointer(kGridX, kGridY0, 1);      // held still: the same reading again
  backend.PushPixelPointer(kGridX + 2, kGridY0, 1);  // moved while held
  Poll();
  EXPECT_EQ(ws.CMP[31 * 256 + 0], 5);
  EXPECT_EQ(ws.CMP[31 * 256 + 2], 42);
  // The stroke is continuous: the entry between the two positions is
  // painted too.
  EXPECT_EQ(ws.CMP[31 * 256 + 1], 42) << "the line between positions";
}

// The entries of the colour map that differ from `before`, as (level, index).
std::set<std::pair<int, int>> ChangedEntries(const Workspace& before, const Workspace& after) {
  std::set<std::pair<int, int>> changed;
  for (int level = 0; level < kLevels; ++level) {
    for (int i = 0; i < kColours; ++i) {
      if (after.CMP[level * 256 + i] != before.CMP[level * 256 + i]) changed.insert({level, i});
    }
  }
  return changed;
}

// Entries first..last of one level, or of one index from level `top` down.
std::set<std::pair<int, int>> LevelEntries(int level, int first, int last) {
  std::set<std::pair<int, int>> entries;
  for (int i = first; i <= last; ++i) entries.insert({level, i});
  return entries;
}
std::set<std::pair<int, int>> IndexEntries(int index, int top, int bottom) {
  std::set<std::pair<int, int>> entries;
  for (int level = bottom; level <= top; ++level) entries.insert({level, index});
  return entries;
}

// A stroke in a few large pointer steps paints every entry on the straight
// line between the readings, up to the grid's edge when a step leaves it
// (the palette strip above is not painted), and one undo takes it back.
TEST_F(ColourMapGridTest, AStrokeInLargeStepsPaintsEveryEntryPassed) {
  const struct {
    const char* name;
    std::vector<std::pair<int, int>> path;  // driver positions, the left button held
    std::set<std::pair<int, int>> painted;
  } cases[] = {
      {"a level in three steps",
       {{XOf(0), GridLevelY0(10)}, {XOf(90), GridLevelY0(10) + 1}, {XOf(255), GridLevelY0(10) + 2}},
       LevelEntries(10, 0, 255)},
      {"an index from level 31 to level 0 in one move",
       {{XOf(9), kGridY0}, {XOf(9), kGridBottomY}},
       IndexEntries(9, 31, 0)},
      {"up off the grid over the strip: to the grid's top edge",
       {{XOf(40), GridLevelY0(28)}, {XOf(40), kStripY}},
       IndexEntries(40, 31, 28)},
      {"off the right end: to the last index",
       {{XOf(200), GridLevelY0(5)}, {XOf(300), GridLevelY0(5)}},
       LevelEntries(5, 200, 255)},
  };
  for (const auto& c : cases) {
    ws.CMP.fill(5);
    ws.CurrentColour = 42;
    Enter();
    const Workspace before = ws;
    Stroke(c.path);
    EXPECT_EQ(ChangedEntries(before, ws), c.painted) << c.name;
    EXPECT_EQ(ws.PAL, before.PAL) << c.name;
    for (const auto& [level, index] : c.painted) {
      EXPECT_EQ(GridPixel(level, index), 42) << c.name << " " << level << "," << index;
    }
    ExpectTheStrokeIsOneStep(c.name);
    EXPECT_EQ(ws.CMP, before.CMP) << c.name;
  }
}

TEST_F(ColourMapGridTest, PaintingPastTheLastColumnTouchesNothing) {
  ws.CurrentColour = 42;
  const auto saved = ws.CMP;
  Enter();
  // q = 255.5 would round to 256, the next level's index 0 or the HL row.
  for (int y : {kGridY0, 100, kGridBottomY}) backend.PushPointer(XOf(255) + 1, y, 1);
  Poll();
  EXPECT_EQ(ws.CMP, saved);
  EXPECT_FALSE(ws.ColourMapUnsaved);
  EXPECT_EQ(d().Pixel(266, 40), 0);
}

TEST_F(ColourMapGridTest, LeftClickOutsideTheGridRedrawsTheScreen) {
  Enter();
  ws.CMP[3 * 256 + 3] = 77;
  backend.PushPixelPointer(kGridX + 7, kStripY, 1);  // on the strip: nothing to paint
  Poll();
  EXPECT_EQ(GridPixel(3, 3), 77);
  EXPECT_FALSE(ws.ColourMapUnsaved);
}

TEST_F(ColourMapGridTest, NothingChangedWaitsAndGoesIdle) {
  Enter();
  const int waits = backend.WaitCalls();
  EXPECT_EQ(PastWaits(GridPoll(s)), Next::Idle);
  EXPECT_EQ(backend.WaitCalls(), waits + 1);
  EXPECT_EQ(s.resume, Next::GridPoll);
}

TEST_F(ColourMapGridTest, KeysLeadWhereTheyShould) {
  const struct {
    const char* name;
    std::string key;
    Next next;
    bool cleared;
  } cases[] = {
      {"Tab opens the preview", keys::Char(keys::kTab), Next::BitmapPreview, false},
      {"F3 opens the preview", keys::Extended(keys::kF3), Next::BitmapPreview, false},
      {"F4 returns to the main screen", keys::Extended(keys::kF4), Next::MainLoopFullEntry, false},
      {"F1 without a reference file comes back cleared", keys::Extended(keys::kF1),
       Next::ColourMapGrid, true},
      {"F7 comes back cleared", keys::Extended(keys::kF7), Next::ColourMapGrid, true},
      {"another key enters again without clearing", keys::Char('x'), Next::ColourMapGrid, false},
      {"an unknown extended key too", keys::Extended(keys::kF6), Next::ColourMapGrid, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Enter();
    backend.PushKey(c.key);
    EXPECT_EQ(PastWaits(GridPoll(s)), c.next);
    EXPECT_EQ(StripPixel(7) == 0, c.cleared);
  }
}

TEST_F(ColourMapGridTest, F1ShowsTheReferenceAndComesBackToTheGrid) {
  WriteFile("tovik.ref", "help\n");
  backend.PushExtended(keys::kF1);
  backend.PushKey("x");  // the reference viewer's last wait
  Enter();
  EXPECT_EQ(d().Mode(), DisplayMode::Graphics);
  EXPECT_EQ(s.resume, Next::GridPoll);
  EXPECT_EQ(GridPixel(31, 0), CmpValue(31, 0)) << "the grid drew itself again";
  EXPECT_EQ(d().Palette()[5].r, ws.PAL[5][0]) << "the workspace palette is back";
}

TEST_F(ColourMapGridTest, EscEndsTheRunWithoutSaving) {
  ws.CMP[0] = 9;
  ws.ColourMapUnsaved = true;
  s.exit_status = 5;
  backend.PushKey(keys::Char(keys::kEsc));
  EXPECT_EQ(RunUntilIdle(s, Next::ColourMapGrid), Next::Exit);
  EXPECT_EQ(s.exit_status, 0);
  std::vector<std::string> names;
  ASSERT_EQ(fs->ListDir("/", &names), 0);
  EXPECT_TRUE(names.empty());
}

TEST_F(ColourMapGridTest, ReloadComesBackClearedOrEndsInTheMainLoop) {
  // The reload reads a palette that exists.
  std::string pal(768, '\0');
  pal[3 * 5] = 63;
  WriteFile("GOOD.PAL", pal);
  ws.PalFileName = "GOOD.PAL";
  Enter();
  backend.PushExtended(keys::kF9);
  EXPECT_EQ(PastWaits(GridPoll(s)), Next::ColourMapGrid);
  EXPECT_EQ(ws.PAL[5][0], 63);
  EXPECT_EQ(StripPixel(7), 0) << "cleared before entering again";
  // A name in a folder that does not exist fails the guard: the main loop.
  ws.CmpFileName = "nodir/X.CMP";
  Enter();
  backend.PushExtended(keys::kF10);
  EXPECT_EQ(PastWaits(GridPoll(s)), Next::MainLoopReentry);
  EXPECT_EQ(GridPixel(31, 0), 0) << "no part of the grid stays under the main screen";
}

TEST_F(ColourMapGridTest, PointerTextsReturnAfterTheScreenWasCleared) {
  backend.PushPixelPointer(kGridX + 7, kStripY);
  Enter();
  backend.PushExtended(keys::kF7);  // the information screen, then cleared
  Enter();
  // The pointer has not moved, yet its texts are written again.
  EXPECT_EQ(Text(kGridPositionRow, 1, 6), " X: 7 ");
}

TEST_F(ColourMapGridTest, ScreensFollowEachOtherThroughTheDispatch) {
  backend.PushKey(keys::Char(keys::kTab));
  EXPECT_EQ(RunUntilIdle(s, Next::ColourMapGrid), Next::Idle);
  EXPECT_EQ(s.resume, Next::PreviewPoll);
  backend.PushKey(keys::Char(keys::kEsc));
  EXPECT_EQ(RunUntilIdle(s, Next::Idle), Next::Idle);
  EXPECT_EQ(s.resume, Next::GridPoll);
  EXPECT_EQ(StripPixel(7), 7) << "the grid drew itself";
  backend.PushExtended(keys::kF3);
  RunUntilIdle(s, Next::Idle);
  EXPECT_EQ(s.resume, Next::PreviewPoll);
  backend.PushExtended(keys::kF2);
  RunUntilIdle(s, Next::Idle);
  EXPECT_EQ(s.resume, Next::GridPoll);
  backend.PushExtended(keys::kF4);
  RunUntilIdle(s, Next::Idle);
  EXPECT_EQ(s.resume, Next::MainPoll);
}

}  // namespace
}  // namespace tovik
