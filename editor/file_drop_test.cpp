// A file dropped on the window: opened by its ending as LOAD opens it, on
// every screen, and a file of no known kind changes nothing.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "editor/dispatch.h"
#include "editor/edits.h"
#include "editor/statement.h"
#include "files/guard.h"
#include "formats/bm.h"
#include "lang/open_file.h"
#include "model/whole_bitmap.h"
#include "tests/headless_editor.h"
#include "tests/png_samples.h"
#include "tests/process.h"

namespace tovik {
namespace {

// A headless editor resting on the main screen over the demo files' folder
// /d, which also holds a short palette and a text file; it keeps the
// messages and notes it shows.
struct DropEditor : test::HeadlessEditor {
  DropEditor() {
    EXPECT_EQ(fs->MakeDir("/d"), 0);
    WriteFile("/d/level.PAL", testing::DemoFile("secbase.PAL"));
    WriteFile("/d/Map.cmp", testing::DemoFile("secbase.CMP"));
    WriteFile("/d/wall.bm", testing::DemoFile("SEC_CMP.bm"));
    WriteFile("/d/a long name, with blanks.pal", testing::DemoFile("secbase.PAL"));
    WriteFile("/d/short.pal", std::string(10, '\1'));
    WriteFile("/d/notes.txt", "hello");
    s.on_message = [this](const std::string& m) { shown.push_back(m); };
    s.on_note = [this](const std::string& m) { shown.push_back("note: " + m); };
    ws.CommandLine = "PAL[0] ";
    ws.CursorPosition = 7;
    RunUntilIdle(s, Next::MainLoopFullEntry);
  }

  // Drops the files and lets the editor take them.
  Next Drop(const std::vector<std::string>& paths, Next from = Next::MainPoll) {
    for (const std::string& p : paths) backend.PushDrop(p);
    return RunUntilIdle(s, from);
  }

  std::vector<std::string> shown;
};

bool SameTables(const Workspace& a, const Workspace& b) {
  return a.PAL == b.PAL && a.CMP == b.CMP && a.BM == b.BM && a.BmSizeX == b.BmSizeX &&
         a.BmSizeY == b.BmSizeY && a.LRows == b.LRows;
}

TEST(FileDrop, OpensEachTableByItsEndingInAnyCase) {
  DropEditor e;
  e.Drop({"/d/level.PAL", "/d/Map.cmp", "/d/wall.bm"});
  EXPECT_EQ(e.ws.PalFileName, "/d/level.PAL");
  EXPECT_EQ(e.ws.CmpFileName, "/d/Map.cmp");
  EXPECT_EQ(e.ws.BmFileName, "/d/wall.bm");
  EXPECT_EQ(e.ws.BmSizeX, 64);
  EXPECT_EQ(e.shown, std::vector<std::string>{"note: BM File!"});
  // The palette went to the display, and the command line was left alone.
  EXPECT_EQ(e.d().Palette()[255].r, e.ws.PAL[255][0]);
  EXPECT_EQ(e.ws.CommandLine, "PAL[0] ");
  EXPECT_EQ(e.ws.CursorPosition, 7);
}

// A dropped bitmap larger than the table is read whole as LOAD reads it,
// with its notice after the note, and the drop is one undo step.
TEST(FileDrop, ALargeBitmapIsKeptWholeAndSaidSo) {
  DropEditor e;
  const int32_t size_x = e.ws.BmSizeX;
  std::vector<uint8_t> pixels(400 * 256);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i % 241);
  e.WriteFile("/d/big.bm", EncodeWholeBm(400, 256, pixels));
  e.Drop({"/d/big.bm"});
  EXPECT_EQ(e.shown, (std::vector<std::string>{
                         "note: BM File!",
                         "note: /d/big.bm: 400 x 256, shown 320 x 182; the rest is kept"}));
  ASSERT_NE(e.ws.BmWhole, nullptr);
  EXPECT_EQ(e.ws.BmWhole->pixels, pixels);
  EXPECT_EQ(e.ws.BmSizeX, 320);
  EXPECT_EQ(MoveThroughHistory(e.s, HistoryMove::Undo), "Undone: LOAD /d/big.bm");
  EXPECT_EQ(e.ws.BmWhole, nullptr);
  EXPECT_EQ(e.ws.BmSizeX, size_x);
}

// The same files dropped and given to LOAD leave the same tables and say the
// same, a refused file included.
TEST(FileDrop, EndsAsTheLoadStatementEnds) {
  struct Case {
    const char* path;
    const char* statement;
  };
  for (const Case c :
       {Case{"/d/level.PAL", "LOAD PAL,/D/LEVEL.PAL "}, Case{"/d/wall.bm", "LOAD BM,/D/WALL.BM "},
        Case{"/d/short.pal", "LOAD PAL,/D/SHORT.PAL "}}) {
    DropEditor dropped;
    dropped.Drop({c.path});
    DropEditor typed;
    typed.ws.CommandLine = c.statement;
    RunUntilIdle(typed.s, RunStatement(typed.s));
    EXPECT_TRUE(SameTables(dropped.ws, typed.ws)) << c.path;
    EXPECT_EQ(dropped.shown, typed.shown) << c.path;
  }
  DropEditor refused;
  refused.Drop({"/d/short.pal"});
  EXPECT_EQ(refused.shown, std::vector<std::string>{"Not a Pal-File!"});
  EXPECT_EQ(refused.ws.PalFileName, "/d/short.pal");  // recorded, as LOAD records it
}

TEST(FileDrop, AFileOfNoKnownKindChangesNothing) {
  DropEditor e;
  const Workspace before = e.ws;
  e.Drop({"/d/notes.txt", "/d/.pal"});
  EXPECT_EQ(e.shown, (std::vector<std::string>{UnknownKindMessage(), UnknownKindMessage()}));
  EXPECT_EQ(UnknownKindMessage(), "Not PAL/CMP/BM/GPL/ACT/PNG/HEX/TXT/ASE!");
  EXPECT_LE(UnknownKindMessage().size(), 40u) << "one row of the main screen";
  EXPECT_TRUE(SameTables(e.ws, before));
  EXPECT_EQ(e.ws.PalFileName, before.PalFileName);
  EXPECT_FALSE(FileExists(*e.fs, "/d/.pal")) << "nothing is created for it";
}

TEST(FileDrop, ANameOfAnyLengthIsOpened) {
  DropEditor e;
  e.Drop({"/d/a long name, with blanks.pal"});
  EXPECT_TRUE(e.shown.empty());
  EXPECT_EQ(e.ws.PalFileName, "/d/a long name, with blanks.pal");
}

// A drop that arrives while a message waits for its key is taken after it.
TEST(FileDrop, ADropWaitsWhileAMessageWaits) {
  DropEditor e;
  e.backend.PushDrop("/d/notes.txt");
  e.backend.PushDrop("/d/level.PAL");
  e.backend.PushKey("x");  // answers the first drop's message
  RunUntilIdle(e.s, Next::MainPoll);
  EXPECT_EQ(e.shown, std::vector<std::string>{UnknownKindMessage()});
  EXPECT_EQ(e.ws.PalFileName, "/d/level.PAL");
}

TEST(FileDrop, TheGridAndThePreviewShowTheFileAndStay) {
  struct Case {
    const char* name;
    Next screen;
    Next poll;
  };
  for (const Case c : {Case{"grid", Next::ColourMapGrid, Next::GridPoll},
                       Case{"preview", Next::BitmapPreview, Next::PreviewPoll}}) {
    DropEditor e;
    RunUntilIdle(e.s, c.screen);
    ASSERT_EQ(e.s.resume, c.poll);
    e.Drop({"/d/Map.cmp", "/d/wall.bm"}, c.poll);
    EXPECT_EQ(e.s.resume, c.poll) << c.name;
    EXPECT_EQ(e.ws.CmpFileName, "/d/Map.cmp") << c.name;
    EXPECT_EQ(e.ws.BmSizeX, 64) << c.name;
  }
}

// A drop is one undo step: Ctrl+Z gives back every table and name it took.
TEST(FileDrop, IsOneUndoStep) {
  DropEditor e;
  const auto before = std::make_unique<Workspace>(e.ws);
  e.Drop({"/d/level.PAL", "/d/wall.bm"});
  ASSERT_FALSE(SameTables(e.ws, *before));
  e.backend.PushKey(std::string(1, '\x1a'));  // Ctrl+Z: the bitmap's drop
  e.backend.PushKey(std::string(1, '\x1a'));  // and the palette's
  RunUntilIdle(e.s, Next::MainPoll);
  EXPECT_TRUE(SameTables(e.ws, *before));
  EXPECT_EQ(e.ws.PalFileName, before->PalFileName);
  EXPECT_EQ(e.ws.BmFileName, before->BmFileName);
}

// The formats IMPORT reads open as IMPORT opens them: a GIMP palette, a
// JASC palette under the native ending, a picture as the bitmap.
TEST(FileDrop, OpensOtherProgramsFilesAsImportDoes) {
  DropEditor e;
  e.WriteFile("/d/warm.gpl", "GIMP Palette\n255 0 0 red\n0 255 0\n");
  e.WriteFile("/d/text.pal", "JASC-PAL\r\n0100\r\n1\r\n0 0 255\r\n");
  e.Drop({"/d/warm.gpl"});
  EXPECT_EQ(e.ws.PAL[0], (std::array<int16_t, 3>{63, 0, 0}));
  EXPECT_EQ(e.ws.PAL[1], (std::array<int16_t, 3>{0, 63, 0}));
  e.Drop({"/d/text.pal"});
  EXPECT_EQ(e.ws.PAL[0], (std::array<int16_t, 3>{0, 0, 63}));
  e.shown.clear();
  e.Drop({"/d/notes.txt"});
  EXPECT_EQ(e.shown, std::vector<std::string>{"Not PAL/CMP/BM/GPL/ACT/PNG/HEX/TXT/ASE!"});
}

// A picture larger than the table is read whole, as IMPORT reads it: the
// table shows its bottom-left part and the rest is kept beside it.
TEST(FileDrop, APictureLargerThanTheTableIsReadWhole) {
  DropEditor e;
  e.WriteFile("/d/wide.png", test::WriteSamplePng(test::RgbSample(400, 256)));
  e.Drop({"/d/wide.png"});
  ASSERT_TRUE(e.ws.BmWhole);
  EXPECT_EQ(e.ws.BmWhole->width, 400);
  EXPECT_EQ(e.ws.BmWhole->height, 256);
  EXPECT_EQ(e.ws.BmSizeX, 320);
  EXPECT_EQ(e.ws.BmSizeY, 182);
  EXPECT_EQ(e.ws.BM[0][0], e.ws.BmWhole->at(0, 0));
  // The notice counts every pixel of the picture.
  ASSERT_EQ(e.shown.size(), 1u);
  EXPECT_EQ(e.shown[0].rfind("note: Inexact colours: ", 0), 0u) << e.shown[0];
  EXPECT_NE(e.shown[0].find(" of 102400 pixels"), std::string::npos) << e.shown[0];
}

// .TXT is the ending of every kind of text: a Paint.NET palette opens as
// IMPORT reads it, and any other text (a script, notes) is of no known kind
// and changes nothing, as before the palette had that ending.
TEST(FileDrop, ATextOpensOnlyWhenItIsAPalette) {
  DropEditor e;
  e.WriteFile("/d/warm.TXT", "; warm\r\nFFFF0000\r\n00FFFF00\r\n");
  e.WriteFile("/d/script.txt", "L0[5]=1\nSAVE PAL,X.PAL\n");
  e.WriteFile("/d/cool.hex", "#0000ff\n");
  e.Drop({"/d/warm.TXT"});
  EXPECT_EQ(e.shown, std::vector<std::string>{"note: 2 colours read (Paint.NET palette)"});
  EXPECT_EQ(e.ws.PAL[0], (std::array<int16_t, 3>{63, 0, 0}));
  EXPECT_EQ(e.ws.PAL[1], (std::array<int16_t, 3>{63, 63, 0}));
  e.Drop({"/d/cool.hex"});
  EXPECT_EQ(e.ws.PAL[0], (std::array<int16_t, 3>{0, 0, 63}));
  const Workspace before = e.ws;
  e.shown.clear();
  e.Drop({"/d/script.txt", "/d/none.txt"});
  EXPECT_EQ(e.shown, (std::vector<std::string>{UnknownKindMessage(), UnknownKindMessage()}));
  EXPECT_TRUE(SameTables(e.ws, before));
}

}  // namespace
}  // namespace tovik
