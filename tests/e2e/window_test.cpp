// The editor in a real window under a real X server, driven by a real
// keyboard and mouse (xdotool), checked by what the window shows and by the
// files it saves. Every picture is compared, pixel for pixel at the scale in
// force, with the headless picture of the same state.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "platform/icon.h"
#include "tests/e2e/window_fixture.h"

namespace tovik::e2e {
namespace {

// Picture pixels of the main screen's tables, where a user points.
int StripX(int entry) { return 30 + entry; }
// A row inside the palette strip; kHoverCases reads the same strip at rows 5 and 15.
constexpr int kStripY = 10;
// Levels run upwards: level 31 is at y 23 and level 0 at y 54, so a higher level has a smaller y.
int ColourMapY(int level) { return 54 - level; }
// An HL entry is two pixels wide, so this gives its left column: entry 127 covers x 284 and 285,
// and kHoverCases points at the second of them.
int HlX(int entry) { return 30 + 2 * entry; }
constexpr int kHlY = 65;
// The rows lie 16 pixels apart, L0 at y 84 and L3 at y 132. The gaps between them belong to no
// table: y 106 falls between L1 at 100 and L2 at 116.
int LRowY(int row) { return 84 + 16 * row; }

// 6-bit palette components as the screen shows them.
uint32_t Shown(int r, int g, int b) {
  // Widens 6 bits to 8 by repeating the top two bits at the bottom, so both ends of the range are
  // reached: 0 stays 0, 32 becomes 130 and 63 becomes 255. A plain shift would stop at 252.
  auto expand = [](int v) { return static_cast<uint32_t>((v << 2) | (v >> 4)); };
  return (expand(r) << 16) | (expand(g) << 8) | expand(b);
}

// A picture pixel of a window capture.
uint32_t PictureAt(const Picture& window, const Placement& p, int px, int py) {
  // Reads the middle of the scale by scale block that one picture pixel fills, not its edge. At
  // scale 3 with the placement at (0, 0), picture pixel (30, 10) is read at window pixel (91, 31).
  return window.At(p.x + px * p.scale + p.scale / 2, p.y + py * p.scale + p.scale / 2);
}

// Adds to the fixture the steps that several tests of the main screen share. They work on the
// running editor, so StartEditor must come first.
class WindowEditor : public WindowTest {
 protected:
  // The main screen as `tovik --screenshot` draws it: that run never moves
  // the pointer, so the pointer is put where it reads as the corner of the
  // picture, off the tables, and the main screen is entered afresh.
  void MainScreenWithoutHover() {
    Step("the pointer to the corner, F2 and F4: the main screen without a hover line");
    PointAt(0, 0);
    // F2 leaves for the grid and F4 comes back, which draws the whole main screen again. The
    // pointer has to be moved before this, or the fresh screen would be drawn with the pointer
    // still over a table.
    Press(key::F(2));
    Press(key::F(4));
    ExpectWindowShowsReplay("the main screen drawn afresh");
  }

  // The pointer on the first and last entry of every table (kHoverCases).
  void PointAtEveryTable();

  // The palette strip shows entries 0..63 as the grey ramp that
  // PAL[0-63][0-2]=0-63 makes, and every other entry as `before` showed it.
  void ExpectStripGreyBelow64(const Picture& before);
};

// Compares entry by entry and stops at the first that differs, since Fail throws. The one
// placement taken here serves both pictures, so `before` must have been captured at the window's
// present size.
void WindowEditor::ExpectStripGreyBelow64(const Picture& before) {
  const Picture after = SettledCapture();
  const Placement p = GraphicsPlacement();
  for (int i = 0; i < 256; ++i) {
    const uint32_t shown = PictureAt(after, p, StripX(i), kStripY);
    // Entry 10 must show Shown(10, 10, 10), which is 0x282828; from entry 64 on, the old picture
    // supplies the colour, so a statement that reached too far is caught as well.
    const uint32_t expected = i < 64 ? Shown(i, i, i) : PictureAt(before, p, StripX(i), kStripY);
    if (shown != expected) {
      char text[120];
      std::snprintf(text, sizeof(text), "palette strip entry %d shows %06x, not %06x", i, shown,
                    expected);
      Fail(text);
    }
  }
}

// A place to point at, in picture pixels, and the text the hover line must begin with there. Only
// the beginning is given because the value that follows depends on the demo files.
struct HoverCase {
  const char* name;
  int px;
  int py;
  const char* hover;  // how the hover line starts
};

// The first and last entry of each table, and places beside them.
const HoverCase kHoverCases[] = {
    {"first palette entry", StripX(0), 5, "PAL(0) = RGB("},
    {"last palette entry", StripX(255), 15, "PAL(255) = RGB("},
    {"colour map, level 31 on top", StripX(0), ColourMapY(31), "CMP(31,0) = "},
    {"colour map, level 0 at the bottom", StripX(255), ColourMapY(0), "CMP(0,255) = "},
    {"first HL entry", HlX(0), 63, "HL(0) = "},
    {"last HL entry, its right column", HlX(127) + 1, 68, "HL(127) = "},
    {"first entry of L0", StripX(0), 80, "L0(0) = "},
    {"last entry of L3", StripX(255), 136, "L3(255) = "},
    // Between two rows the hover line is blanked.
    {"between L1 and L2", StripX(100), 106, "                            "},
};

// Checks each place twice. The picture comparison proves that the window and the headless editor
// agree, and the text of row 20 proves that they agree on the right entry; the first check alone
// would pass if both were wrong in the same way.
void WindowEditor::PointAtEveryTable() {
  for (const HoverCase& c : kHoverCases) {
    Step(std::string("hover: ") + c.name);
    PointAt(c.px, c.py);
    ExpectWindowShowsReplay(c.name);
    const std::string line = Replay().Screen().TextRowString(20);
    // rfind with position 0 can match only at the start of the line, so this is a prefix test.
    if (line.rfind(c.hover, 0) != 0) Fail("the hover line reads '" + line + "'");
  }
}

TEST_F(WindowEditor, ShowsTheMainScreenAndFindsTheEntryUnderThePointerAtEveryWindowSize) {
  Step("start at the default scale");
  StartEditor();
  int w = 0;
  int h = 0;
  WindowSize(&w, &h);
  // The default scale is 3, and the picture is 320 by 200: 3 * 320 = 960 and 3 * 200 = 600.
  if (w != 960 || h != 600)
    Fail("the window opened at " + std::to_string(w) + " x " + std::to_string(h));
  ExpectWindowShowsReplay("the demo files, the pointer at the reset position");
  // Has to come before the comparison with --screenshot, whose picture holds no hover line.
  MainScreenWithoutHover();
  ExpectWindowShowsScreenshot({}, "the main screen as --screenshot --scale 3 draws it");
  PointAtEveryTable();

  struct Size {
    const char* name;
    int width;
    int height;
    int scale;
  };
  // The scale expected is the largest whole number at which 320 by 200 fits both ways. For 1000 x
  // 999 the width allows 3 (1000 / 320 = 3.1) and the height 4 (999 / 200 = 4.99), so the width
  // decides and the scale is 3.
  const Size kSizes[] = {
      {"wider: black left and right", 1100, 600, 3}, {"taller: black above and below", 960, 800, 3},
      {"the smallest window", 640, 400, 2},          {"scale 4", 1280, 800, 4},
      {"a window between two scales", 1000, 999, 3},
  };
  for (const Size& size : kSizes) {
    Step(std::string("resize: ") + size.name);
    ResizeWindow(size.width, size.height);
    if (GraphicsPlacement().scale != size.scale)
      Fail("the fit is not scale " + std::to_string(size.scale));
    // Checked before any further input, so the resize alone has to bring the redraw. The state is
    // still the one the last hover case left behind.
    ExpectWindowShowsReplay("the same state, redrawn at the new size");
    MainScreenWithoutHover();
    ExpectWindowShowsScreenshot(
        {}, std::string("the main screen as --screenshot draws it, ") + size.name);
    PointAtEveryTable();
  }
}

// Runs the editor twice within one test. ExpectExit at the end of each round makes sure that the
// first run is over and its window gone before the next StartEditor looks for a window.
TEST_F(WindowEditor, OpensAtTheScaleAsked) {
  for (int scale : {2, 4}) {
    Step("start with --scale " + std::to_string(scale));
    StartEditor({"--scale", std::to_string(scale)});
    int w = 0;
    int h = 0;
    WindowSize(&w, &h);
    if (w != 320 * scale || h != 200 * scale) {
      Fail("the window opened at " + std::to_string(w) + " x " + std::to_string(h));
    }
    ExpectWindowShowsReplay("the demo files at scale " + std::to_string(scale));
    Step("Esc, Esc");
    // The first Esc leads from the main screen to the grid and the second, in the grid, ends the
    // run.
    Press(key::kEsc);
    Press(key::kEsc);
    ExpectExit(0);
  }
}

TEST_F(WindowEditor, TheWindowCarriesTheProgramsIcon) {
  Step("start");
  StartEditor();
  int w = 0;
  int h = 0;
  const std::vector<uint32_t> icon = WindowIcon(&w, &h);
  if (w != 64 || h != 64) {
    Fail("the window's icon is " + std::to_string(w) + " x " + std::to_string(h));
  }
  // Compares every pixel with what DrawIcon makes for the same size. The size is checked first so
  // that a wrong one gets a message of its own.
  if (icon != DrawIcon(64)) Fail("the window's icon is not the one the desktop files show");
  Step("Esc, Esc");
  Press(key::kEsc);
  Press(key::kEsc);
  ExpectExit(0);
}

// A file manager's drop: the file arrives by the drag-and-drop protocol, as
// a URI of its full path, and is opened by its ending as LOAD opens it.
TEST_F(WindowEditor, AFileDroppedFromAFileManagerIsOpenedByItsEnding) {
  Step("start");
  StartEditor();
  const std::string folder = Folder() + "/My Files";
  // The blank in the folder's name, like the blanks and the comma in the file's, has to survive
  // the way through the URI; the check of PalFileName below would show a name that came out cut or
  // still encoded.
  std::filesystem::create_directory(folder);
  std::string grey;
  // Three equal bytes for each of 256 entries make the 768 bytes of a palette. Dividing by 4 keeps
  // the components within 6 bits: entries 4 to 7 get 1 and entry 255 gets 63.
  for (int i = 0; i < 256; ++i) grey += std::string(3, static_cast<char>(i / 4));
  const std::string palette = folder + "/level 2, grey.pal";
  // The stream is a temporary, so it is closed and the file complete at the end of this statement,
  // before the drop.
  std::ofstream(palette, std::ios::binary) << grey;
  std::ofstream(folder + "/notes.txt") << "not a table";
  ExpectWindowShowsReplay("the demo files");

  Step("drop a palette whose name holds blanks and a comma");
  DropFile(palette);
  ExpectWindowShowsReplay("the grey palette, as LOAD shows it");
  if (Replay().Model().PalFileName != palette) {
    Fail("the palette's name is '" + Replay().Model().PalFileName + "'");
  }

  Step("drop a file of no known kind");
  DropFile(folder + "/notes.txt");
  ExpectWindowShowsReplay("its message, waiting for a key");
  // The message takes this key, after which the screen must be back with the palette of the
  // earlier drop unchanged.
  Press(key::kSpace);
  ExpectWindowShowsReplay("the grey palette still");

  Step("Esc, Esc");
  Press(key::kEsc);
  Press(key::kEsc);
  ExpectExit(0);
}

TEST_F(WindowEditor, TypedStatementTurnsThePaletteGreyAndUpRecallsIt) {
  Step("start");
  StartEditor();
  MainScreenWithoutHover();
  // The palette before the statement, which ExpectStripGreyBelow64 needs for entries 64 to 255; it
  // must be captured before anything is typed.
  const Picture before = SettledCapture();
  const std::string statement = "pal[0-63][0-2]=0-63";

  Step("type the statement in lower case");
  Type(statement);
  ExpectWindowShowsReplay("the line, upper-cased");
  if (Replay().Model().CommandLine.rfind("PAL[0-63][0-2]=0-63", 0) != 0) {
    Fail("the command line holds '" + Replay().Model().CommandLine + "'");
  }

  Step("Enter");
  Press(key::kEnter);
  // The same text is run by a separate `tovik --screenshot -e`, so typing a statement and passing
  // it as an option must lead to the same screen, the line kept after Enter included.
  ExpectWindowShowsScreenshot({"-e", statement}, "the screen after the statement, as -e draws it");
  ExpectStripGreyBelow64(before);

  Step("Ctrl+Home clears the line");
  Press(key::kCtrlHome);
  ExpectWindowShowsReplay("an empty command line");

  Step("Up recalls the line");
  Press(key::kUp);
  ExpectWindowShowsReplay("the recalled line");
  if (Replay().Model().CommandLine.rfind("PAL[0-63][0-2]=0-63", 0) != 0) {
    Fail("Up brought back '" + Replay().Model().CommandLine + "'");
  }

  Step("a wrong line shows its message");
  Press(key::kCtrlHome);
  Type("pql[0]=5");  // a slip of the finger in the table's name
  Press(key::kEnter);
  ExpectWindowShowsReplay("the message, waiting for a key");
  // Besides being a check, this guards the next line: back() on an empty list is undefined, and
  // Fail does not return.
  if (Replay().Messages().empty()) Fail("the headless editor showed no message");
  const std::string message = Replay().Messages().back();
  // Searches the headless screen as it is at the moment of the call, so the same function serves
  // before and after the message is dismissed. Rows count from 1 to 25.
  auto message_on_screen = [&] {
    for (int row = 1; row <= 25; ++row) {
      if (Replay().Screen().TextRowString(row).find(message) != std::string::npos) return true;
    }
    return false;
  };
  if (!message_on_screen()) Fail("'" + message + "' is not on the screen");

  Step("the next key dismisses the message");
  Press(key::kSpace);
  ExpectWindowShowsReplay("the main screen without the message");
  if (message_on_screen()) Fail("'" + message + "' is still on the screen");
  if (Replay().Model().CommandLine.rfind("PQL[0]=5", 0) != 0) {
    Fail("the key that dismissed the message changed the line: '" + Replay().Model().CommandLine +
         "'");
  }
}

// The statement kept on the line after Enter is a selection: the next
// statement typed replaces it instead of running on after it.
TEST_F(WindowEditor, TwoStatementsTypedInARowBothTakeEffect) {
  Step("start");
  StartEditor();
  MainScreenWithoutHover();
  const Picture before = SettledCapture();

  Step("the first statement and Enter");
  Type("PAL[0-63][0-2]=0-63");
  Press(key::kEnter);
  ExpectWindowShowsReplay("the grey palette, the statement kept on the line");
  ExpectStripGreyBelow64(before);
  if (Replay().Model().CommandLine.rfind("PAL[0-63][0-2]=0-63", 0) != 0) {
    Fail("the command line holds '" + Replay().Model().CommandLine + "'");
  }

  Step("the second statement typed straight after, and Enter");
  Type("SAVE PAL,GREY.PAL");
  ExpectWindowShowsReplay("the second statement alone on the line");
  // The statement must stand directly after the prompt. Had it run on after the first one, the row
  // would begin with "?> PAL[0-63]" instead.
  if (Replay().Screen().TextRowString(22).rfind("?> SAVE PAL,GREY.PAL", 0) != 0) {
    Fail("the command line reads '" + Replay().Screen().TextRowString(22) + "'");
  }
  Press(key::kEnter);
  ExpectWindowShowsReplay("the palette saved");
  if (!Replay().Messages().empty()) Fail("a message came: '" + Replay().Messages().back() + "'");

  const std::string pal = ReadWholeFile(Folder() + "/GREY.PAL");
  const std::string old_pal = ReadWholeFile(Folder() + "/secbase.PAL");
  if (pal.size() != 768) Fail("GREY.PAL holds " + std::to_string(pal.size()) + " bytes");
  for (size_t i = 0; i < pal.size(); ++i) {
    // Byte i is one component of entry i / 3, and the statement gave each component below entry 64
    // its entry's number. Byte 191, the last of entry 63, must be 63; byte 192, the first of entry
    // 64, must be as in secbase.PAL.
    const int expected =
        i < 64 * 3 ? static_cast<int>(i / 3) : static_cast<unsigned char>(old_pal[i]);
    if (static_cast<unsigned char>(pal[i]) != expected) {
      Fail("GREY.PAL byte " + std::to_string(i) + " is " +
           std::to_string(static_cast<unsigned char>(pal[i])) + ", not " +
           std::to_string(expected));
    }
  }
}

TEST_F(WindowEditor, RightClickPicksLeftClickPaintsAndSaveWritesThePaintedEntries) {
  Step("start");
  StartEditor();
  // A reference to the headless editor's state, not a copy, so the checks further down see what
  // the input has done since.
  const Workspace& ws = Replay().Model();

  Step("right-click palette entry 100: the drawing colour");
  PointAt(StripX(100), kStripY);
  ButtonDown(3);
  ExpectWindowShowsReplay("Draw: 100");
  if (ws.CurrentColour != 100) Fail("the drawing colour is " + std::to_string(ws.CurrentColour));
  ButtonUp(3);
  ExpectWindowShowsReplay("the button released");

  struct Paint {
    const char* name;
    int px;
    int py;
  };
  // One entry in each kind of table. In the first three, painting stores the number of the drawing
  // colour, 100; in the palette it copies the colour of entry 100 into entry 200.
  const Paint kPaints[] = {
      {"colour map level 20, colour 40", StripX(40), ColourMapY(20)},
      {"HL entry 5", HlX(5), kHlY},
      {"L2 entry 7", StripX(7), LRowY(2)},
      {"palette entry 200", StripX(200), kStripY},
  };
  for (const Paint& paint : kPaints) {
    Step(std::string("left-click ") + paint.name);
    PointAt(paint.px, paint.py);
    // Both editors must have the pointer on the entry before the button goes down.
    ExpectWindowShowsReplay("the hover line");
    ButtonDown(1);
    ExpectWindowShowsReplay("the entry painted");
    ButtonUp(1);
    ExpectWindowShowsReplay("the button released");
  }
  // Looks at the state itself, since matching pictures would not reveal a paint that both editors
  // missed. The colour map holds 256 entries a level, so level 20, colour 40 is at 20 * 256 + 40 =
  // 5160.
  if (ws.CMP[20 * 256 + 40] != 100 || ws.CMP[kHlBase + 5] != 100 || ws.LRows[2][7] != 100 ||
      ws.PAL[200] != ws.PAL[100]) {
    Fail("the headless editor did not paint every entry");
  }

  Step("SAVE CMP,OUT.CMP and SAVE PAL,OUT.PAL");
  // The last paint left the pointer on the palette strip; this corner is off every table.
  PointAt(0, 199);
  Type("save cmp,out.cmp");
  Press(key::kEnter);
  ExpectWindowShowsReplay("the colour map saved");
  Press(key::kCtrlHome);
  Type("save pal,out.pal");
  Press(key::kEnter);
  ExpectWindowShowsReplay("the palette saved");

  const std::string cmp = ReadWholeFile(Folder() + "/OUT.CMP");
  const std::string old_cmp = ReadWholeFile(Folder() + "/secbase.CMP");
  // 32 levels of 256 entries and the 128 entries of HL make 8320 bytes.
  if (cmp.size() != 8320) Fail("OUT.CMP holds " + std::to_string(cmp.size()) + " bytes");
  for (size_t i = 0; i < cmp.size(); ++i) {
    // The file has the same layout as CMP in memory, so the two painted places have the same
    // offsets here. Every other byte must equal the demo file's, which shows that no neighbour was
    // touched.
    const bool painted = i == 20 * 256 + 40 || i == kHlBase + 5;
    const int expected = painted ? 100 : static_cast<unsigned char>(old_cmp[i]);
    if (static_cast<unsigned char>(cmp[i]) != expected) {
      Fail("OUT.CMP byte " + std::to_string(i) + " is " +
           std::to_string(static_cast<unsigned char>(cmp[i])) + ", not " +
           std::to_string(expected));
    }
  }
  const std::string pal = ReadWholeFile(Folder() + "/OUT.PAL");
  const std::string old_pal = ReadWholeFile(Folder() + "/secbase.PAL");
  if (pal.size() != 768) Fail("OUT.PAL holds " + std::to_string(pal.size()) + " bytes");
  for (size_t i = 0; i < pal.size(); ++i) {
    // Entry 200 takes up bytes 600 to 602 and must repeat entry 100, bytes 300 to 302: byte 601 is
    // compared with old byte 301. Every other byte is compared with itself in the old file.
    const size_t from = i / 3 == 200 ? 300 + i % 3 : i;
    if (pal[i] != old_pal[from]) Fail("OUT.PAL byte " + std::to_string(i) + " is not as painted");
  }
}

TEST_F(WindowEditor, CtrlZUndoesAPaintAndCtrlYRedoesItAsTheTitleFollows) {
  Step("start");
  StartEditor();
  ExpectWindowTitle("tovik - secbase.PAL secbase.CMP SEC_CMP.bm - F1 help");
  // One placement serves all the captures of this test because the window is not resized in it.
  const Placement p = GraphicsPlacement();
  const Picture before = SettledCapture();

  Step("pick palette entry 100, paint colour-map level 20, colour 40 and its neighbour");
  PointAt(StripX(100), kStripY);
  ButtonDown(3);
  ButtonUp(3);
  PointAt(StripX(40), ColourMapY(20));
  // The button stays down while the pointer moves on to colour 41, which makes both entries one
  // stroke; the single Ctrl+Z below has to take back the two together.
  ButtonDown(1);
  PointAt(StripX(41), ColourMapY(20));
  ButtonUp(1);
  const Picture painted = SettledCapture();
  // The colour to expect is read from the strip in the window itself, so the test need not know
  // what entry 100 holds in the demo palette.
  const uint32_t colour_100 = PictureAt(before, p, StripX(100), kStripY);
  for (int col : {40, 41}) {
    if (PictureAt(painted, p, StripX(col), ColourMapY(20)) != colour_100) {
      Fail("colour " + std::to_string(col) + " of level 20 is not painted");
    }
  }
  // The star follows the name of the one file whose table has been changed; it must go with the
  // undo and come back with the redo.
  ExpectWindowTitle("tovik - secbase.PAL secbase.CMP* SEC_CMP.bm - F1 help");

  Step("Ctrl+Z: the stroke undone");
  Press(key::kUndo);
  const Picture undone = SettledCapture();
  for (int col : {40, 41}) {
    if (PictureAt(undone, p, StripX(col), ColourMapY(20)) !=
        PictureAt(before, p, StripX(col), ColourMapY(20))) {
      Fail("colour " + std::to_string(col) + " of level 20 is still painted");
    }
  }
  if (Replay().Screen().TextRowString(24).find("Undone: paint") == std::string::npos) {
    Fail("no feedback on row 24: '" + Replay().Screen().TextRowString(24) + "'");
  }
  ExpectWindowTitle("tovik - secbase.PAL secbase.CMP SEC_CMP.bm - F1 help");

  Step("Ctrl+Y: redone");
  Press(key::kRedo);
  const Picture redone = SettledCapture();
  for (int col : {40, 41}) {
    if (PictureAt(redone, p, StripX(col), ColourMapY(20)) != colour_100) {
      Fail("colour " + std::to_string(col) + " of level 20 is not painted again");
    }
  }
  ExpectWindowTitle("tovik - secbase.PAL secbase.CMP* SEC_CMP.bm - F1 help");

  Step("Ctrl+Shift+Z: nothing left to redo; the command line is as it was");
  // Ctrl+Y has already redone the only stroke, so this second redo key finds nothing left and must
  // say so without changing the tables.
  Press(key::kRedoShiftZ);
  ExpectWindowShowsReplay("nothing to redo");
  if (Replay().Screen().TextRowString(24).find("Nothing to redo") == std::string::npos) {
    Fail("no feedback on row 24: '" + Replay().Screen().TextRowString(24) + "'");
  }
  // A single blank is the empty command line. Anything more would mean that one of the control
  // keys had been typed into it.
  if (Replay().Model().CommandLine != " ") {
    Fail("the command line holds '" + Replay().Model().CommandLine + "'");
  }
}

// A quick hand: the pointer crosses L2 in steps of 8 pixels with the left
// button held, and every entry between the steps is painted, then the colour
// map from level 31 down past its bottom edge in one move. One Ctrl+Z takes
// back each stroke.
TEST_F(WindowEditor, AStrokeInLargeStepsPaintsEveryEntryPassed) {
  Step("start");
  StartEditor();
  const Workspace& ws = Replay().Model();
  const Placement p = GraphicsPlacement();
  const Picture before = SettledCapture();

  Step("right-click palette entry 100: the drawing colour");
  PointAt(StripX(100), kStripY);
  ButtonDown(3);
  ButtonUp(3);
  const uint32_t colour_100 = PictureAt(before, p, StripX(100), kStripY);

  Step("hold the left button across L2 from entry 20 to 116 in steps of 8 pixels");
  PointAt(StripX(20), LRowY(2));
  ButtonDown(1);
  // Twelve moves, to 28, 36 and so on up to 116. Checking after each one shows at which move the
  // two editors part.
  for (int col = 28; col <= 116; col += 8) {
    PointAt(StripX(col), LRowY(2));
    ExpectWindowShowsReplay("L2 painted up to entry " + std::to_string(col));
  }
  ButtonUp(1);
  const Picture painted = SettledCapture();
  // Of these 97 entries the pointer stood on only 13; the other 84, seven in each of the twelve
  // gaps, must have been filled in. The state and the window are checked separately, as a gap in
  // both editors would leave their pictures alike.
  for (int col = 20; col <= 116; ++col) {
    if (ws.LRows[2][col] != 100) Fail("L2 entry " + std::to_string(col) + " is not painted");
    if (PictureAt(painted, p, StripX(col), LRowY(2)) != colour_100) {
      Fail("the window does not show L2 entry " + std::to_string(col) + " painted");
    }
  }
  // The entries just outside both ends must look as before, so the filling in neither starts early
  // nor runs on.
  for (int col : {19, 117}) {
    if (PictureAt(painted, p, StripX(col), LRowY(2)) !=
        PictureAt(before, p, StripX(col), LRowY(2))) {
      Fail("L2 entry " + std::to_string(col) + ", beyond the stroke, is painted");
    }
  }

  Step("Ctrl+Z: the whole stroke undone at once");
  Press(key::kUndo);
  const Picture undone = SettledCapture();
  for (int col = 20; col <= 116; ++col) {
    if (PictureAt(undone, p, StripX(col), LRowY(2)) !=
        PictureAt(before, p, StripX(col), LRowY(2))) {
      Fail("L2 entry " + std::to_string(col) + " is still painted");
    }
  }

  Step("colour 60 of the colour map from level 31 down over HL in one move");
  PointAt(StripX(60), ColourMapY(31));
  ButtonDown(1);
  // A single move from y 23 to y 71, which passes all 32 levels and then HL at y 65.
  PointAt(StripX(60), kHlY + 6);  // between HL and L0
  ExpectWindowShowsReplay("the colour map painted down to level 0");
  ButtonUp(1);
  const Picture column = SettledCapture();
  for (int level = 0; level < 32; ++level) {
    if (PictureAt(column, p, StripX(60), ColourMapY(level)) != colour_100) {
      Fail("level " + std::to_string(level) + " of colour 60 is not painted");
    }
  }
  // A stroke stays in the table where it began. The point looked at, x 90, lies on HL entry 30,
  // straight in the pointer's way.
  if (PictureAt(column, p, StripX(60), kHlY) != PictureAt(before, p, StripX(60), kHlY)) {
    Fail("HL, which the step passed after it left the colour map, is painted");
  }
  Press(key::kUndo);
  ExpectWindowShowsReplay("the column undone");
}

TEST_F(WindowEditor, FunctionKeysLeadToEveryScreenAndBack) {
  Step("start");
  StartEditor();
  MainScreenWithoutHover();

  Step("F2: the colour-map grid");
  Press(key::F(2));
  // Checked both ways: against a separate run that draws this screen directly, and below against
  // the headless editor that got here by the same keys.
  ExpectWindowShowsScreenshot({"--screen", "grid"}, "the grid as --screen grid draws it");
  ExpectWindowShowsReplay("the grid");

  Step("F3: the bitmap preview at light level 31");
  Press(key::F(3));
  ExpectWindowShowsScreenshot({"--screen", "preview", "--light", "31"}, "the preview at level 31");
  ExpectWindowShowsReplay("the preview");

  struct Light {
    KeyPress key;
    int level;
  };
  // The preview opens at level 31. The first Right leads to 32, the second must stay there because
  // it is the highest level, and the two Lefts lead to 31 and 30.
  const Light kLights[] = {
      {key::kRight, 32}, {key::kRight, 32}, {key::kLeft, 31}, {key::kLeft, 30}};
  for (const Light& l : kLights) {
    Step(l.key.xdotool + ": light level " + std::to_string(l.level));
    Press(l.key);
    ExpectWindowShowsScreenshot({"--screen", "preview", "--light", std::to_string(l.level)},
                                "the preview at level " + std::to_string(l.level));
  }

  Step("F4: back to the main screen");
  Press(key::F(4));
  ExpectWindowShowsScreenshot({}, "the main screen");
  ExpectWindowShowsReplay("the main screen");

  Step("F1: the reference text, page by page");
  Press(key::F(1));
  ExpectWindowShowsReplay("the first page of the reference text");
  if (Replay().Screen().Mode() != DisplayMode::Text) Fail("F1 did not switch to the text mode");
  if (Replay().Screen().TextRowString(1).find_first_not_of(' ') == std::string::npos) {
    Fail("the reference text's first line is blank");
  }
  // The text pages 23 lines at a time; a page more than its lines need is
  // a text that never ends.
  int lines = 0;
  std::ifstream ref(std::filesystem::path(TOVIK_BINARY_DIR) / "share" / "tovik" / "tovik.ref");
  for (std::string line; std::getline(ref, line);) ++lines;
  // For a text of 100 lines this is 100 / 23 + 2 = 6, one more than the 5 pages it fills.
  const int last_page = lines / 23 + 2;
  // `page` is the number of the page that the next Space should bring. The mode is read again
  // after each Space, and the loop ends when one of them leaves the text mode; the last picture
  // compared in the loop is therefore already the main screen.
  for (int page = 2; Replay().Screen().Mode() == DisplayMode::Text; ++page) {
    if (page > last_page) Fail("the reference text never ends");
    Press(key::kSpace);
    ExpectWindowShowsReplay("page " + std::to_string(page));
  }

  Step("back from the reference text: the main screen");
  ExpectWindowShowsReplay("the main screen after the reference text");

  Step("F7: the file information");
  Press(key::F(7));
  ExpectWindowShowsScreenshot({"--screen", "info"},
                              "the file information as --screen info draws it");

  Step("a key: back to the main screen");
  Press(key::kSpace);
  ExpectWindowShowsScreenshot({}, "the main screen");
  ExpectWindowShowsReplay("the main screen");
}

TEST_F(WindowEditor, EscOpensTheGridAndEscThereEndsTheRunWithStatus0) {
  Step("start");
  StartEditor();
  Step("Esc on the main screen: the grid");
  Press(key::kEsc);
  ExpectWindowShowsReplay("the grid");
  Step("Esc in the grid: the end");
  Press(key::kEsc);
  ExpectExit(0);
  // ExpectExit judges the window's process; this asks the same of the headless editor, which got
  // the same two keys.
  if (!Replay().Ended() || Replay().ExitStatus() != 0)
    Fail("the headless editor did not end with 0");
}

// Closing the window ends the run wherever it is, with status 0.
struct CloseCase {
  // Serves as the step's name, in failure messages and, with its blanks removed, as the last part
  // of the test's name, so it must differ from case to case.
  const char* name;
  // Pressed in order from the main screen; empty when the main screen itself is the place.
  std::vector<KeyPress> keys;  // what brings the editor there
};

// GoogleTest finds this by the type of its argument, so it must stay in the namespace of
// CloseCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.name; }

class ClosingTheWindow : public WindowTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(ClosingTheWindow, EndsTheRunWithStatus0) {
  Step("start");
  StartEditor();
  Step(std::string("go to: ") + GetParam().name);
  // The keys follow each other without a check between them; only the screen they lead to is
  // compared, and the window is not closed until it shows.
  for (const KeyPress& k : GetParam().keys) Press(k);
  ExpectWindowShowsReplay(GetParam().name);
  Step("close the window");
  CloseWindow();
  ExpectExit(0);
}

const KeyPress kLetterX{"x", "x"};

INSTANTIATE_TEST_SUITE_P(
    Everywhere, ClosingTheWindow,
    ::testing::Values(CloseCase{"the main screen", {}}, CloseCase{"the grid", {key::F(2)}},
                      CloseCase{"the bitmap preview", {key::F(3)}},
                      CloseCase{"the reference text", {key::F(1)}},
                      // "What?" waits for a key.
                      CloseCase{"a message waiting for its key", {kLetterX, key::kEnter}}),
    [](const ::testing::TestParamInfo<CloseCase>& info) {
      // "the main screen" becomes TheMainScreen.
      std::string name;
      // GoogleTest allows only letters, digits and underscores in such a name, so any other
      // character is dropped and the letter after it made a capital: "a message waiting for its
      // key" becomes AMessageWaitingForItsKey.
      bool word_start = true;
      for (const char* c = info.param.name; *c != 0; ++c) {
        // The character functions are undefined for negative values, which a plain char can hold.
        const auto u = static_cast<unsigned char>(*c);
        if (!std::isalnum(u)) {
          word_start = true;
          continue;
        }
        name += static_cast<char>(word_start ? std::toupper(u) : u);
        word_start = false;
      }
      return name;
    });

}  // namespace
}  // namespace tovik::e2e
