#include "editor/startup.h"

#include <gtest/gtest.h>

namespace tovik {
namespace {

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

INSTANTIATE_TEST_SUITE_P(
    Cases, NameRuleTest,
    ::testing::Values(
        NameCase{"NoArguments", "", "secbase.PAL", "secbase.CMP", "SEC_CMP.bm", 0},
        NameCase{"UpperCased", "my.pal", "MY.PAL", "secbase.CMP", "SEC_CMP.bm", 0},
        NameCase{"FiveCharactersTaken", "A.PAL", "A.PAL", "secbase.CMP", "SEC_CMP.bm", 0},
        NameCase{"EndingAloneIgnored", ".PAL", "secbase.PAL", "secbase.CMP", "SEC_CMP.bm", 1},
        NameCase{"TwelveCharactersIgnored", "ABCDEFGH.PAL", "secbase.PAL", "secbase.CMP",
                 "SEC_CMP.bm", 1},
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
  EXPECT_TRUE(differ);
  for (int e = 0; e < 256; ++e) EXPECT_EQ(a.LRows[kWorkRow][e], 0);
}

TEST(StartUp, SameSeedGivesSameRows) {
  Workspace a;
  Workspace b;
  InitialiseWorkspace(a, 42);
  InitialiseWorkspace(b, 42);
  EXPECT_EQ(a.LRows, b.LRows);
}

}  // namespace
}  // namespace tovik
