// Every kind of text that is written over a screen and taken away again (a
// statement's message, a notice, a note, a failure report, the undo
// feedback, the prompt of a name, the notices of a start), on the screen
// where it appears: while it is shown, nothing of the screen beside it reads
// as part of it, and once it is dismissed the screen is the one drawn anew
// from the same workspace, so that nothing of the text stays behind.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "editor/dispatch.h"
#include "editor/layout.h"
#include "editor/messages.h"
#include "editor/recovery.h"
#include "editor/screens/screen_parts.h"
#include "editor/startup.h"
#include "files/guard.h"
#include "files/table_io.h"
#include "tests/headless_editor.h"
#include "tests/process.h"

namespace tovik {
namespace {

// The cases by name in the test's messages.
struct PassingTextCase;
void PrintTo(const PassingTextCase& c, std::ostream* os);

// A key that no screen does anything with: a note that waits for nothing
// goes at the next key, and this one does no more than that.
const std::string kIdleKey = keys::Extended(63);  // F5

struct PassingTextCase;

// The helpers are public: the cases, which are not members, drive with them.
class PassingTexts : public ::testing::TestWithParam<PassingTextCase>, public test::HeadlessEditor {
 public:
  void SetUp() override;
  void TearDown() override { unsetenv("XDG_STATE_HOME"); }

  // Types a statement on the main screen and presses Enter; with `moved`
  // the pointer moves onto the palette strip first, and the hover line that
  // it writes leaves the text position on the status row, where the
  // statement's texts then start.
  void TypeStatement(const std::string& line, bool moved = false) {
    backend.PushText(line);
    if (moved) backend.PushPixelPointer(kMainTableX + 20, kPalStripY0 + 2);
    backend.PushKey(keys::Char(keys::kEnter));
  }
  // A file dropped on the window.
  void Drop(const std::string& name) { backend.PushDrop(name); }
  // The three default files, as the game's.
  void WriteDemoFiles() {
    for (const char* name : {"secbase.PAL", "secbase.CMP", "SEC_CMP.bm"}) {
      WriteFile(name, testing::DemoFile(name));
    }
  }

  // What the screen showed while the text was there.
  std::vector<std::string> rows_while_shown;
  bool seen = false;
};

struct PassingTextCase {
  const char* name;
  // The text, as the screen shows it while it waits.
  std::string shown;
  // The key that dismisses it ("" for a text that waits for nothing).
  std::string dismiss;
  // Puts the files and the workspace in place and the input in the script;
  // returns the step the run starts from.
  std::function<Next(PassingTexts&, Session&)> run;
  // The text goes at the next edit, which the test makes once it was seen.
  bool gone_at_next_edit = false;
};

const std::string kBadPal(10, '\x01');  // too short for a palette

std::string HexPalette() {
  std::string text;
  for (int i = 0; i < 256; ++i) text += "102030\n";
  return text;
}

// The main screen at rest, the pointer left of the tables, where it writes
// nothing: a statement's texts start after the command line.
Next MainScreen(PassingTexts& t) {
  t.backend.PushPixelPointer(kMainTableX - 20, kPalStripY0 + 2);
  return Next::MainLoopFullEntry;
}
// The grid and the preview, the pointer over the grid or the bitmap.
Next Grid(PassingTexts& t) {
  t.backend.PushPixelPointer(kGridX + 30, GridLevelY0(20));
  return Next::ColourMapGrid;
}
Next Preview(PassingTexts& t) {
  t.ws.BmSizeX = 40;
  t.ws.BmSizeY = 30;
  for (int r = 0; r < 30; ++r) {
    for (int k = 0; k < 40; ++k) t.ws.BM[r][k] = static_cast<int16_t>((r * 7 + k) % 256);
  }
  t.backend.PushPixelPointer(5, kPreviewBitmapY + 3);
  return Next::BitmapPreview;
}

using Run = std::function<Next(PassingTexts&, Session&)>;
using Files = std::vector<std::pair<std::string, std::string>>;

// A statement typed on the main screen once `files` are written (see
// TypeStatement for `moved`).
Run Typed(const std::string& line, Files files = {}, bool moved = false) {
  return [=](PassingTexts& t, Session&) {
    const Next start = MainScreen(t);
    for (const auto& [name, data] : files) t.WriteFile(name, data);
    t.TypeStatement(line, moved);
    return start;
  };
}
// A palette file too short to be one, dropped on the grid or the preview.
Run BadPaletteDropped(Next (*screen)(PassingTexts&)) {
  return [screen](PassingTexts& t, Session&) {
    const Next start = screen(t);
    t.WriteFile("BAD.PAL", kBadPal);
    t.Drop("BAD.PAL");
    return start;
  };
}

// S on the preview and `keys` typed at the prompt.
Run SaveTyped(const std::string& keys) {
  return [keys](PassingTexts& t, Session&) {
    const Next start = Preview(t);
    t.backend.PushKey("s");
    t.backend.PushText(keys);
    return start;
  };
}

const PassingTextCase kCases[] = {
    {"AStatementsMessageBesideTheCommandLine", kNotPalMessage, " ",
     Typed("LOAD PAL,BAD.PAL", {{"BAD.PAL", kBadPal}})},
    {"AStatementsMessageOverTheStatusRow", kNotPalMessage, " ",
     Typed("LOAD PAL,BAD.PAL", {{"BAD.PAL", kBadPal}}, true)},
    // The line reaches far into row 23, so the message goes to row 24 and
    // its line end scrolls the screen.
    {"AMessageThatScrollsTheScreen", "Filename too long!", " ",
     Typed("LOAD PAL," + std::string(55, 'N') + ".PAL")},
    {"AnImportCountNoticeOverTheDrawField", "256 colours read (HEX palette)", " ",
     Typed("IMPORT PAL,GREY.HEX", {{"GREY.HEX", HexPalette()}}, true)},
    {"AFailureOfTheFileSystem", kBadDeviceMessage, " ", Typed("SAVE PAL,NODIR/GREY.PAL")},
    // A header and too few pixels: the note, then the message.
    {"ANoteWithAMessageAfterIt", kBmNote, " ",
     Typed("LOAD BM,PIC.BM", {{"PIC.BM", testing::DemoFile("SEC_CMP.bm").substr(0, 40)}})},
    {"ANoteThatNothingWaitsAfter", kBmNote, "",
     Typed("LOAD BM,PIC.BM", {{"PIC.BM", testing::DemoFile("SEC_CMP.bm")}})},
    {"TheUndoFeedbackUntilTheNextEdit", "Undone: PAL[0][0]=1", "",
     [](PassingTexts& t, Session&) {
       const Next start = MainScreen(t);
       t.TypeStatement("PAL[0][0]=1");
       t.backend.PushKey(keys::Char(keys::kCtrlZ));
       return start;
     },
     true},
    {"AMessageOnTheGrid", kNotPalMessage, " ", BadPaletteDropped(Grid)},
    {"AMessageOnThePreview", kNotPalMessage, " ", BadPaletteDropped(Preview)},
    {"ThePreviewsSavePromptAnswered", "Save BM as:? COPY.BM", keys::Char(keys::kEnter),
     SaveTyped("COPY.BM")},
    {"ThePreviewsSavePromptCancelled", "Save BM as:? COPY.BM", keys::Char(keys::kEsc),
     SaveTyped("COPY.BM")},
    {"ThePreviewsSavePromptsFailure", kBadDeviceMessage, " ",
     SaveTyped("NODIR/COPY.BM" + keys::Char(keys::kEnter))},
    {"TheDemoNoticeAtStart", kDemoFilesMessage, " ",
     [](PassingTexts& t, Session& s) {
       for (const char* folder : {"/opt", "/opt/bin", "/opt/share", "/opt/share/tovik"}) {
         EXPECT_EQ(t.fs->MakeDir(folder), 0);
       }
       for (const char* name : {"secbase.PAL", "secbase.CMP", "SEC_CMP.bm"}) {
         t.WriteFile(std::string("/opt/share/tovik/") + name, testing::DemoFile(name));
       }
       s.program_dir = "/opt/bin";
       s.mode = RunMode::Window;
       MainScreen(t);
       return StartUp(s, TakeFileNames(t.ws, ""));
     }},
    {"TheOfferOfKeptWorkAtStart", kKeptWorkKeys, kIdleKey,
     [](PassingTexts& t, Session& s) {
       // A run before this one kept a changed palette.
       t.WriteDemoFiles();
       EXPECT_EQ(t.fs->MakeDir("/state"), 0);
       setenv("XDG_STATE_HOME", "/state", 1);
       Workspace kept_ws;
       HeadlessBackend kept_backend;
       Session kept(kept_ws, kept_backend.platform(), *t.fs);
       kept.mode = RunMode::Window;
       kept_ws.PAL[0][0] = 9;
       kept_ws.PaletteUnsaved = true;
       RecoverUnsavedWork(kept);
       s.mode = RunMode::Window;
       MainScreen(t);
       TakenNames all;
       all.palette = all.colour_map = all.bitmap = true;
       return StartUp(s, all);
     }},
};

void PrintTo(const PassingTextCase& c, std::ostream* os) { *os << c.name; }

void PassingTexts::SetUp() {
  InitialiseWorkspace(ws, 3);
  // Looks at the screen each time a text is reported and at every rest: the
  // first time the text is there, the rows are kept and the key that
  // dismisses it goes next in the script.
  const auto look = [this](HeadlessBackend& b) {
    const PassingTextCase& c = GetParam();
    if (seen) return;
    for (int row = 1; row <= Display::kRows; ++row) {
      if (d().TextRowString(row).find(c.shown) == std::string::npos) continue;
      seen = true;
      for (int r = 1; r <= Display::kRows; ++r) rows_while_shown.push_back(d().TextRowString(r));
      if (!c.dismiss.empty()) b.PushKey(c.dismiss);
      return;
    }
  };
  backend.on_idle = look;
  s.on_message = [this, look](const std::string&) { look(backend); };
  s.on_note = [this, look](const std::string&) { look(backend); };
}

TEST_P(PassingTexts, IsShownOnBlankCellsAndLeavesTheScreenAsDrawnAnew) {
  const PassingTextCase& c = GetParam();
  Next start = c.run(*this, s);
  ASSERT_EQ(RunUntilIdle(s, start), Next::Idle);
  if (!seen) {
    std::string screen;
    for (int row = 1; row <= Display::kRows; ++row) screen += d().TextRowString(row) + "|\n";
    FAIL() << "the text was never on the screen: " << c.shown << "\n" << screen;
  }
  if (c.gone_at_next_edit) {
    // The undo feedback waits for nothing: the next edit takes it away.
    backend.on_idle = nullptr;
    backend.PushText("PAL[1][0]=2");
    backend.PushKey(keys::Char(keys::kEnter));
    ASSERT_EQ(RunUntilIdle(s, Next::Idle), Next::Idle);
  }

  // While it was shown, the rest of the row where it ended held nothing.
  for (const std::string& row : rows_while_shown) {
    const size_t at = row.find(c.shown);
    if (at == std::string::npos) continue;
    EXPECT_EQ(row.substr(at + c.shown.size()), std::string(row.size() - at - c.shown.size(), ' '))
        << "beside the text: '" << row << "'";
  }

  // Dismissed, it left nothing: the screen is the one that the same
  // workspace draws afresh, pixel for pixel and cell for cell.
  for (int row = 1; row <= Display::kRows; ++row) {
    EXPECT_EQ(d().TextRowString(row).find(c.shown), std::string::npos)
        << "row " << row << ": '" << d().TextRowString(row) << "'";
  }
  const ScreenCopy after = d().Copy();
  backend.on_idle = nullptr;
  // The grid's first reading after it is drawn anew writes the pointer's
  // texts, as its entry after a dismissed text does.
  s.grid.current = screen_parts::kForgottenReading;
  ASSERT_EQ(RunUntilIdle(s, EntryOf(s, Next::Idle)), Next::Idle);
  const ScreenCopy fresh = d().Copy();
  for (int row = 1; row <= Display::kRows; ++row) {
    const auto cells = [&](const ScreenCopy& copy) {
      const size_t columns = copy.cells.size() / Display::kRows;
      return std::string(copy.cells.begin() + static_cast<std::ptrdiff_t>((row - 1) * columns),
                         copy.cells.begin() + static_cast<std::ptrdiff_t>(row * columns));
    };
    EXPECT_EQ(cells(after), cells(fresh)) << "text row " << row;
  }
  int differing = 0;
  for (size_t i = 0; i < after.pixels.size() && i < fresh.pixels.size(); ++i) {
    differing += after.pixels[i] != fresh.pixels[i] ? 1 : 0;
  }
  EXPECT_EQ(after.pixels.size(), fresh.pixels.size());
  EXPECT_EQ(differing, 0) << "pixels differ from the screen drawn anew";
}

INSTANTIATE_TEST_SUITE_P(EveryKind, PassingTexts, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<PassingTextCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace tovik
