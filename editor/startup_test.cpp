#include "editor/startup.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "editor/dispatch.h"
#include "editor/main_loop.h"
#include "files/file_system.h"
#include "files/guard.h"
#include "tests/headless_editor.h"
#include "tests/process.h"

namespace tovik {
namespace {

// A table the tail does not name is expected to keep its default, so those cases repeat the
// default with its mixed case. The name field becomes part of the test's name, so it must be
// unique and hold no blanks or punctuation.
struct NameCase {
  const char* name;
  const char* tail;
  const char* pal;
  const char* cmp;
  const char* bm;
  int ignored;
};

class NameRuleTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(NameRuleTest, TakesNamesByEndingAndLength) {
  const NameCase& c = GetParam();
  Workspace ws;
  InitialiseWorkspace(ws, 1);
  const TakenNames taken = TakeFileNames(ws, c.tail);
  EXPECT_EQ(ws.PalFileName, c.pal);
  EXPECT_EQ(ws.CmpFileName, c.cmp);
  EXPECT_EQ(ws.BmFileName, c.bm);
  EXPECT_EQ(static_cast<int>(taken.ignored.size()), c.ignored);
}

// Empty fields are dropped, not counted: " a.pal, b.cmp ,,c.bm " gives three names and 0 ignored,
// although two commas stand together. ".PAL" has an ending but nothing before it, so it counts as
// 1 ignored and the default palette name stays.
INSTANTIATE_TEST_SUITE_P(
    Cases, NameRuleTest,
    ::testing::Values(
        NameCase{"NoArguments", "", "secbase.PAL", "secbase.CMP", "SEC_CMP.bm", 0},
        NameCase{"UpperCased", "my.pal", "MY.PAL", "secbase.CMP", "SEC_CMP.bm", 0},
        NameCase{"FiveCharactersTaken", "A.PAL", "A.PAL", "secbase.CMP", "SEC_CMP.bm", 0},
        NameCase{"EndingAloneIgnored", ".PAL", "secbase.PAL", "secbase.CMP", "SEC_CMP.bm", 1},
        // Names of 12 characters or more were once ignored; a desktop hands
        // over long names, so they count now.
        NameCase{"TwelveCharactersTaken", "ABCDEFGH.PAL", "ABCDEFGH.PAL", "secbase.CMP",
                 "SEC_CMP.bm", 0},
        NameCase{"LongFolderTaken", "../palettes/level2.pal", "../PALETTES/LEVEL2.PAL",
                 "secbase.CMP", "SEC_CMP.bm", 0},
        NameCase{"ElevenCharactersTaken", "ABCDEFG.CMP", "secbase.PAL", "ABCDEFG.CMP", "SEC_CMP.bm",
                 0},
        NameCase{"ShortBitmapTaken", "A.BM", "secbase.PAL", "secbase.CMP", "A.BM", 0},
        NameCase{"BlanksAndCommas", " a.pal, b.cmp ,,c.bm ", "A.PAL", "B.CMP", "C.BM", 0},
        NameCase{"LaterNameReplaces", "X.PAL Y.PAL", "Y.PAL", "secbase.CMP", "SEC_CMP.bm", 0},
        NameCase{"DirectoryPartWithinLength", "D\\X.PAL", "D\\X.PAL", "secbase.CMP", "SEC_CMP.bm",
                 0},
        NameCase{"OtherEndingsIgnored", "notes.txt x.pal", "X.PAL", "secbase.CMP", "SEC_CMP.bm",
                 1}),
    [](const auto& info) { return std::string(info.param.name); });

// Here the ignored fields are compared as text, so their order and case matter as well as their
// number.
struct ArgumentsCase {
  const char* name;
  std::vector<std::string> arguments;
  const char* pal;
  const char* bm;
  std::vector<std::string> ignored;
};

class ArgumentsRuleTest : public ::testing::TestWithParam<ArgumentsCase> {};

TEST_P(ArgumentsRuleTest, TakesFullPathsWholeAndTheRestByTheTailRule) {
  const ArgumentsCase& c = GetParam();
  auto fs = MakeMemoryFileSystem();
  ASSERT_EQ(fs->MakeDir("/My Files"), 0);
  // The only file in this file system. Its name holds blanks and a comma, so it is taken whole
  // only because the file exists; ASSERT stops the test if the set-up fails, since the name would
  // then be split.
  ASSERT_EQ(WriteWholeFile(*fs, "/My Files/Level 2, dark.Pal", "x"), 0);
  Workspace ws;
  InitialiseWorkspace(ws, 1);
  const TakenNames taken = TakeFileNames(ws, *fs, c.arguments);
  EXPECT_EQ(ws.PalFileName, c.pal);
  EXPECT_EQ(ws.BmFileName, c.bm);
  EXPECT_EQ(taken.ignored, c.ignored);
}

// Wall.bm does not exist either, but its path has no blank or comma, so it stays one name.
// "/tmp/a.pal /tmp/b.bm" names no file and has a blank, so the tail rule splits it and upper-cases
// both halves.
INSTANTIATE_TEST_SUITE_P(
    Cases, ArgumentsRuleTest,
    ::testing::Values(ArgumentsCase{"FullPathKeepsItsCase",
                                    {"/home/ann/Game/Wall.bm"},
                                    "secbase.PAL",
                                    "/home/ann/Game/Wall.bm",
                                    {}},
                      ArgumentsCase{"AFileWithBlanksAndACommaIsOneName",
                                    {"/My Files/Level 2, dark.Pal"},
                                    "/My Files/Level 2, dark.Pal",
                                    "SEC_CMP.bm",
                                    {}},
                      // No such file: the blank separates two names, as the tail rule reads.
                      ArgumentsCase{"AMissingPathWithABlankIsAList",
                                    {"/tmp/a.pal /tmp/b.bm"},
                                    "/TMP/A.PAL",
                                    "/TMP/B.BM",
                                    {}},
                      ArgumentsCase{"AFullPathOfNoKnownEndingIsIgnored",
                                    {"/home/ann/notes.txt", "x.pal"},
                                    "X.PAL",
                                    "SEC_CMP.bm",
                                    {"/home/ann/notes.txt"}},
                      ArgumentsCase{"ArgumentsKeepTheirOrder",
                                    {"/a/first.pal", "second.pal"},
                                    "SECOND.PAL",
                                    "SEC_CMP.bm",
                                    {}},
                      ArgumentsCase{
                          "OtherArgumentsSplitAsATail", {"a.pal,b.bm"}, "A.PAL", "B.BM", {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Start-up in a folder with some, none or all of the default files, with
// the demo files installed in /opt/share/tovik beside /opt/bin.
struct DemoCase {
  const char* name;
  RunMode mode;
  const char* tail;
  std::vector<std::string> here;  // default files in the current folder
  bool demo;                      // the demo files are read
  // Default files that the start itself must make; those already in the folder are listed in
  // `here` instead.
  std::vector<std::string> created;
};

class DemoStartTest : public ::testing::TestWithParam<DemoCase> {};

TEST_P(DemoStartTest, OpensOnTheDemoFilesOnlyWhereNoDefaultFileIs) {
  const DemoCase& c = GetParam();
  test::HeadlessEditor e;
  for (const char* folder : {"/opt", "/opt/bin", "/opt/share", "/opt/share/tovik"}) {
    ASSERT_EQ(e.fs->MakeDir(folder), 0);
  }
  const char* const defaults[] = {"secbase.PAL", "secbase.CMP", "SEC_CMP.bm"};
  for (const char* name : defaults) {
    e.WriteFile(std::string("/opt/share/tovik/") + name, testing::DemoFile(name));
  }
  for (const std::string& name : c.here) e.WriteFile(name, testing::DemoFile(name));
  e.s.program_dir = "/opt/bin";
  e.s.mode = c.mode;
  std::vector<std::string> shown;
  e.s.on_message = [&](const std::string& m) { shown.push_back(m); };
  e.s.on_note = [&](const std::string& m) { shown.push_back(m); };
  InitialiseWorkspace(e.ws, 1);
  RunUntilIdle(e.s, StartUp(e.s, TakeFileNames(e.ws, c.tail)));

  const bool demo_said = !shown.empty() && shown.back() == kDemoFilesMessage;
  EXPECT_EQ(demo_said, c.demo);
  if (c.demo) {
    EXPECT_EQ(shown, (std::vector<std::string>{"BM File!", kDemoFilesNote, kDemoFilesMessage}));
    // Each stays on its own row of the 320-pixel screen, 40 characters.
    EXPECT_LE(std::string(kDemoFilesNote).size(), 40u);
    EXPECT_LE(std::string(kDemoFilesMessage).size(), 40u);
    EXPECT_EQ(e.ws.BmSizeX, 64);
    EXPECT_NE(e.ws.PAL[255][0], 0);
    // The names stay the default ones, in the current folder.
    EXPECT_EQ(e.ws.PalFileName, "secbase.PAL");
    EXPECT_EQ(e.ws.BmFileName, "SEC_CMP.bm");
  }
  for (const char* name : defaults) {
    const bool expected = std::count(c.here.begin(), c.here.end(), name) +
                              std::count(c.created.begin(), c.created.end(), name) >
                          0;
    EXPECT_EQ(FileExists(*e.fs, name), expected) << name;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DemoStartTest,
    ::testing::Values(
        DemoCase{"NoDefaultFileOpensTheDemoFiles", RunMode::Window, "", {}, true, {}},
        // The original start, but a missing default is said
        // not to exist and is never created.
        DemoCase{"OneDefaultFileKeepsTheOldStart", RunMode::Window, "", {"secbase.PAL"}, false, {}},
        DemoCase{"AGivenNameKeepsTheOldStart", RunMode::Window, "x.pal", {}, false, {}},
        DemoCase{"WithoutAWindowNothingIsRead", RunMode::Headless, "", {}, false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// A file opened from a desktop arrives as a full path, and the run starts
// wherever the desktop starts programs: the default names of the other
// tables are read where their files exist, and no empty file is made.
TEST(StartUp, AFullPathLeavesMissingDefaultFilesUnmade) {
  test::HeadlessEditor e;
  ASSERT_EQ(e.fs->MakeDir("/home"), 0);
  e.WriteFile("/home/level.pal", testing::DemoFile("secbase.PAL"));
  e.WriteFile("secbase.CMP", testing::DemoFile("secbase.CMP"));
  InitialiseWorkspace(e.ws, 1);
  const TakenNames taken = TakeFileNames(e.ws, *e.fs, {"/home/level.pal"});
  EXPECT_TRUE(taken.full_path);
  RunUntilIdle(e.s, StartUp(e.s, taken));
  EXPECT_NE(e.ws.PAL[255][0], 0);
  EXPECT_NE(e.ws.CMP[31 * 256 + 255], 0) << "the default colour map that is there is read";
  EXPECT_FALSE(FileExists(*e.fs, "SEC_CMP.bm"));
  // A short name typed in a shell starts as it always did, but a missing
  // default is said not to exist, in the order of the tables, and never made.
  test::HeadlessEditor typed;
  typed.WriteFile("level.pal", testing::DemoFile("secbase.PAL"));
  std::vector<std::string> shown;
  typed.s.on_message = [&](const std::string& m) { shown.push_back(m); };
  InitialiseWorkspace(typed.ws, 1);
  RunUntilIdle(typed.s, StartUp(typed.s, TakeFileNames(typed.ws, *typed.fs, {"level.pal"})));
  EXPECT_EQ(shown, (std::vector<std::string>{"File does Not Exist!", "File does Not Exist!"}));
  EXPECT_FALSE(FileExists(*typed.fs, "SEC_CMP.bm"));
  EXPECT_FALSE(FileExists(*typed.fs, "secbase.CMP"));
}

// F9, F10 and F11 of a name whose file is not there say so, read nothing
// and make no file.
TEST(StartUp, AReloadOfAMissingFileSaysSoAndCreatesNothing) {
  for (const FileTable& t : kFileTables) {
    SCOPED_TRACE(t.word);
    test::HeadlessEditor e;
    std::vector<std::string> shown;
    e.s.on_message = [&](const std::string& m) { shown.push_back(m); };
    InitialiseWorkspace(e.ws, 1);
    e.ws.BM[0][0] = 5;
    const Workspace before = e.ws;
    RunUntilIdle(e.s, ReloadFile(e.s, t.kind));
    EXPECT_EQ(shown, std::vector<std::string>{"File does Not Exist!"});
    EXPECT_FALSE(FileExists(*e.fs, e.ws.*t.name));
    EXPECT_EQ(e.ws.PAL, before.PAL);
    EXPECT_EQ(e.ws.CMP, before.CMP);
    EXPECT_EQ(e.ws.BM, before.BM);
  }
}

TEST(StartUp, RandomRowsAreNeverZeroAndDifferBetweenSeeds) {
  Workspace a;
  Workspace b;
  InitialiseWorkspace(a, 1);
  InitialiseWorkspace(b, 2);
  bool differ = false;
  for (int row = 0; row < 4; ++row) {
    for (int e = 0; e < 256; ++e) {
      EXPECT_GE(a.LRows[row][e], 1);
      EXPECT_LE(a.LRows[row][e], 255);
      differ |= a.LRows[row][e] != b.LRows[row][e];
    }
  }
  // Checked after the loops, because two seeds may agree in single entries by chance; one
  // differing entry is enough.
  EXPECT_TRUE(differ);
  // The work row shares the table with the random rows but must start at zero.
  for (int e = 0; e < 256; ++e) EXPECT_EQ(a.LRows[kWorkRow][e], 0);
}

// Rows must depend on the seed alone, so that a run with a fixed seed can be repeated.
TEST(StartUp, SameSeedGivesSameRows) {
  Workspace a;
  Workspace b;
  InitialiseWorkspace(a, 42);
  InitialiseWorkspace(b, 42);
  EXPECT_EQ(a.LRows, b.LRows);
}

}  // namespace
}  // namespace tovik
