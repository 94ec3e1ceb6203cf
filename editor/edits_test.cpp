// Undo and redo as a user meets them: keys and the pointer on the headless
// editor, started on three files as the program starts.
#include "editor/edits.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "editor/dispatch.h"
#include "editor/edits_test_support.h"
#include "editor/layout.h"
#include "editor/screens/screens_test_support.h"
#include "editor/startup.h"
#include "formats/bm.h"
#include "formats/cmp.h"
#include "formats/pal.h"
#include "model/whole_bitmap.h"
#include "tests/png_samples.h"

namespace tovik {
namespace {

using Snapshot = test::TablesSnapshot;

// The tests keep snapshots and compare them with ==, so a restored state is checked as a whole and
// not value by value.
std::unique_ptr<Snapshot> Take(const Workspace& ws) { return test::TakeSnapshot(ws); }

// Counts whole screen pixels, unlike PointerReading, whose x counts half pixels. The same values
// serve to push pointer events and to read the display back.
struct Pixel {
  int x, y;
};

// Picture pixels of the tables.
Pixel MainCmp(int level, int col) { return {kMainTableX + col, CmpLevelY(level)}; }
// An entry is kHlEntryWidth pixels wide, so the column has to be scaled. In the other helpers one
// table column is one pixel.
Pixel MainHl(int entry) { return {kMainTableX + kHlEntryWidth * entry, kHlY0 + 2}; }
Pixel MainL(int row, int col) { return {kMainTableX + col, LRowY0(row) + 2}; }
Pixel MainStrip(int entry) { return {kMainTableX + entry, kPalStripY0 + 2}; }
Pixel GridCmp(int level, int col) { return {kGridX + col, GridLevelY0(level) + 1}; }

// The three files of the start, and two more to LOAD.
constexpr int kBmWidth = 64, kBmHeight = 40;

// Google Test builds a new fixture for each test, so every test, and every sequence below, starts
// from freshly written files and an editor that has just started.
class EditsTest : public ::testing::Test, public ScreenSession {
 protected:
  // The files have to be written before StartUp runs, because it reads the names taken from the
  // command text. Running until idle finishes the start, so the history already has its starting
  // point when a test body begins.
  EditsTest() {
    Palette pal{};
    for (int i = 0; i < kPalEntries; ++i) {
      // No two entries are alike: red repeats only after 64 entries and green changes every 4.
      // Entry 5 is (5, 1, 20), which the palette upload test relies on.
      pal[i] = {static_cast<int16_t>(i % 64), static_cast<int16_t>(i / 4), 20};
    }
    WriteFile("A.PAL", *EncodePal(pal).value);
    // Blue is 3 here and 20 throughout A.PAL, so loading OTHER.PAL changes every entry and is sure
    // to make a step.
    for (auto& e : pal) e = {1, 2, 3};
    WriteFile("OTHER.PAL", *EncodePal(pal).value);
    ColourMap cmp{};
    // Seven has no common factor with 256, so each row of 256 entries holds every colour once and
    // neighbours differ. Level 31, column 10 gives (31 * 256 + 10) * 7 % 256 = 70.
    for (int i = 0; i < kCmpFileEntries; ++i) cmp[i] = static_cast<int16_t>((i * 7) % 256);
    WriteFile("B.CMP", *EncodeCmp(cmp).value);
    auto cells = std::make_unique<BitmapCells>();
    for (int r = 0; r < kBmHeight; ++r) {
      // Cell [0][0] is 0, and the largest value is 39 + 3 * 63 = 228, so nothing wraps.
      for (int k = 0; k < kBmWidth; ++k) (*cells)[r][k] = static_cast<int16_t>((r + 3 * k) % 256);
    }
    WriteFile("C.BM", *EncodeBm(*cells, kBmWidth, kBmHeight).value);
    WriteFile("NOTBM.BM", std::string(100, 'x'));

    InitialiseWorkspace(ws, 1);
    const TakenNames names = TakeFileNames(ws, "A.PAL B.CMP C.BM");
    RunUntilIdle(s, StartUp(s, names));
  }

  // Pushing a key or a pointer event only queues it. The editor handles the queue here, so a test
  // must call this before it looks at tables, title or screen.
  void Run() { RunUntilIdle(s, Next::Idle); }
  void Press(const std::string& key) {
    backend.PushKey(key);
    Run();
  }
  // A statement typed on an emptied line, then Enter.
  void Type(const std::string& statement) {
    backend.PushExtended(keys::kCtrlHome);
    backend.PushText(statement);
    backend.PushKey(keys::Char(keys::kEnter));
    Run();
  }
  // The left button pressed at the first pixel, held over the others and
  // released at the last.
  void Stroke(const std::vector<Pixel>& pixels) {
    // The readings are queued together and handled in one run. The release repeats the last pixel
    // without the button, which paints nothing more and lets FollowStroke close the stroke as one
    // step.
    for (const Pixel& p : pixels) backend.PushPixelPointer(p.x, p.y, 1);
    backend.PushPixelPointer(pixels.back().x, pixels.back().y, 0);
    Run();
  }
  // Button value 2 lacks the left button's bit, so a pick never continues a stroke. The sequences
  // pick an entry first so that the strokes after it paint a colour that differs from what the
  // cells hold.
  void Pick(Pixel p) {
    backend.PushPixelPointer(p.x, p.y, 2);
    backend.PushPixelPointer(p.x, p.y, 0);
    Run();
  }
  // Rows 24 and 25, where the main screen and the grid show the feedback.
  std::string BottomRows() {
    return d().TextRowString(Display::kRows - 1) + d().TextRowString(Display::kRows);
  }
};

// Ctrl+Z and Ctrl+Y are plain characters while Ctrl+Shift+Z is an extended key, so the two redo
// constants go through different comparisons in HistoryMoveOf.
const std::string kUndo = keys::Char(keys::kCtrlZ);
const std::string kRedoY = keys::Char(keys::kCtrlY);
const std::string kRedoShiftZ = keys::Extended(keys::kCtrlShiftZ);

// One thing the user does. `label` names the step it makes, or is null when
// it must make none.
struct Action {
  // Hold presses the left button over the pixels and keeps it down; the
  // stroke's step is checked at Release.
  enum Kind { Statement, Stroke, Hold, Release, Pick, Key, Undo, Redo } kind;
  std::string text;  // the statement, or the key
  // A pick and a release use only the first pixel.
  std::vector<Pixel> pixels;
  const char* label = nullptr;
};

// The label "statement" only says that a step is expected. The test takes the step's real name
// from the statement's text, which therefore must have no blanks at its ends.
Action Stmt(const std::string& text, bool step = true) {
  return {Action::Statement, text, {}, step ? "statement" : nullptr};
}
Action StrokeOver(std::vector<Pixel> pixels) { return {Action::Stroke, "", pixels, kPaintLabel}; }
// The label is null because nothing is recorded while the button is down. The step belongs to the
// ReleaseAt that must follow.
Action HoldOver(std::vector<Pixel> pixels) { return {Action::Hold, "", pixels, nullptr}; }
Action ReleaseAt(Pixel p) { return {Action::Release, "", {p}, kPaintLabel}; }
Action PickAt(Pixel p) { return {Action::Pick, "", {p}, nullptr}; }
Action KeyStep(const std::string& key, const char* label) { return {Action::Key, key, {}, label}; }
Action Undo() { return {Action::Undo, kUndo, {}, nullptr}; }
Action Redo(const std::string& key = kRedoY) { return {Action::Redo, key, {}, nullptr}; }

struct Sequence {
  // Becomes part of a Google Test name, so it may hold only letters, digits and underscores and
  // must be unique in the table.
  const char* id;  // the test's name
  const char* name;
  std::vector<Action> actions;
};

// Jumps from the colour map to other tables with the button held. The walk between two readings
// stops at the edge of the table it starts on, but the stroke stays open, so one undo must take
// back the paint in all of them.
const std::vector<Pixel> kStrokeAcrossTables = {MainCmp(20, 40), MainCmp(19, 40), MainCmp(19, 41),
                                                MainHl(20),      MainL(0, 41),    MainL(0, 42)};

// The table lists only actions and which of them make a step; the expected tables and feedback are
// worked out by the test. It has to stand below kUndo and kRedoY, since objects like these are
// initialised in the order of their definitions in a file.
const Sequence kSequences[] = {
    {"Statement",
     "a statement",
     {Stmt("PAL[0-63][0-2]=0-63"), Undo(), Redo(), Undo(), Redo(kRedoShiftZ)}},
    {"StrokeAcrossTables",
     "a stroke across tables, after a pick that is no step",
     {PickAt(MainStrip(200)), StrokeOver(kStrokeAcrossTables), Undo(), Redo()}},
    {"StrokeOnThePaletteStrip",
     "a stroke on the palette strip",
     {PickAt(MainStrip(3)), StrokeOver({MainStrip(10), MainStrip(11), MainStrip(12)}), Undo(),
      Redo()}},
    {"StrokesInTheGridAndThePreview",
     "strokes in the grid and the preview, undone there and redone on the main screen",
     {PickAt(MainStrip(9)), KeyStep(keys::Extended(keys::kF2), nullptr),
      StrokeOver({GridCmp(31, 0), GridCmp(30, 0), GridCmp(30, 1)}),
      KeyStep(keys::Extended(keys::kF3), nullptr),
      StrokeOver({{0, kPreviewBitmapY}, {1, kPreviewBitmapY}, {1, kPreviewBitmapY + 1}}), Undo(),
      Undo(), KeyStep(keys::Extended(keys::kF4), nullptr), Redo(), Redo()}},
    {"OneStrokeOverTwoScreens",
     "one stroke over two screens",
     {PickAt(MainStrip(77)), HoldOver({MainCmp(31, 3), MainCmp(31, 4), {kMainTableX, 190}}),
      KeyStep(keys::Extended(keys::kF2), nullptr), HoldOver({GridCmp(0, 200), GridCmp(1, 200)}),
      ReleaseAt(GridCmp(1, 200)), Undo(), KeyStep(keys::Extended(keys::kF4), nullptr), Redo()}},
    {"Load", "LOAD", {Stmt("LOAD PAL,OTHER.PAL"), Undo(), Redo(), Undo()}},
    // "Not a Pal-File!", and the palette's name is B.CMP all the same.
    {"LoadThatRefusesItsFile",
     "a LOAD that refuses its file",
     {Stmt("LOAD PAL,B.CMP"), Undo(), Redo()}},
    {"ReloadAfterAPaint",
     "a reload after a paint",
     {KeyStep(keys::Extended(keys::kF10), nullptr), PickAt(MainStrip(1)),
      StrokeOver({MainCmp(0, 0)}), KeyStep(keys::Extended(keys::kF10), "reload colour map"), Undo(),
      Undo(), Redo(), Redo()}},
    {"ReloadOfTheBitmapFromThePreview",
     "a reload of the bitmap from the preview",
     {Stmt("BM[0-39][0-63]=5"), KeyStep(keys::Extended(keys::kF3), nullptr),
      KeyStep(keys::Extended(keys::kF11), "reload bitmap"), Undo(), Undo()}},
    // LOAD BM clears the picture before it finds that the file is none.
    {"StatementThatFailsMidway",
     "a statement that fails midway",
     {Stmt("LOAD BM,NOTBM.BM"), Undo(), Redo()}},
    {"StatementsThatChangeNothing",
     "statements that change nothing",
     // The random rows never hold colour 0.
     {Stmt("RC L0[0-255],0,5", false), Stmt("PAL[0]=", false), Stmt("PAL[0][0]=PAL[0][0]", false),
      Stmt("SAVE CMP,COPY.CMP", false), KeyStep(keys::Extended(keys::kF9), nullptr), Undo()}},
    // Each reorders the palette and renumbers the map, the bitmap and the
    // L rows: one step that an undo takes back whole.
    {"PaletteReorderings",
     "MOVE, SWAP and ORDER",
     {Stmt("MOVE PAL[0-9],100"), Stmt("SWAP PAL[0-15],PAL[240-255]"), Stmt("ORDER PAL[0-255],HUE"),
      Undo(), Undo(), Redo(), Undo(), Undo(), Redo(), Redo(), Redo(),
      Stmt("MOVE PAL[3],3", false)}},
    {"ColourStatements",
     "RAMP and FADE with kept entries, a step each",
     {Stmt("RAMP PAL[0-255],OKLCH"), Stmt("RAMP PAL[9-0]"), Stmt("RAMP PAL[7-8]", false),
      Stmt("FADE CMP[0][0-9],0,0,0,KEEP[9]"), Undo(), Undo(), Redo(), Undo(), Undo(), Redo(),
      Redo(), Redo()}},
    {"UndoPastTheStart",
     "undo past the start",
     {Stmt("CMP[0][0-255]=7"), Undo(), Undo(), Undo(), Redo(), Redo(), Redo(kRedoShiftZ)}},
    {"RedoAfterANewEdit",
     "redo after a new edit",
     {Stmt("CMP[0][0-255]=7"), Stmt("CMP[1][0-255]=8"), Undo(), Stmt("L1[0-255]=9"), Redo(), Undo(),
      Undo(), Undo(), Redo(), Redo(), Redo()}},
};

class EditSequence : public EditsTest, public ::testing::WithParamInterface<Sequence> {};

// Keeps its own simple model of the history, a list of snapshots and an index into it, and
// compares the editor with it after every action outside a held stroke.
TEST_P(EditSequence, UndoRestoresTheTablesAsTheyWereBeforeEachStep) {
  // states[0] is the start; states[i] the tables after step i.
  std::vector<std::unique_ptr<Snapshot>> states;
  // labels[i] names the step that leads from states[i - 1] to states[i]. The start has no such
  // step, so an empty entry keeps the two lists in line.
  std::vector<std::string> labels = {""};
  states.push_back(Take(ws));
  // The index of the state that the tables should be in now. An undo lowers it, and a redo or a
  // new step raises it.
  size_t at = 0;
  int number = 0;
  bool holding = false;
  SCOPED_TRACE(GetParam().name);
  for (const Action& a : GetParam().actions) {
    SCOPED_TRACE("action " + std::to_string(++number) + ": " + a.text);
    // Copied before the action because typing a statement may change both. They are compared only
    // after an undo or a redo, which must leave them alone.
    const std::string line = ws.CommandLine;
    const auto history = ws.CommandHistory;
    switch (a.kind) {
      case Action::Statement:
        Type(a.text);
        break;
      case Action::Stroke:
        Stroke(a.pixels);
        break;
      case Action::Hold:
        // No release is queued, so the stroke stays open after the run and the next action, such
        // as F2 to the grid, happens with the button still down.
        for (const Pixel& p : a.pixels) backend.PushPixelPointer(p.x, p.y, 1);
        Run();
        break;
      case Action::Release:
        backend.PushPixelPointer(a.pixels.front().x, a.pixels.front().y, 0);
        Run();
        break;
      case Action::Pick:
        Pick(a.pixels.front());
        break;
      case Action::Key:
      case Action::Undo:
      case Action::Redo:
        Press(a.text);
        break;
    }
    std::unique_ptr<Snapshot> now = Take(ws);
    if (a.kind == Action::Hold) holding = true;
    // Cleared before the check below, so the release itself is compared and its step recorded,
    // while a key pressed during the hold is skipped.
    if (a.kind == Action::Release) holding = false;
    if (holding) continue;  // the stroke goes on
    if (a.kind == Action::Undo || a.kind == Action::Redo) {
      const bool undo = a.kind == Action::Undo;
      std::string feedback;
      if (undo && at == 0) {
        feedback = "Nothing to undo";
      } else if (!undo && at + 1 == states.size()) {
        feedback = "Nothing to redo";
      } else {
        at = undo ? at - 1 : at + 1;
        // An undo names the step just left and a redo the step just entered. Going from state 2 to
        // 1 and back from 1 to 2 both use labels[2], which is why the undo adds one to the lowered
        // index.
        feedback = (undo ? "Undone: " : "Redone: ") + labels[undo ? at + 1 : at];
      }
      // Also checked when there was nothing to undo or redo: the index has not moved, so the
      // tables must be unchanged.
      EXPECT_TRUE(*now == *states[at]) << "the tables are not those after step " << at;
      EXPECT_TRUE(ScreenHolds(feedback)) << "no '" << feedback << "' on the screen";
      EXPECT_EQ(ws.CommandLine, line) << "the command line changed";
      EXPECT_EQ(ws.CommandHistory, history) << "the history of lines changed";
      continue;
    }
    if (a.label == nullptr) {
      EXPECT_TRUE(*now == *states[at]) << "an action that is no step changed the tables";
      continue;
    }
    EXPECT_FALSE(*now == *states[at]) << "the step changed nothing";
    // A new step drops the states that a redo could have reached. With states 0, 1, 2 and the
    // index at 1 after an undo, the list shrinks to 0, 1 and the new state becomes 2, so a redo
    // right after it must find nothing.
    states.resize(at + 1);
    labels.resize(at + 1);
    states.push_back(std::move(now));
    labels.push_back(a.kind == Action::Statement ? a.text : a.label);
    ++at;
  }
}

INSTANTIATE_TEST_SUITE_P(Sequences, EditSequence, ::testing::ValuesIn(kSequences),
                         [](const ::testing::TestParamInfo<Sequence>& info) {
                           return std::string(info.param.id);
                         });

// A bitmap larger than the table, as IMPORT puts one in: a statement on a
// cell and its undo and redo leave the rest of the picture as it was, and
// undoing the picture itself brings back the start's bitmap.
TEST_F(EditsTest, AStatementOnALargeBitmapAndItsUndoKeepTheWholePicture) {
  const std::unique_ptr<Snapshot> start = Take(ws);
  constexpr int32_t kWidth = 400, kHeight = 256;
  std::vector<uint8_t> pixels(size_t{kWidth} * kHeight);
  // Row 1 starts at 400 % 199 = 2, so rows are shifted against each other and a misplaced row
  // would show. The first pixel is 0, which the INC below turns into 1.
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i % 199);
  // The picture is put in directly and not by a statement, so the test brackets the change itself.
  // The label given to EndEdit is what the undo feedback must show later.
  BeginEdit(s);
  PutWholeBitmap(ws, kWidth, kHeight, pixels);
  EndEdit(s, "IMPORT BM,BIG.PNG");
  const std::unique_ptr<Snapshot> imported = Take(ws);

  Type("INC BM[0][0],1");
  EXPECT_EQ(ws.BM[0][0], 1);
  const std::unique_ptr<Snapshot> edited = Take(ws);
  Press(kUndo);
  EXPECT_TRUE(ScreenHolds("Undone: INC BM[0][0],1"));
  EXPECT_TRUE(*Take(ws) == *imported);
  Press(kRedoY);
  EXPECT_TRUE(*Take(ws) == *edited);
  // An assertion that stops the test, because the next line dereferences BmWhole.
  ASSERT_TRUE(ws.BmWhole);
  EXPECT_TRUE(ws.BmWhole->pixels == pixels) << "the picture outside the table changed";
  // The edit lives in the table's cell only: the stored picture still has 0 at its first pixel, as
  // the line above proves, and composing the two lets the table's cell win.
  EXPECT_EQ(ComposeWholeBitmap(ws)[0], 1) << "the edited cell is the picture's first pixel";

  // The first undo takes back the INC and the second the import. The start's 64 by 40 bitmap fits
  // the table, so no whole picture may remain.
  Press(kUndo);
  Press(kUndo);
  EXPECT_TRUE(ScreenHolds("Undone: IMPORT BM,BIG.PNG"));
  EXPECT_TRUE(*Take(ws) == *start);
  EXPECT_FALSE(ws.BmWhole);
  Press(kRedoY);
  Press(kRedoY);
  EXPECT_TRUE(*Take(ws) == *edited);
}

// IMPORT of a picture larger than the table over another one: one step each,
// and undoing the second brings back the whole of the first, every pixel
// outside the table too.
TEST_F(EditsTest, UndoingAnImportOfALargePictureBringsBackTheWholeOldOne) {
  WriteFile("BIG.PNG", test::WriteSamplePng(test::RgbSample(400, 256)));
  // Wider but lower than the first picture, so restoring only the cells, or only one of the two
  // sizes, could not pass for the old picture.
  WriteFile("WIDE.PNG", test::WriteSamplePng(test::RgbSample(500, 190)));
  const std::unique_ptr<Snapshot> start = Take(ws);
  Type("IMPORT BM,BIG.PNG");
  ASSERT_TRUE(ws.BmWhole);
  const std::unique_ptr<Snapshot> big = Take(ws);
  Type("IMPORT BM,WIDE.PNG");
  ASSERT_EQ(BitmapWidth(ws), 500);
  const std::unique_ptr<Snapshot> wide = Take(ws);
  // Were the two snapshots equal, the comparisons after the undo could not tell which picture came
  // back.
  ASSERT_FALSE(*wide == *big);

  Press(kUndo);
  EXPECT_TRUE(ScreenHolds("Undone: IMPORT BM,WIDE.PNG"));
  EXPECT_TRUE(*Take(ws) == *big);
  Press(kUndo);
  EXPECT_TRUE(*Take(ws) == *start);
  EXPECT_FALSE(ws.BmWhole);
  Press(kRedoY);
  Press(kRedoY);
  EXPECT_TRUE(*Take(ws) == *wide);
}

TEST_F(EditsTest, AnUndoRedrawsTheTablesAndUploadsThePalette) {
  Type("PAL[0-255][0-2]=63");
  Type("CMP[31][0-255]=4");
  Press(kUndo);
  // The undone step was the colour map's, so the pixel shows the map's value from B.CMP again, 70.
  EXPECT_EQ(d().Pixel(MainCmp(31, 10).x, MainCmp(31, 10).y), (10 * 7 + 31 * 256 * 7) % 256);
  // That step left the palette alone, and MoveThroughHistory uploads only when the palette is
  // among the changed tables. The display must still hold the 63 of the first statement.
  EXPECT_EQ(d().Palette()[5].r, 63) << "the palette did not change: not uploaded";
  Press(kUndo);
  // Entry 5 of A.PAL again: red 5 % 64 = 5 and green 5 / 4 = 1.
  EXPECT_EQ(d().Palette()[5].r, 5);
  EXPECT_EQ(d().Palette()[5].g, 1);
  EXPECT_EQ(ws.TextColour, BrightestEntry(ws.PAL)) << "the text colour follows the upload";
  Press(kRedoY);
  EXPECT_EQ(d().Palette()[5].r, 63);
}

TEST_F(EditsTest, TheTitleNamesTheFilesAndMarksEachUnsavedTable) {
  EXPECT_EQ(backend.Title(), "tovik - A.PAL B.CMP C.BM - F1 help");
  // The cell painted next holds 5 * 7 % 256 = 35, so entry 100 is a real change.
  Pick(MainStrip(100));
  // Pressed without a release: the mark must come from StrokePaints while the stroke is open,
  // before any step is recorded.
  backend.PushPixelPointer(MainCmp(5, 5).x, MainCmp(5, 5).y, 1);
  Run();
  EXPECT_EQ(backend.Title(), "tovik - A.PAL B.CMP* C.BM - F1 help") << "while the button is down";
  backend.PushPixelPointer(MainCmp(5, 5).x, MainCmp(5, 5).y, 0);
  Run();
  EXPECT_EQ(backend.Title(), "tovik - A.PAL B.CMP* C.BM - F1 help");
  Press(kUndo);
  EXPECT_EQ(backend.Title(), "tovik - A.PAL B.CMP C.BM - F1 help") << "undone back to the file";
  EXPECT_FALSE(ws.ColourMapUnsaved);
  Press(kRedoY);
  EXPECT_EQ(backend.Title(), "tovik - A.PAL B.CMP* C.BM - F1 help");

  // Saving changes no table, so it makes no step, and the undo after it takes back the paint. The
  // file then holds the painted map and the table does not, so the mark moves to the undone state
  // and the redo clears it.
  Type("SAVE CMP,B.CMP");
  EXPECT_EQ(backend.Title(), "tovik - A.PAL B.CMP C.BM - F1 help") << "saved";
  Press(kUndo);
  EXPECT_EQ(backend.Title(), "tovik - A.PAL B.CMP* C.BM - F1 help") << "the file holds the paint";
  Press(kRedoY);
  EXPECT_EQ(backend.Title(), "tovik - A.PAL B.CMP C.BM - F1 help");

  Type("PAL[0][0]=1-1");
  Type("BM[0][0]=200");
  EXPECT_EQ(backend.Title(), "tovik - A.PAL* B.CMP C.BM* - F1 help");
  Type("LOAD PAL,OTHER.PAL");
  EXPECT_EQ(backend.Title(), "tovik - OTHER.PAL B.CMP C.BM* - F1 help");
  // The undo brings back the palette's name together with its entries. Those carry the edit made
  // before the LOAD and are in no file, so the mark returns too.
  Press(kUndo);
  EXPECT_EQ(backend.Title(), "tovik - A.PAL* B.CMP C.BM* - F1 help");

  // "Save BM as:" in the preview saves the bitmap, and clears its mark.
  Press(keys::Extended(keys::kF3));
  backend.PushText("SCOPY.BM");
  backend.PushKey(keys::Char(keys::kEnter));
  Run();
  EXPECT_EQ(backend.Title(), "tovik - A.PAL* B.CMP C.BM - F1 help");
}

TEST_F(EditsTest, TheFeedbackLeavesTheCommandLineAndGoesAtTheNextStep) {
  Type("L2[0-255]=3");
  const std::string row22 = d().TextRowString(kCommandLineRow);
  const std::string line = ws.CommandLine;
  Press(kUndo);
  // The place starts at column 3, hence two blanks in front. The text is 8 + 11 = 19 characters,
  // and the last two blanks of the 23 cells come from the padding.
  EXPECT_EQ(Text(Display::kRows - 1, 1, 23), "  Undone: L2[0-255]=3  ");
  EXPECT_EQ(d().TextRowString(kCommandLineRow), row22);
  EXPECT_EQ(ws.CommandLine, line);
  Press(kUndo);
  EXPECT_EQ(Text(Display::kRows - 1, 1, 23), "  Nothing to undo      ");
  Type("L3[0-255]=3");
  // Both rows are read, 40 cells each, so no remnant may stay anywhere in the place.
  EXPECT_EQ(BottomRows(), std::string(80, ' ')) << "the next step takes it away";
}

TEST_F(EditsTest, ALongStatementFillsItsPlaceAndEndsInAnEllipsis) {
  // 77 characters, as many as the line holds.
  const std::string typed = "L0[0-255]=" + std::string(66, ' ') + "1";
  ASSERT_EQ(typed.size(), 77u);
  Type(typed);
  // Proves that the statement ran with its long run of blanks; otherwise there would be no step
  // for the undo to name.
  ASSERT_EQ(ws.LRows[0][9], 1);
  Press(kUndo);
  // Rows 24 and 25 from column 3: 76 cells.
  const std::string shown = Text(24, 3, 38) + Text(25, 3, 38);
  // The full text has 8 + 77 = 85 characters for 76 cells, so 73 are kept and the three dots fill
  // the rest.
  EXPECT_EQ(shown, ("Undone: " + typed).substr(0, 73) + "...");
  // These two cells of row 24 belong to the end of a full command line, and the feedback keeps out
  // of both rows there.
  EXPECT_EQ(Text(24, 1, 2), "  ");
  EXPECT_EQ(Text(25, 1, 2), "  ");
}

TEST_F(EditsTest, TheReferenceTextAndTheFileInformationIgnoreUndoAndRedo) {
  WriteFile("tovik.ref", "THE REFERENCE\r\nsecond line\r\n");
  Type("CMP[0][0-255]=7");
  const std::unique_ptr<Snapshot> before = Take(ws);
  // The screens wait for their key; when the keys given run out, the test
  // looks at the screen and gives the key that leaves it.
  std::vector<std::string> seen;
  // Runs when the queued keys are used up. The check on seen lets it look and push a key only
  // once; without it, each later idle, back on the main screen too, would push another blank.
  backend.on_idle = [&](HeadlessBackend& b) {
    if (!seen.empty()) return;
    seen.push_back(d().Mode() == DisplayMode::Text ? d().TextRowString(1) : Text(1, 1, 11));
    b.PushKey(" ");
  };
  backend.PushExtended(keys::kF7);
  backend.PushKey(kUndo);
  backend.PushKey(kRedoShiftZ);
  Run();
  // Guards the access to seen[0]. An empty list would mean that the editor never went idle.
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], "File Info..") << "the keys left the screen";
  EXPECT_EQ(Text(2, 1, 3), "PAL") << "back on the main screen";

  // Emptying the list arms the idle handler again for the second screen.
  seen.clear();
  backend.PushExtended(keys::kF1);
  backend.PushKey(kUndo);
  backend.PushKey(kRedoY);
  Run();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].substr(0, 13), "THE REFERENCE") << "the keys paged or left the text";
  EXPECT_EQ(d().Mode(), DisplayMode::Graphics);
  // The CMP statement is a step that an undo could have taken back, so equal tables show that the
  // keys were ignored and not merely without effect.
  EXPECT_TRUE(*Take(ws) == *before);
}

struct PlaceCase {
  const char* name;
  EditScreen screen;
  // In pixels. Only the preview's place depends on them.
  int width, height;  // the bitmap
  FeedbackPlace place;
};

// The preview cases sit on both sides of each limit. Height 166 ends at pixel 184, so row (184 +
// 7) / 8 + 1 = 24 is free; height 167 gives row 25, and 182 gives row 26, off the screen. Then the
// width decides: 224 leaves columns 29 to 40, just the 12 required, while 232 leaves 11 and the
// text goes to the status row.
const PlaceCase kPlaces[] = {
    {"main screen", EditScreen::Main, 320, 182, {24, 3, 2, 38}},
    {"grid", EditScreen::Grid, 320, 182, {24, 1, 2, 40}},
    {"preview, a small bitmap", EditScreen::Preview, 64, 40, {24, 1, 2, 40}},
    {"preview, no bitmap", EditScreen::Preview, 0, 0, {24, 1, 2, 40}},
    // Rows 18..183 end just above row 24 (pixels 184..191).
    {"preview, the tallest bitmap that leaves two rows",
     EditScreen::Preview,
     320,
     166,
     {24, 1, 2, 40}},
    {"preview, one row left", EditScreen::Preview, 320, 167, {25, 1, 1, 40}},
    {"preview, the tallest bitmap that leaves one row",
     EditScreen::Preview,
     320,
     174,
     {25, 1, 1, 40}},
    {"preview, tall and narrow: right of it", EditScreen::Preview, 100, 182, {24, 14, 2, 27}},
    {"preview, tall, room for 12 columns", EditScreen::Preview, 224, 182, {24, 29, 2, 12}},
    {"preview, tall, room for 11 columns only",
     EditScreen::Preview,
     232,
     182,
     {kPreviewStatusRow, kPreviewPositionColumn, 1, 16}},
    {"preview, the whole screen: the position field",
     EditScreen::Preview,
     320,
     182,
     {kPreviewStatusRow, kPreviewPositionColumn, 1, 16}},
};

TEST_F(EditsTest, TheFeedbackGoesWhereTheScreenIsFree) {
  for (const PlaceCase& c : kPlaces) {
    // FeedbackPlaceOf reads nothing of the workspace but these two sizes, so no bitmap has to be
    // loaded.
    ws.BmSizeX = c.width;
    ws.BmSizeY = c.height;
    const FeedbackPlace p = FeedbackPlaceOf(ws, c.screen);
    EXPECT_EQ(p.row, c.place.row) << c.name;
    EXPECT_EQ(p.column, c.place.column) << c.name;
    EXPECT_EQ(p.rows, c.place.rows) << c.name;
    EXPECT_EQ(p.width, c.place.width) << c.name;
  }
}

TEST_F(EditsTest, InThePreviewTheFeedbackLeavesATallBitmapAlone) {
  Type("LOAD BM,NOTBM.BM");  // any step
  ws.BmSizeX = 100;
  ws.BmSizeY = kBmMaxSizeY;
  for (int r = 0; r < kBmMaxSizeY; ++r) {
    for (int k = 0; k < 100; ++k) ws.BM[r][k] = 255;
  }
  // The bitmap was written straight into the workspace, outside any edit. Starting the history
  // afresh makes it the starting point; otherwise the next statement's step would include it and
  // the undo would take the whole bitmap away.
  StartEditHistory(s);
  Type("BM[0][0]=1");
  Press(keys::Extended(keys::kF3));
  Press(kUndo);
  // A bitmap 100 pixels wide reaches into column 13, so the text starts at column 14. Its 18
  // characters are padded to the 27 columns left.
  EXPECT_EQ(Text(24, 14, 27), "Undone: BM[0][0]=1         ");
  for (int y = kPreviewBitmapY; y < kPreviewBitmapY + kBmMaxSizeY; ++y) {
    for (int x = 0; x < 100; ++x) {
      // The undo has put 255 back in cell [0][0], so all cells are alike and show the colour map's
      // entry for level 31. The feedback begins at pixel 13 * 8 = 104 and must not touch the
      // columns checked here.
      ASSERT_EQ(d().Pixel(x, y), ws.CMP[31 * 256 + 255]) << x << "," << y;
    }
  }
}

}  // namespace
}  // namespace tovik
