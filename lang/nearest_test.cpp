// Nearest-colour matching, against the palette cases that decide it and
// against a slow, obvious version over every pair of a random palette.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <random>

#include "lang/commands.h"
#include "model/workspace.h"

namespace tovik {
namespace {

using Colour = std::array<int16_t, 3>;

// Every entry (40, 40, 40) unless a case sets it: far from the colours the
// cases blend, so only the entries a case names can be nearest.
Workspace GreyPalette() {
  Workspace ws;
  for (auto& e : ws.PAL) e = {40, 40, 40};
  return ws;
}

// Written straight from the rules: the midpoint rounded down, the sum of
// the three absolute differences, the first entry strictly nearer than 255.
int SlowNearest(const Workspace& ws, int a, int b) {
  int target[3];
  for (int k = 0; k < 3; ++k) target[k] = (ws.PAL[a][k] + ws.PAL[b][k]) / 2;
  int best = 0;
  int best_distance = 255;
  for (int i = 0; i < 256; ++i) {
    int d = 0;
    for (int k = 0; k < 3; ++k) d += std::abs(ws.PAL[i][k] - target[k]);
    if (d < best_distance) {
      best = i;
      best_distance = d;
    }
  }
  return best;
}

TEST(NearestColour, MatchesTheCasesThatDecideIt) {
  const struct {
    const char* name;
    std::vector<std::pair<int, Colour>> entries;
    int a, b;
    int expected;
    bool grey = true;  // the other entries grey, else black
  } cases[] = {
      {"black and white meet at the grey of entry 2",
       {{0, {0, 0, 0}}, {1, {63, 63, 63}}, {2, {31, 31, 31}}},
       0,
       1,
       2},
      {"the midpoint rounds down: 10 and 13 give 11",
       {{0, {10, 10, 10}}, {1, {13, 13, 13}}, {7, {11, 11, 11}}, {8, {12, 12, 12}}},
       0,
       1,
       7},
      {"the lowest of two equally near entries wins",
       {{3, {0, 0, 0}}, {4, {20, 20, 20}}, {5, {10, 10, 11}}, {9, {10, 11, 10}}},
       3,
       4,
       5},
      {"a colour blended with itself gives the lowest entry of that colour",
       {{6, {1, 2, 3}}, {200, {1, 2, 3}}},
       200,
       200,
       6},
      {"a colour with no twin below it gives itself", {{77, {5, 6, 7}}}, 77, 77, 77},
      // Only a loaded palette file can hold components above 63. Every
      // entry but 0 lies 381 away from the blend, entry 0 384: a search
      // that took the nearest at any distance would give 1.
      {"nothing nearer than 255 gives 0", {{0, {255, 255, 255}}}, 0, 1, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Workspace ws = c.grey ? GreyPalette() : Workspace{};
    for (const auto& [i, colour] : c.entries) ws.PAL[i] = colour;
    EXPECT_EQ(NearestColour(ws, c.a, c.b), c.expected);
    EXPECT_EQ(NearestColour(ws, c.b, c.a), c.expected);
  }
}

TEST(NearestColour, PaletteOfOneColourAlwaysGivesZero) {
  Workspace ws = GreyPalette();
  for (int a = 0; a < 256; a += 17) {
    for (int b = 0; b < 256; b += 13) EXPECT_EQ(NearestColour(ws, a, b), 0);
  }
}

TEST(NearestColour, AgreesWithTheObviousSearchOverEveryPair) {
  std::mt19937 rng(20240611);
  // A coarse palette has many ties and many exact matches; a fine one few.
  for (int levels : {4, 64}) {
    SCOPED_TRACE(levels);
    Workspace ws;
    std::uniform_int_distribution<int> component(0, levels - 1);
    for (auto& e : ws.PAL) {
      for (auto& k : e) k = static_cast<int16_t>(component(rng) * (63 / (levels - 1)));
    }
    for (int a = 0; a < 256; ++a) {
      for (int b = 0; b < 256; ++b) {
        ASSERT_EQ(NearestColour(ws, a, b), SlowNearest(ws, a, b)) << a << ", " << b;
      }
    }
  }
}

TEST(NearestColour, KeepsEachDistanceInTheScratchTable) {
  Workspace ws = GreyPalette();
  ws.PAL[0] = {0, 0, 0};
  ws.PAL[1] = {10, 20, 30};
  NearestColour(ws, 0, 1);  // target (5, 10, 15)
  EXPECT_EQ(ws.ScratchTable[0], 30);
  EXPECT_EQ(ws.ScratchTable[1], 30);
  EXPECT_EQ(ws.ScratchTable[2], 35 + 30 + 25);
}

TEST(FillBlendRow, HoldsTheBlendOfEveryIndexWithTheColour) {
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> component(0, 7);
  Workspace ws;
  for (auto& e : ws.PAL) {
    for (auto& k : e) k = static_cast<int16_t>(component(rng) * 9);
  }
  const auto palette = ws.PAL;
  for (int c : {0, 31, 255}) {
    FillBlendRow(ws, c);
    for (int i = 0; i < 256; ++i) ASSERT_EQ(ws.LRows[kWorkRow][i], SlowNearest(ws, i, c)) << i;
    // The blend of c with itself: the lowest entry of c's colour.
    int lowest = 0;
    while (ws.PAL[lowest] != ws.PAL[c]) ++lowest;
    EXPECT_EQ(ws.LRows[kWorkRow][c], lowest);
  }
  EXPECT_EQ(ws.PAL, palette);
  for (int r = 0; r < 4; ++r) {
    for (int i = 0; i < 256; ++i) EXPECT_EQ(ws.LRows[r][i], 0);
  }
}

TEST(NearestColour, StrayIndexStaysInsideThePalette) {
  // The commands refuse such indices; the operation itself takes the low
  // eight bits rather than reading outside the table.
  Workspace ws = GreyPalette();
  ws.PAL[44] = {1, 1, 1};
  ws.PAL[45] = {1, 1, 1};
  EXPECT_EQ(NearestColour(ws, 300, 300), 44);
  EXPECT_EQ(NearestColour(ws, -212, -212), 44);
}

}  // namespace
}  // namespace tovik
