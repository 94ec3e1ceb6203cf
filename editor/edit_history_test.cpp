#include "editor/edit_history.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "editor/edits_test_support.h"
#include "model/whole_bitmap.h"

namespace tovik {
namespace {

using Snapshot = test::TablesSnapshot;

std::unique_ptr<Snapshot> Take(const Workspace& ws) { return test::TakeSnapshot(ws); }

class EditHistoryTest : public ::testing::Test {
 protected:
  EditHistoryTest() : ws(std::make_unique<Workspace>()) {
    // Palette parts are masked to 0..63 and the other tables hold 0..255. Values that later tests
    // write from outside these ranges, such as 100, 300 or -4, therefore differ from whatever the
    // generator gave.
    std::mt19937 rng(3);
    std::uniform_int_distribution<int> value(0, 255);
    for (auto& e : ws->PAL) {
      for (auto& c : e) c = static_cast<int16_t>(value(rng) & 63);
    }
    for (auto& v : ws->CMP) v = static_cast<int16_t>(value(rng));
    for (auto& row : ws->LRows) {
      for (auto& v : row) v = static_cast<int16_t>(value(rng));
    }
    for (auto& row : ws->BM) {
      for (auto& v : row) v = static_cast<int16_t>(value(rng));
    }
    ws->BmSizeX = 64;
    ws->BmSizeY = 64;
    ws->PalFileName = "A.PAL";
    history.Reset(*ws);
  }

  std::unique_ptr<Workspace> ws;
  EditHistory history;
};

TEST_F(EditHistoryTest, AnEditThatChangedNothingIsNoStep) {
  EXPECT_FALSE(history.Record(*ws, "nothing"));
  // Record compares values with its own copy of the tables, so a write that leaves the value as it
  // was does not count as a change.
  ws->CMP[5] = ws->CMP[5];
  EXPECT_FALSE(history.Record(*ws, "the same value"));
  EXPECT_EQ(history.UndoSteps(), 0u);
  EXPECT_EQ(history.Bytes(), 0u);
  EXPECT_FALSE(history.Undo(*ws));
  EXPECT_FALSE(history.Redo(*ws));
}

TEST_F(EditHistoryTest, UndoAndRedoRestoreEveryTableAndTheBitmapSize) {
  const std::unique_ptr<Snapshot> before = Take(*ws);
  ws->PAL[0][2] = 7;
  ws->CMP[kHlBase + 127] = 300;  // the HL row's last entry
  // The last entry of the colour map, and below the last cell of the bitmap, show that the
  // comparison reaches the end of a region.
  ws->CMP[kCmpEntries - 1] = -4;
  ws->LRows[3][255] = 9;
  ws->LRows[kWorkRow][0] = 1;
  ws->BM[kBmRows - 1][kBmColumns - 1] = 77;
  ws->BmSizeX = 320;
  ws->BmSizeY = 182;
  MarkUnsaved(*ws, TableId::Pal);
  MarkUnsaved(*ws, TableId::Cmp);
  MarkUnsaved(*ws, TableId::Bm);
  ASSERT_TRUE(history.Record(*ws, "everything"));
  const std::unique_ptr<Snapshot> after = Take(*ws);

  const std::optional<HistoryMoveResult> undone = history.Undo(*ws);
  ASSERT_TRUE(undone);
  EXPECT_EQ(undone->label, "everything");
  // L0 is reported although only row 3 and the work row were written, because the L rows are one
  // region and are announced together. Hl comes with any change to the colour map.
  for (TableId t :
       {TableId::Pal, TableId::Cmp, TableId::Hl, TableId::L0, TableId::L3, TableId::Bm}) {
    EXPECT_TRUE(undone->changed.Has(t)) << static_cast<int>(t);
  }
  EXPECT_TRUE(*Take(*ws) == *before);
  ASSERT_TRUE(history.Redo(*ws));
  EXPECT_TRUE(*Take(*ws) == *after);
}

TEST_F(EditHistoryTest, AStepHoldsWhatChangedNotACopyOfTheTables) {
  // Adding one makes sure the entry differs from its random start. The step then holds one run and
  // one value, the baseline for the sizes below.
  ws->CMP[100] = static_cast<int16_t>(ws->CMP[100] + 1);
  ASSERT_TRUE(history.Record(*ws, "paint"));
  const size_t one_entry = history.LastStepBytes();
  // A few hundred bytes, most of them the step's own record.
  EXPECT_LT(one_entry, 320u);

  // Entries a few apart share one run; far apart, each has its own.
  ws->CMP[200] = static_cast<int16_t>(ws->CMP[200] + 1);
  // Entry 203 is two past the end of the run that 200 opened, less than the merge gap of four. The
  // result is one run of four entries, whose values take 6 bytes more than a single one.
  ws->CMP[203] = static_cast<int16_t>(ws->CMP[203] + 1);
  ASSERT_TRUE(history.Record(*ws, "two near"));
  EXPECT_LT(history.LastStepBytes(), one_entry + 16);

  for (auto& row : ws->BM) {
    // Every cell differs, so the bitmap becomes a single run and the step costs the cells plus a
    // small record. The whole array counts, not just the 64 x 64 in use.
    for (auto& v : row) v = static_cast<int16_t>(v + 1);
  }
  ASSERT_TRUE(history.Record(*ws, "the whole bitmap"));
  const size_t cells = sizeof(BitmapCells);
  EXPECT_GE(history.LastStepBytes(), cells);
  EXPECT_LT(history.LastStepBytes(), cells + 512);
}

TEST_F(EditHistoryTest, ManyRandomStepsUndoToEachEarlierStateAndRedoBack) {
  std::mt19937 rng(11);
  std::vector<std::unique_ptr<Snapshot>> states;
  states.push_back(Take(*ws));
  std::uniform_int_distribution<int> region(0, 4);
  std::uniform_int_distribution<int> count(1, 300);
  std::uniform_int_distribution<int> value(-300, 300);
  for (int step = 0; step < 60; ++step) {
    const int r = region(rng);
    const int n = count(rng);
    for (int k = 0; k < n; ++k) {
      switch (r) {
        case 0:
          ws->PAL[rng() % kPalEntries][rng() % 3] = static_cast<int16_t>(value(rng));
          break;
        case 1:
          ws->CMP[rng() % kCmpEntries] = static_cast<int16_t>(value(rng));
          break;
        case 2:
          ws->LRows[rng() % kLRowCount][rng() % 256] = static_cast<int16_t>(value(rng));
          break;
        case 3:
          ws->BM[rng() % kBmRows][rng() % kBmColumns] = static_cast<int16_t>(value(rng));
          break;
        default:
          ws->BmSizeX = static_cast<int32_t>(rng() % 400);
          ws->BmSizeY = static_cast<int32_t>(rng() % 200);
          break;
      }
    }
    // A snapshot is kept only when a step was made, so states[i] is what the tables held after
    // step i and states[0] is the start. Pushing one for an edit without effect would shift the
    // comparisons below.
    if (history.Record(*ws, "step")) states.push_back(Take(*ws));
  }
  ASSERT_EQ(history.UndoSteps(), states.size() - 1);
  for (size_t i = states.size() - 1; i > 0; --i) {
    ASSERT_TRUE(history.Undo(*ws));
    ASSERT_TRUE(*Take(*ws) == *states[i - 1]) << "after undoing step " << i;
  }
  EXPECT_FALSE(history.Undo(*ws));
  for (size_t i = 1; i < states.size(); ++i) {
    ASSERT_TRUE(history.Redo(*ws));
    ASSERT_TRUE(*Take(*ws) == *states[i]) << "after redoing step " << i;
  }
  EXPECT_FALSE(history.Redo(*ws));
}

TEST_F(EditHistoryTest, ANewStepAfterUndosDropsTheStepsUndone) {
  ws->PAL[1][0] = 100;
  ASSERT_TRUE(history.Record(*ws, "one"));
  ws->PAL[2][0] = 100;
  ASSERT_TRUE(history.Record(*ws, "two"));
  // Bytes covers both steps here, so taking off the newest leaves the size of the first. After
  // \"three\" the total must be that size plus the new step's, which shows that the dropped redo
  // step was subtracted.
  const size_t bytes_of_one = history.Bytes() - history.LastStepBytes();
  history.Undo(*ws);
  EXPECT_EQ(history.RedoSteps(), 1u);
  ws->PAL[3][0] = 100;
  ASSERT_TRUE(history.Record(*ws, "three"));
  EXPECT_EQ(history.RedoSteps(), 0u);
  EXPECT_EQ(history.Bytes(), bytes_of_one + history.LastStepBytes());
  EXPECT_FALSE(history.Redo(*ws));
  EXPECT_EQ(history.Undo(*ws)->label, "three");
  EXPECT_EQ(history.Undo(*ws)->label, "one");
}

TEST_F(EditHistoryTest, PastItsLimitTheHistoryDropsTheOldestSteps) {
  // Each step changes a whole colour-map level.
  std::vector<std::unique_ptr<Snapshot>> states;
  states.push_back(Take(*ws));
  for (int step = 0; step < 10; ++step) {
    for (int c = 0; c < kColours; ++c) ws->CMP[step * kColours + c] = static_cast<int16_t>(step);
    ASSERT_TRUE(history.Record(*ws, "level " + std::to_string(step)));
    states.push_back(Take(*ws));
    // The limit can only be set once a step of this shape has been measured; it is three times the
    // size of the first.
    if (step == 0) history.SetLimit(3 * history.LastStepBytes());
  }
  EXPECT_EQ(history.UndoSteps(), 3u);
  EXPECT_LE(history.Bytes(), 3 * history.LastStepBytes());
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(history.Undo(*ws));
  EXPECT_FALSE(history.Undo(*ws));
  // Of ten steps the last three remain, so undoing them leads back to the state after seven steps
  // and no further.
  EXPECT_TRUE(*Take(*ws) == *states[7]);
}

TEST_F(EditHistoryTest, TheNewestStepStaysWhateverItHolds) {
  // One byte is less than any step takes, so recording \"two\" drops \"one\"; the trimming stops
  // when a single step is left.
  history.SetLimit(1);
  ws->PAL[0][0] = 1;
  history.Record(*ws, "one");
  ws->PAL[0][0] = 2;
  history.Record(*ws, "two");
  EXPECT_EQ(history.UndoSteps(), 1u);
  EXPECT_EQ(history.Undo(*ws)->label, "two");
}

// The file layer reports a table that now matches its file; every change
// is a new state.
TEST_F(EditHistoryTest, TheUnsavedFlagsFollowTheStateLastReadOrWritten) {
  ws->CMP[0] = 1;
  MarkUnsaved(*ws, TableId::Cmp);
  history.Record(*ws, "paint");
  EXPECT_TRUE(ws->ColourMapUnsaved);
  history.Undo(*ws);
  EXPECT_FALSE(ws->ColourMapUnsaved) << "back to the state the file holds";
  history.Redo(*ws);
  EXPECT_TRUE(ws->ColourMapUnsaved);

  // A save: no table changes and no step, but the state is now the file's.
  const FileMatch saved[] = {{FileKind::ColourMap, "A.CMP"}};
  EXPECT_FALSE(history.Record(*ws, "save", saved));
  EXPECT_FALSE(ws->ColourMapUnsaved);
  history.Undo(*ws);
  EXPECT_TRUE(ws->ColourMapUnsaved) << "the file holds the painted state";
  history.Redo(*ws);
  EXPECT_FALSE(ws->ColourMapUnsaved);

  // A change back to the same values is a new state all the same.
  ws->CMP[0] = 2;
  MarkUnsaved(*ws, TableId::Cmp);
  history.Record(*ws, "paint 2");
  ws->CMP[0] = 1;
  MarkUnsaved(*ws, TableId::Cmp);
  history.Record(*ws, "paint 1");
  EXPECT_TRUE(ws->ColourMapUnsaved);
  EXPECT_FALSE(ws->PaletteUnsaved);
  EXPECT_FALSE(ws->BitmapUnsaved);
}

// Nothing but the file layer's report makes a table saved: a change that
// no statement marked is unsaved, and a mark cleared by hand is set again.
TEST_F(EditHistoryTest, AChangeThatNobodyMarkedIsUnsaved) {
  ws->BM[3][4] = static_cast<int16_t>(ws->BM[3][4] ^ 1);
  ASSERT_TRUE(history.Record(*ws, "a statement that forgot its mark"));
  EXPECT_TRUE(ws->BitmapUnsaved);
  ws->BitmapUnsaved = false;
  EXPECT_FALSE(history.Record(*ws, "nothing"));
  EXPECT_TRUE(ws->BitmapUnsaved) << "a clear mark is no save";
  EXPECT_FALSE(ws->PaletteUnsaved || ws->ColourMapUnsaved);
}

TEST_F(EditHistoryTest, AReadInAStepComesBackWithItsFileName) {
  ws->PAL[0][0] = 1;
  MarkUnsaved(*ws, TableId::Pal);
  history.Record(*ws, "paint");
  const std::unique_ptr<Snapshot> painted = Take(*ws);
  // LOAD PAL,B.PAL: the palette read from its file, the name changed.
  ws->PAL[5] = {9, 9, 9};
  ws->PalFileName = "B.PAL";
  const FileMatch read[] = {{FileKind::Palette, "B.PAL"}};
  history.Record(*ws, "LOAD PAL,B.PAL", read);
  EXPECT_FALSE(ws->PaletteUnsaved);
  history.Undo(*ws);
  EXPECT_TRUE(*Take(*ws) == *painted);
  EXPECT_EQ(ws->PalFileName, "A.PAL");
  EXPECT_TRUE(ws->PaletteUnsaved);
  history.Redo(*ws);
  EXPECT_EQ(ws->PalFileName, "B.PAL");
  EXPECT_FALSE(ws->PaletteUnsaved);
}

// LOAD PAL,X.CMP: "Not a Pal-File!", and the name is X.CMP all the same.
TEST_F(EditHistoryTest, ANameChangedAloneIsAStep) {
  ws->PalFileName = "X.CMP";
  ASSERT_TRUE(history.Record(*ws, "LOAD PAL,X.CMP"));
  const std::optional<HistoryMoveResult> undone = history.Undo(*ws);
  ASSERT_TRUE(undone);
  // No table is reported, so a caller has nothing to upload or redraw; only the name moves.
  EXPECT_TRUE(undone->changed.Empty());
  EXPECT_EQ(ws->PalFileName, "A.PAL");
  history.Redo(*ws);
  EXPECT_EQ(ws->PalFileName, "X.CMP");
}

TEST_F(EditHistoryTest, ATableMarkedUnsavedAtTheStartStaysMarkedUntilSaved) {
  // The flag must be set before Reset, which then gives the file the number 0. States are numbered
  // from 1, so no undo can match it, not even one back to the start.
  ws->BitmapUnsaved = true;
  history.Reset(*ws);
  ws->BM[0][0] = static_cast<int16_t>(ws->BM[0][0] + 1);
  history.Record(*ws, "paint");
  history.Undo(*ws);
  EXPECT_TRUE(ws->BitmapUnsaved);
}

// A picture of width x height pixels in file order, each pixel a mix of its
// place and `seed`.
std::vector<uint8_t> Picture(int32_t width, int32_t height, int seed) {
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
  for (size_t i = 0; i < pixels.size(); ++i) {
    pixels[i] = static_cast<uint8_t>((i * 31 + i / 7 + static_cast<size_t>(seed) * 11) % 251);
  }
  return pixels;
}

struct PictureSize {
  int32_t width, height;
};

// A bitmap replaced by another, as LOAD or IMPORT replaces it: the picture
// beside the table comes back with an undo and goes again with a redo,
// whatever either side is (none is a bitmap the table holds whole).
struct Replacement {
  const char* name;
  PictureSize from, to;
};

const Replacement kReplacements[] = {
    {"LargeBySameSize", {400, 256}, {400, 256}},
    {"LargeByOtherSize", {400, 256}, {1000, 300}},
    {"WideByTall", {2000, 1}, {2, 1000}},
    {"SmallByLarge", {64, 40}, {400, 256}},
    {"LargeBySmall", {400, 256}, {64, 40}},
    {"TableSizeByOneColumnMore", {320, 182}, {321, 182}},
};

class PictureReplacement : public EditHistoryTest,
                           public ::testing::WithParamInterface<Replacement> {};

TEST_P(PictureReplacement, UndoAndRedoBringBackEachSidesWholePicture) {
  const Replacement& c = GetParam();
  PutWholeBitmap(*ws, c.from.width, c.from.height, Picture(c.from.width, c.from.height, 1));
  ws->BmFileName = "A.BM";
  ws->BitmapUnsaved = false;
  history.Reset(*ws);
  const std::unique_ptr<Snapshot> before = Take(*ws);

  PutWholeBitmap(*ws, c.to.width, c.to.height, Picture(c.to.width, c.to.height, 2));
  ws->BmFileName = "B.BM";
  const FileMatch read[] = {{FileKind::Bitmap, "B.BM"}};
  ASSERT_TRUE(history.Record(*ws, "LOAD BM,B.BM", read));
  const std::unique_ptr<Snapshot> after = Take(*ws);
  ASSERT_FALSE(*before == *after);

  // Twice over, so that the pictures an undo and a redo rebuild are the
  // ones the next move starts from.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    const std::optional<HistoryMoveResult> undone = history.Undo(*ws);
    ASSERT_TRUE(undone);
    EXPECT_TRUE(undone->changed.Has(TableId::Bm));
    EXPECT_TRUE(*Take(*ws) == *before);
    EXPECT_EQ(BitmapWidth(*ws), c.from.width);
    EXPECT_EQ(BitmapHeight(*ws), c.from.height);
    ASSERT_TRUE(history.Redo(*ws));
    EXPECT_TRUE(*Take(*ws) == *after);
    EXPECT_EQ(BitmapWidth(*ws), c.to.width);
  }

  // The shadow follows the moves: an edit after an undo is a step of its
  // own and undoes to the picture the undo gave.
  history.Undo(*ws);
  ws->BM[0][0] = static_cast<int16_t>(ws->BM[0][0] ^ 1);
  ASSERT_TRUE(history.Record(*ws, "paint"));
  history.Undo(*ws);
  EXPECT_TRUE(*Take(*ws) == *before);
  EXPECT_EQ(history.RedoSteps(), 1u) << "the replacement cannot be redone";
}

INSTANTIATE_TEST_SUITE_P(Pictures, PictureReplacement, ::testing::ValuesIn(kReplacements),
                         [](const ::testing::TestParamInfo<Replacement>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(EditHistoryTest, AnEditOfACellOnALargePictureHoldsOnlyThatCell) {
  PutWholeBitmap(*ws, 4096, 4096, Picture(4096, 4096, 1));
  history.Reset(*ws);
  const WholeBitmap* picture = ws->BmWhole.get();
  const std::vector<uint8_t> pixels = picture->pixels;
  ws->BM[0][0] = static_cast<int16_t>(ws->BM[0][0] + 1);
  ASSERT_TRUE(history.Record(*ws, "INC BM[0][0],1"));
  EXPECT_LT(history.LastStepBytes(), 1000u);
  ASSERT_TRUE(history.Undo(*ws));
  ASSERT_TRUE(history.Redo(*ws));
  EXPECT_EQ(ws->BmWhole.get(), picture) << "a cell's step never touches the picture";
  EXPECT_TRUE(ws->BmWhole->pixels == pixels);
}

TEST_F(EditHistoryTest, APictureOfTheSamePixelsIsNoChange) {
  PutWholeBitmap(*ws, 400, 256, Picture(400, 256, 1));
  history.Reset(*ws);
  PutWholeBitmap(*ws, 400, 256, Picture(400, 256, 1));
  EXPECT_FALSE(history.Record(*ws, "LOAD BM,A.BM again"));
  EXPECT_FALSE(ws->BitmapUnsaved);
}

// A same-size picture keeps the changed runs; one changed throughout keeps
// the old picture itself, never more than it.
TEST_F(EditHistoryTest, AStepHoldsThePicturesChangedRunsOrAtMostTheOldPicture) {
  constexpr int32_t kWidth = 1000, kHeight = 1000;
  PutWholeBitmap(*ws, kWidth, kHeight, Picture(kWidth, kHeight, 1));
  history.Reset(*ws);
  const std::unique_ptr<Snapshot> start = Take(*ws);

  std::vector<uint8_t> pixels = ws->BmWhole->pixels;
  for (size_t i = 500000; i < 500100; ++i) pixels[i] ^= 1;  // outside the table
  PutWholeBitmap(*ws, kWidth, kHeight, pixels);
  ASSERT_TRUE(history.Record(*ws, "REMAP BM"));
  EXPECT_GE(history.LastStepBytes(), 100u);
  EXPECT_LT(history.LastStepBytes(), 1000u);
  const std::unique_ptr<Snapshot> remapped = Take(*ws);

  for (uint8_t& p : pixels) p = static_cast<uint8_t>(p + 1);
  PutWholeBitmap(*ws, kWidth, kHeight, pixels);
  ASSERT_TRUE(history.Record(*ws, "IMPORT BM"));
  EXPECT_GE(history.LastStepBytes(), size_t{kWidth} * kHeight);
  EXPECT_LT(history.LastStepBytes(), size_t{kWidth} * kHeight + 300000);

  history.Undo(*ws);
  EXPECT_TRUE(*Take(*ws) == *remapped);
  history.Undo(*ws);
  EXPECT_TRUE(*Take(*ws) == *start);
}

TEST_F(EditHistoryTest, PastItsLimitTheHistoryDropsStepsByTheirPictures) {
  // Each step a picture of another size, so each keeps the one before.
  std::vector<std::unique_ptr<Snapshot>> states;
  PutWholeBitmap(*ws, 1000, 1000, Picture(1000, 1000, 0));
  history.Reset(*ws);
  states.push_back(Take(*ws));
  history.SetLimit(size_t{3500000});
  for (int step = 1; step <= 6; ++step) {
    PutWholeBitmap(*ws, 1000, 1000 + step, Picture(1000, 1000 + step, step));
    ASSERT_TRUE(history.Record(*ws, "IMPORT " + std::to_string(step)));
    states.push_back(Take(*ws));
  }
  EXPECT_EQ(history.UndoSteps(), 3u);
  EXPECT_LE(history.Bytes(), size_t{3500000});
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(history.Undo(*ws));
  EXPECT_FALSE(history.Undo(*ws));
  EXPECT_TRUE(*Take(*ws) == *states[3]);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(history.Redo(*ws));
  EXPECT_TRUE(*Take(*ws) == *states[6]);
}

// Pixels outside the table are part of the bitmap's state: changing them
// alone makes it unsaved, and undoing back to the saved picture clears it.
TEST_F(EditHistoryTest, APictureChangeMarksTheBitmapUnsavedUntilUndoneOrSaved) {
  PutWholeBitmap(*ws, 400, 256, Picture(400, 256, 1));
  ws->BitmapUnsaved = false;
  history.Reset(*ws);
  std::vector<uint8_t> pixels = ws->BmWhole->pixels;
  pixels.back() ^= 1;  // the top right pixel, outside the table
  PutWholeBitmap(*ws, 400, 256, pixels);
  ASSERT_TRUE(history.Record(*ws, "REMAP BM"));
  EXPECT_TRUE(ws->BitmapUnsaved);
  history.Undo(*ws);
  EXPECT_FALSE(ws->BitmapUnsaved);
  history.Redo(*ws);
  EXPECT_TRUE(ws->BitmapUnsaved);

  const FileMatch saved[] = {{FileKind::Bitmap, "A.BM"}};
  EXPECT_FALSE(history.Record(*ws, "SAVE BM,A.BM", saved));
  EXPECT_FALSE(ws->BitmapUnsaved);
  history.Undo(*ws);
  EXPECT_TRUE(ws->BitmapUnsaved) << "the file holds the remapped picture";
  EXPECT_FALSE(ws->PaletteUnsaved || ws->ColourMapUnsaved);
}

// The fuzz targets keep an editor's whole state and put it back: a copy of
// the history moves through its own pictures, the original's unchanged.
TEST_F(EditHistoryTest, ACopyOfTheHistoryUndoesItsPicturesOnItsOwn) {
  PutWholeBitmap(*ws, 400, 256, Picture(400, 256, 1));
  history.Reset(*ws);
  const std::unique_ptr<Snapshot> before = Take(*ws);
  std::vector<uint8_t> pixels = ws->BmWhole->pixels;
  pixels[5000] ^= 1;
  PutWholeBitmap(*ws, 400, 256, pixels);
  ASSERT_TRUE(history.Record(*ws, "REMAP BM"));
  const std::unique_ptr<Snapshot> after = Take(*ws);

  auto copy_ws = std::make_unique<Workspace>(*ws);
  EditHistory copy(history);
  ASSERT_TRUE(copy.Undo(*copy_ws));
  EXPECT_TRUE(*Take(*copy_ws) == *before);
  EXPECT_TRUE(*Take(*ws) == *after) << "the copy's undo changed the original";
  ASSERT_TRUE(history.Undo(*ws));
  EXPECT_TRUE(*Take(*ws) == *before);
  ASSERT_TRUE(copy.Redo(*copy_ws));
  EXPECT_TRUE(*Take(*copy_ws) == *after);
}

// Uses a workspace of its own because the fixture has already started its history. Record falls
// back to Reset here, so the 5 belongs to the start and the undo has nothing to take back.
TEST(EditHistoryStart, AHistoryNotStartedTakesTheFirstEditAsItsStart) {
  auto ws = std::make_unique<Workspace>();
  EditHistory history;
  EXPECT_FALSE(history.Started());
  ws->PAL[0][0] = 5;
  EXPECT_FALSE(history.Record(*ws, "before the start"));
  EXPECT_TRUE(history.Started());
  EXPECT_FALSE(history.Undo(*ws));
  EXPECT_EQ(ws->PAL[0][0], 5);
}

}  // namespace
}  // namespace tovik
