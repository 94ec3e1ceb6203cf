// CHECK PAL and CHECK CMP on small hand-made tables whose findings are
// known, on the demo files, and the statements it refuses.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "lang/colour_commands.h"
#include "lang/statements.h"
#include "tests/demo_files.h"

namespace tovik {
namespace {

using Lines = std::vector<std::string>;

// A grey ramp: entry i is grey i for 0..63, then the same again from 64, so
// that every colour of 64..255 repeats one of 0..63. The map shows each
// colour as itself at every level.
std::unique_ptr<Workspace> GreyRamp() {
  auto ws = std::make_unique<Workspace>();
  for (int e = 0; e < kPalEntries; ++e) {
    const auto v = static_cast<int16_t>(e % 64);
    ws->PAL[e] = {v, v, v};
  }
  for (int level = 0; level < kLevels; ++level) {
    for (int c = 0; c < kColours; ++c) ws->CMP[level * kColours + c] = static_cast<int16_t>(c);
  }
  return ws;
}

// 64 distinct colours in entries 0..63, and 64..255 all different too: a
// palette without duplicates.
std::unique_ptr<Workspace> DistinctPalette() {
  auto ws = GreyRamp();
  for (int e = 64; e < kPalEntries; ++e) {
    ws->PAL[e] = {static_cast<int16_t>(e % 64), static_cast<int16_t>(e / 64),
                  static_cast<int16_t>(63 - e % 64)};
  }
  return ws;
}

Listing Check(Workspace& ws, const std::string& what) {
  ws.CommandLine = "CHECK " + what + " ";
  auto fs = MakeMemoryFileSystem();
  const Outcome out = ExecuteStatement(ws, *fs);
  EXPECT_TRUE(out.reports.empty());
  EXPECT_TRUE(out.changed.Empty()) << "a check changes nothing";
  EXPECT_TRUE(out.listing.has_value());
  return out.listing.value_or(Listing{});
}

TEST(Check, APaletteWithoutFaultsReportsNoFinding) {
  auto ws = DistinctPalette();
  ws->BmSizeX = 16;
  ws->BmSizeY = 16;
  for (int r = 0; r < 16; ++r) {
    for (int c = 0; c < 16; ++c) ws->BM[r][c] = static_cast<int16_t>(16 * r + c);
  }
  const Listing l = Check(*ws, "PAL");
  EXPECT_EQ(l.findings, 0);
  EXPECT_EQ(l.lines,
            (Lines{"Palette check: 256 entries, the colour map's 32 levels, the bitmap of 16 x 16",
                   "Entries the bitmap leaves unused (not a finding): none",
                   "Findings: 0 duplicate colours, 0 shown at no level"}));
}

TEST(Check, PalFindsDuplicatesAndEntriesNoLevelShowsOrTheBitmapUses) {
  auto ws = DistinctPalette();
  ws->PAL[70] = ws->PAL[3];   // a group of three: 3, 70, 200
  ws->PAL[200] = ws->PAL[3];  // (3 is grey 3,3,3)
  ws->PAL[90] = ws->PAL[91];  // and a pair
  // No cell of any level shows 5 or 250; a value past 255 counts by its
  // low eight bits, as the screens look it up (260 shows entry 4).
  for (int level = 0; level < kLevels; ++level) {
    ws->CMP[level * kColours + 5] = 6;
    ws->CMP[level * kColours + 250] = 251;
    ws->CMP[level * kColours + 4] = 260;
  }
  // A bitmap of 2 x 1 with the entries 1 and 2; cells beyond its size do
  // not count.
  ws->BmSizeX = 2;
  ws->BmSizeY = 1;
  ws->BM[0][0] = 1;
  ws->BM[0][1] = 2;
  ws->BM[0][2] = 0;
  const Listing l = Check(*ws, "PAL");
  ASSERT_GE(l.lines.size(), 7u);
  EXPECT_EQ(l.lines[0],
            "Palette check: 256 entries, the colour map's 32 levels, the bitmap of 2 x 1");
  EXPECT_EQ(l.lines[1], "Same colour 3,3,3: entries 3 70 200");
  EXPECT_EQ(l.lines[2], "Same colour 27,1,36: entries 90 91");
  EXPECT_EQ(l.lines[3], "Entry 5 (5,5,5) is shown at no light level");
  EXPECT_EQ(l.lines[4], "Entry 250 (58,3,5) is shown at no light level");
  // The entries the bitmap leaves unused are one line of information: a
  // palette serves many bitmaps, so they count as no finding.
  EXPECT_EQ(l.lines[5], "Entries the bitmap leaves unused (not a finding): 0 3-255");
  EXPECT_EQ(l.lines.back(), "Findings: 2 duplicate colours, 2 shown at no level");
  EXPECT_EQ(l.lines.size(), 1u + 2 + 2 + 1 + 1);
  EXPECT_EQ(l.findings, 2 + 2);
}

TEST(Check, PalWithoutABitmapSaysSoAndCountsNothingForIt) {
  auto ws = GreyRamp();
  ws->BmSizeX = 0;
  ws->BmSizeY = 0;
  const Listing l = Check(*ws, "PAL");
  EXPECT_EQ(l.lines.front(), "Palette check: 256 entries, the colour map's 32 levels, no bitmap");
  ASSERT_GE(l.lines.size(), 3u);
  EXPECT_EQ(l.lines[1], "Same colour 0,0,0: entries 0 64 128 192");
  EXPECT_EQ(l.lines[l.lines.size() - 2],
            "No bitmap is loaded, so the entries it uses are not checked");
  EXPECT_EQ(l.lines.back(), "Findings: 64 duplicate colours, 0 shown at no level");
  EXPECT_EQ(l.findings, 64);
}

TEST(Check, CmpFindsLevelsThatBrightenAndLevel31ShowingAnotherColour) {
  auto ws = DistinctPalette();
  // Colour 40 darkens one grey a level, except at levels 4 and 9, which
  // show a lighter grey than the level above them.
  for (int level = 0; level < kLevels; ++level) {
    ws->CMP[level * kColours + 40] = static_cast<int16_t>(level + 9);
  }
  ws->CMP[4 * kColours + 40] = 60;
  ws->CMP[9 * kColours + 40] = 61;
  // Colour 41 at level 31 shows entry 42, another colour; colour 7 shows
  // entry 3, which has the same colour, and that is fine.
  ws->CMP[31 * kColours + 41] = 42;
  ws->PAL[7] = ws->PAL[3];
  ws->CMP[31 * kColours + 7] = 3;
  // Every colour but 40, 41 and 7 shows the same entry at every level.
  const Listing l = Check(*ws, "CMP");
  EXPECT_EQ(
      l.lines,
      (Lines{"Colour map check: 32 light levels of 256 colours",
             "Colour 40 is brighter than one level up, at levels 4 9",
             "Colour 41 at level 31 shows entry 42 (42,42,42), not its own colour 41,41,41",
             "Full-bright colours, the same entry at every level (not a finding): 0-6 8-39 42-255",
             "Findings: 1 brighter as the light falls, 1 not their own at level 31"}));
  EXPECT_EQ(l.findings, 2);
}

TEST(Check, TheDemoFilesAndAFadedMap) {
  auto ws = std::make_unique<Workspace>();
  ws->PAL = test::DemoPalette();
  ws->CMP = test::DemoColourMap();
  // The demo palette repeats one brown; its map shows every entry.
  const Listing pal = Check(*ws, "PAL");
  EXPECT_EQ(pal.lines[1], "Same colour 13,11,9: entries 212 243");
  EXPECT_EQ(pal.lines.back(), "Findings: 1 duplicate colour, 0 shown at no level");
  // Its map was made by the nearest entry by RGB distance: many colours
  // get lighter somewhere as the light falls. FADE's map has far fewer.
  const Listing demo = Check(*ws, "CMP");
  EXPECT_EQ(demo.lines.back(),
            "Findings: 115 brighter as the light falls, 0 not their own at level 31");
  FadeColourMap(*ws, FadeRequest{});
  const Listing faded = Check(*ws, "CMP");
  EXPECT_EQ(faded.lines.back(),
            "Findings: 7 brighter as the light falls, 0 not their own at level 31");
  EXPECT_EQ(faded.lines[faded.lines.size() - 2],
            "Full-bright colours, the same entry at every level (not a finding): 0");
}

TEST(Check, RefusesAnythingButPalOrCmp) {
  for (const char* line : {"CHECK BM ", "CHECK PAL,CMP ", "CHECK PAL[0] ", "CHECK  HL "}) {
    Workspace ws;
    ws.CommandLine = line;
    auto fs = MakeMemoryFileSystem();
    const Outcome out = ExecuteStatement(ws, *fs);
    ASSERT_EQ(out.reports.size(), 1u) << line;
    EXPECT_EQ(out.reports[0].text, "Syntax Error!") << line;
    EXPECT_FALSE(out.listing) << line;
  }
  // Blanks around the name are fine.
  Workspace ws;
  ws.CommandLine = "CHECK  C M P  ";
  auto fs = MakeMemoryFileSystem();
  EXPECT_TRUE(ExecuteStatement(ws, *fs).listing);
}

}  // namespace
}  // namespace tovik
