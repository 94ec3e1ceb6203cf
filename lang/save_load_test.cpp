// SAVE and LOAD as typed on the command line.
#include <cerrno>

#include "lang/statements.h"
#include "tests/file_harness.h"

namespace tovik {
namespace {

using testing_files::BmFile;
using testing_files::Harness;
using testing_files::PixelPattern;
using testing_files::SameBytes;

// Runs a line as Enter does: with the blank that the commit appends.
void Type(Harness& h, const std::string& line) {
  h.ws.CommandLine = line + " ";
  RunStatement(h);
}

void SamplePalette(Workspace& ws) {
  for (int i = 0; i < kPalEntries; ++i) ws.PAL[i] = {int16_t(i % 64), int16_t(63 - i % 64), 7};
}

TEST(SaveLoad, SavingAndLoadingAPaletteGivesItBack) {
  Harness h;
  SamplePalette(h.ws);
  const auto palette = h.ws.PAL;
  Type(h, "SAVE PAL,A.PAL");
  EXPECT_EQ(h.Get("/A.PAL").size(), 768u);
  EXPECT_EQ(h.ws.PalFileName, "") << "SAVE never changes the current names";
  h.ws.PAL = {};
  Type(h, "LOAD PAL,A.PAL");
  EXPECT_EQ(h.ws.PAL, palette);
  EXPECT_EQ(h.ws.PalFileName, "A.PAL");
  EXPECT_EQ(h.s.display().Palette()[5].r, 5) << "the loaded palette is on the display";
  EXPECT_TRUE(h.messages.empty());
}

TEST(SaveLoad, TheTableNameAloneChoosesTheFormat) {
  Harness h;
  Type(h, "SAVE CMP,OUT.CMP");
  EXPECT_EQ(h.Get("/OUT.CMP").size(), 8320u);
  Type(h, "SAVE PAL,OUT.CMP");
  EXPECT_EQ(h.Get("/OUT.CMP").size(), 768u);
  Type(h, "SAVE PAL, B.PAL ,X");
  EXPECT_EQ(h.Get("/B.PAL").size(), 768u) << "the ends of the field are trimmed, field 3 ignored";
  EXPECT_TRUE(h.messages.empty());
}

// A read never makes a file: LOAD of a name that is not there says so and
// leaves the table, its current name and the folder as they were, for each
// table (the bitmap is not cleared either).
TEST(SaveLoad, LoadingAMissingNameSaysSoAndChangesNothing) {
  for (const char* table : {"PAL", "CMP", "BM"}) {
    SCOPED_TRACE(table);
    Harness h;
    SamplePalette(h.ws);
    h.ws.CMP[7] = 9;
    h.ws.BM[0][0] = 5;
    h.ws.PalFileName = "OLD.PAL";
    h.ws.CmpFileName = "OLD.CMP";
    h.ws.BmFileName = "OLD.BM";
    const Workspace before = h.ws;
    Type(h, std::string("LOAD ") + table + ",NEW.X");
    EXPECT_EQ(h.messages, std::vector<std::string>{"File does Not Exist!"});
    EXPECT_EQ(h.ws.PAL, before.PAL);
    EXPECT_EQ(h.ws.CMP, before.CMP);
    EXPECT_EQ(h.ws.BM, before.BM);
    EXPECT_EQ(h.ws.PalFileName, "OLD.PAL");
    EXPECT_EQ(h.ws.CmpFileName, "OLD.CMP");
    EXPECT_EQ(h.ws.BmFileName, "OLD.BM");
    EXPECT_EQ(h.List("/"), std::vector<std::string>{}) << "nothing is created";
  }
}

// A file that is there but refused still gives the table its name, as it
// always did: the refused file is what the reload keys read again.
TEST(SaveLoad, ARefusedFileIsRecordedAsTheTablesName) {
  Harness h;
  SamplePalette(h.ws);
  const auto palette = h.ws.PAL;
  h.Put("/NEW.PAL", "");
  Type(h, "LOAD PAL,NEW.PAL");
  EXPECT_EQ(h.messages, std::vector<std::string>{"Not a Pal-File!"});
  EXPECT_EQ(h.ws.PAL, palette);
  EXPECT_EQ(h.ws.PalFileName, "NEW.PAL");
}

TEST(SaveLoad, AnotherTableNameWritesNothingButTheGuardRuns) {
  Harness h;
  Type(h, "SAVE HL,X.CMP");
  EXPECT_TRUE(h.Exists("/X.CMP"));
  EXPECT_EQ(h.Get("/X.CMP"), "");
  Type(h, "LOAD L0,Y.CMP");
  EXPECT_FALSE(h.Exists("/Y.CMP")) << "a LOAD's guard makes no file";
  EXPECT_EQ(h.ws.CmpFileName, "");
  EXPECT_TRUE(h.messages.empty());
  Type(h, "LOAD L0,nodir/Y.CMP");
  EXPECT_EQ(h.messages, std::vector<std::string>{"76 Bad Filename or Device!"})
      << "a missing folder fails the guard as it always did";
}

TEST(SaveLoad, ParseFailuresAreReportedBeforeAnyFileIsTouched) {
  struct Case {
    const char* line;
    const char* message;
  };
  const Case cases[] = {
      {"SAVE PAL", "Syntax Error!"},
      {"LOAD PAL", "Syntax Error!"},
      {"SAVE PAL,C:\\DIR\\ABCDEFGHI.PAL", "Filename too long!"},  // a tail of 13
      {"LOAD BM,ABCDEFGHIJKLM", "Filename too long!"},
      {"SAVE PAL,DIR/ABCDEFGHI.PAL", "Filename too long!"},  // a slash separates too
  };
  for (const Case& c : cases) {
    Harness h;
    Type(h, c.line);
    EXPECT_EQ(h.messages, std::vector<std::string>{c.message}) << c.line;
    EXPECT_EQ(h.List("/"), std::vector<std::string>{}) << c.line;
    EXPECT_EQ(h.guard_code, 0) << c.line;
  }
}

TEST(SaveLoad, TheLengthRuleCountsOnlyTheTail) {
  Harness h;
  ASSERT_EQ(h.inner->MakeDir("/a-long-folder-name"), 0);
  Type(h, "SAVE PAL,A-LONG-FOLDER-NAME\\ABCDEFGH.PAL");
  EXPECT_TRUE(h.messages.empty());
  EXPECT_EQ(h.List("/a-long-folder-name"), std::vector<std::string>{"ABCDEFGH.PAL"});
  Type(h, "SAVE PAL,C:\\A.PAL");  // passes the rule; the folder C: is not there
  EXPECT_EQ(h.messages, std::vector<std::string>{"76 Bad Filename or Device!"});
}

TEST(SaveLoad, AnEmptyNameIsABadFileName) {
  Harness h;
  Type(h, "SAVE PAL,");
  EXPECT_EQ(h.messages, std::vector<std::string>{"52 Bad Filename or Device!"});
  EXPECT_EQ(h.List("/"), std::vector<std::string>{});
}

TEST(SaveLoad, LoadingABitmapClearsTheOldOneFirst) {
  Harness h;
  for (auto& row : h.ws.BM) row.fill(9);
  h.ws.BmSizeX = 20;
  h.ws.BmSizeY = 10;
  h.ws.BitmapUnsaved = false;
  h.Put("/x.pal", std::string(768, '\1'));
  Type(h, "LOAD BM,X.PAL");
  EXPECT_EQ(h.messages, std::vector<std::string>{"Not a BM File!"});
  EXPECT_EQ(h.ws.BmFileName, "X.PAL");
  EXPECT_EQ(h.ws.BM[0][0], 0);
  EXPECT_EQ(h.ws.BM[181][320], 0);
  EXPECT_EQ(h.ws.BM[182][0], 9) << "row 182 is not cleared";
  EXPECT_EQ(h.ws.BmSizeX, 20) << "a refused file leaves the sizes";
  EXPECT_TRUE(h.ws.BitmapUnsaved) << "the cleared table matches no file";

  h.Put("/a.bm", BmFile(2, 1, "ab"));
  Type(h, "LOAD BM,A.BM");
  EXPECT_EQ(h.ws.BM[0][1], 'b');
  EXPECT_EQ(h.ws.BM[0][2], 0);
  EXPECT_EQ(h.matched, (std::vector<FileMatch>{{FileKind::Bitmap, "A.BM"}}));
  EXPECT_EQ(h.ws.BmFileName, "A.BM");
}

TEST(SaveLoad, SavingABitmapTakesTheHeaderOfTheCurrentBitmapFile) {
  Harness h;
  const std::string current = BmFile(4, 4, PixelPattern(16));
  h.Put("/SEC_CMP.bm", current);
  Type(h, "LOAD BM,SEC_CMP.bm");
  Type(h, "SAVE BM,COPY.BM");
  EXPECT_TRUE(SameBytes(current, h.Get("/COPY.BM")));
  EXPECT_TRUE(SameBytes(current, h.Get("/SEC_CMP.bm")));
  EXPECT_EQ(h.ws.BmFileName, "SEC_CMP.bm");
}

TEST(SaveLoad, NamesMatchExistingFilesInAnyCase) {
  Harness h;
  h.Put("/my.pal", std::string(768, '\2'));
  Type(h, "LOAD PAL,MY.PAL");
  EXPECT_EQ(h.ws.PAL[0][0], 2);
  h.ws.PAL[0][0] = 3;
  Type(h, "SAVE PAL,MY.PAL");
  EXPECT_EQ(h.List("/"), std::vector<std::string>{"my.pal"});
  EXPECT_EQ(h.Get("/my.pal")[0], 3);
}

TEST(SaveLoad, AFailedSaveOfANewNameLeavesNoFile) {
  struct Case {
    const char* name;
    FsCall call;
    int error;
    bool named;  // the file system has no unnamed files: a hidden name and a rename
  };
  const Case cases[] = {
      {"full disk", FsCall::Write, ENOSPC, false},
      {"device error at the flush", FsCall::Flush, EIO, false},
      {"the name refused at the last step", FsCall::Link, EACCES, false},
      {"full disk, named", FsCall::Write, ENOSPC, true},
      {"rename refused, named", FsCall::Rename, EACCES, true},
  };
  for (const Case& c : cases) {
    for (const char* table : {"PAL", "CMP", "BM"}) {
      Harness h;
      h.fs.FailAlways(c.call, c.error);
      if (c.named) h.fs.FailAlways(FsCall::OpenUnnamed, EOPNOTSUPP);
      Type(h, std::string("SAVE ") + table + ",NEW.X");
      EXPECT_EQ(h.List("/"), std::vector<std::string>{}) << c.name << " " << table;
      EXPECT_EQ(h.messages, std::vector<std::string>{std::to_string(FailureCodeFor(c.error)) +
                                                     " Bad Filename or Device!"})
          << c.name << " " << table;
    }
  }
}

TEST(SaveLoad, ASaveKilledBeforeItsFileIsWholeLeavesNoEmptyFileOfANewName) {
  // A run killed half way cleans nothing up: here every call after the
  // first write fails, the removals included. The guard once created the
  // new name empty before the write, and that empty file stayed.
  for (const char* table : {"PAL", "CMP", "BM"}) {
    Harness h;
    h.fs.FailAlways(FsCall::Write, EIO);
    h.fs.FailAlways(FsCall::Remove, EIO);
    h.fs.FailAlways(FsCall::Link, EIO);
    h.fs.FailAlways(FsCall::Rename, EIO);
    Type(h, std::string("SAVE ") + table + ",NEW.X");
    EXPECT_EQ(h.List("/"), std::vector<std::string>{}) << table;
  }
}

TEST(SaveLoad, WhatASaveShowsIsAsItWasWhenNothingFails) {
  // The guard of a save no longer creates a new name, but a user sees the
  // same: a saved file and an empty file for a table that is saved inside
  // another (HL). A LOAD of a new name makes no file.
  Harness h;
  Type(h, "SAVE PAL,NEW.PAL");
  Type(h, "SAVE HL,HL.CMP");
  Type(h, "LOAD CMP,NEW.CMP");
  EXPECT_EQ(h.messages, std::vector<std::string>{"File does Not Exist!"});
  EXPECT_EQ(h.Get("/NEW.PAL").size(), 768u);
  EXPECT_EQ(h.Get("/HL.CMP"), "");
  EXPECT_EQ(h.List("/"), (std::vector<std::string>{"HL.CMP", "NEW.PAL"}));
}

TEST(SaveLoad, AFailedSaveOverAnOldFileKeepsIt) {
  Harness h;
  h.Put("/old.pal", "keep me");
  h.fs.FailAlways(FsCall::Write, ENOSPC);
  Type(h, "SAVE PAL,OLD.PAL");
  EXPECT_EQ(h.Get("/old.pal"), "keep me");
  EXPECT_EQ(h.List("/"), std::vector<std::string>{"old.pal"});
}

TEST(SaveLoad, AValueWithoutAByteLeavesNoNewFile) {
  Harness h;
  h.ws.CMP[3] = 256;
  Type(h, "SAVE CMP,NEW.CMP");
  EXPECT_EQ(h.messages, std::vector<std::string>{"5 Bad Filename or Device!"});
  EXPECT_EQ(h.List("/"), std::vector<std::string>{});
}

TEST(SaveLoad, AReadOnlyFilePassesTheGuardButIsNotSavedOver) {
  Harness h;
  h.Put("/ro.pal", std::string(768, '\4'));
  // As for a read-only file: the guard's opens for reading and writing and
  // for writing are refused (its third, for reading, passes), and so is the
  // writer's open for writing.
  for (int n : {1, 2, 4}) h.fs.FailCall(FsCall::Open, n, EACCES, "ro.pal");
  Type(h, "SAVE PAL,RO.PAL");
  EXPECT_EQ(h.messages, std::vector<std::string>{"70 Bad Filename or Device!"});
  EXPECT_EQ(h.Get("/ro.pal"), std::string(768, '\4'));
  EXPECT_EQ(h.List("/"), std::vector<std::string>{"ro.pal"});
}

}  // namespace
}  // namespace tovik
