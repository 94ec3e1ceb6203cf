// MC and RD entered on the command line: their parsing, their scans and
// their refusals, and RD against a slow version that scans as written.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "lang/command_ops.h"
#include "lang/commands_test_support.h"
#include "lang/parse.h"
#include "tests/session_fixture.h"

namespace tovik {
namespace {

using test::Cmp;
using test::CommandPattern;
using test::SessionFixture;
using test::TablesOf;

using test::CommandCase;
using test::RunCases;

// One statement that must be refused; message is compared whole with the single text the session
// shows.
struct RefusalCase {
  const char* name;
  const char* statement;
  const char* message;
};

// Each case gets a session of its own, so no case sees what an earlier one left behind. An empty
// setup is allowed and leaves the CommandPattern tables as they are.
void RunRefusals(const std::vector<RefusalCase>& cases,
                 const std::function<void(Workspace&)>& setup) {
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + ": \"" + c.statement + "\"");
    SessionFixture f;
    CommandPattern(f.ws);
    if (setup) setup(f.ws);
    // Taken after setup, so that a difference can only come from the statement itself.
    const auto before = TablesOf(f.ws);
    f.Enter(c.statement, "x");
    // An assertion, because shown[0] is read next; a failure leaves the function and the remaining
    // cases do not run.
    ASSERT_EQ(f.shown.size(), 1u);
    EXPECT_EQ(f.shown[0].text, c.message);
    EXPECT_TRUE(TablesOf(f.ws) == before);
    EXPECT_FALSE(f.ws.ColourMapUnsaved);
  }
}

// Every entry black but 3 = (10, 20, 30), 7 = (10, 20, 30), 9 = (12, 20, 30).
void RegionPalette(Workspace& ws) {
  for (auto& e : ws.PAL) e = {0, 0, 0};
  // Two entries of one colour: MC meets 3 first and must then drop 7 as a repeat.
  ws.PAL[3] = ws.PAL[7] = {10, 20, 30};
  ws.PAL[9] = {12, 20, 30};
}

// 256 different colours.
void DistinctPalette(Workspace& ws) {
  for (int i = 0; i < 256; ++i) {
    // The pair (i % 64, i / 64) differs for each i and stays within 0..63: entry 200 is (8, 3, 5).
    ws.PAL[i] = {static_cast<int16_t>(i % 64), static_cast<int16_t>(i / 64), 5};
  }
}

// Both bounds count, hence the + 1: Row(r, 0, 1) gives two cells.
std::vector<int> Row(const std::array<int16_t, 256>& row, int first, int last) {
  return std::vector<int>(row.begin() + first, row.begin() + last + 1);
}

// In each check a is the workspace after the statement and b the one before it.
TEST(Mc, CollectsTheDistinctColoursOfARegion) {
  RunCases({
      {"a repeated colour is left out", "MC L1,10-12,20,30 ", RegionPalette,
       [](const Workspace& a, const Workspace& b) {
         EXPECT_EQ(Row(a.LRows[1], 0, 1), (std::vector<int>{3, 9}));
         // Two colours were collected, so the cells from 2 on must keep their old values; MC does
         // not clear the rest of the row.
         EXPECT_EQ(Row(a.LRows[1], 2, 255), Row(b.LRows[1], 2, 255));
       }},
      {"a range written high-first selects nothing", "MC L0,20-10,0-63,0-63 ", RegionPalette,
       [](const Workspace& a, const Workspace& b) { EXPECT_EQ(a.LRows, b.LRows); }},
      {"the last character of the row field decides", "MC L21,10-12,20,30 ", RegionPalette,
       [](const Workspace& a, const Workspace& b) {
         EXPECT_EQ(Row(a.LRows[1], 0, 1), (std::vector<int>{3, 9}));
         EXPECT_EQ(a.LRows[2], b.LRows[2]);
       }},
      {"a last character that is no digit reads as 0", "MC LX,10-12,20,30 ", RegionPalette,
       [](const Workspace& a, const Workspace&) {
         EXPECT_EQ(Row(a.LRows[0], 0, 1), (std::vector<int>{3, 9}));
       }},
      {"blanks inside the row field", "MC L 3 , 10-12 , 20 , 30 ", RegionPalette,
       [](const Workspace& a, const Workspace&) {
         // As typed the field ends in a blank, which would read as row 0; row 3 comes out only if
         // blanks are gone before the last character is judged.
         EXPECT_EQ(Row(a.LRows[3], 0, 1), (std::vector<int>{3, 9}));
       }},
      {"four characters", "MC LXY2,10-12,20,30 ", RegionPalette,
       [](const Workspace& a, const Workspace&) {
         EXPECT_EQ(Row(a.LRows[2], 0, 1), (std::vector<int>{3, 9}));
       }},
      {"fields after the fourth are ignored", "MC L1,10-12,20,30,0-0,XYZ ", RegionPalette,
       [](const Workspace& a, const Workspace&) {
         EXPECT_EQ(Row(a.LRows[1], 0, 1), (std::vector<int>{3, 9}));
       }},
      {"a range field may be any operand", "MC L1,L0[10-12],PAL[20][0],30 ", RegionPalette,
       [](const Workspace& a, const Workspace&) {
         // Only the first bracket pair of an operand counts: L0[10-12] gives 10-12 and PAL[20][0]
         // gives 20, its second pair playing no part.
         EXPECT_EQ(Row(a.LRows[1], 0, 1), (std::vector<int>{3, 9}));
       }},
      {"black is a colour of its own", "MC L2,0,0,0 ", RegionPalette,
       [](const Workspace& a, const Workspace& b) {
         // Nearly all entries are black here, but they share one colour, so only index 0 is
         // written.
         EXPECT_EQ(a.LRows[2][0], 0);
         EXPECT_EQ(Row(a.LRows[2], 1, 255), Row(b.LRows[2], 1, 255));
       }},
      {"every colour of a palette of different colours", "MC L0,0-63,0-63,0-63 ",
       [](Workspace& ws) {
         DistinctPalette(ws);
         // With 77 everywhere, only cell 77 holds its own index beforehand; the other 255 must
         // really be written.
         ws.LRows[0].fill(77);
       },
       [](const Workspace& a, const Workspace&) {
         for (int i = 0; i < 256; ++i) EXPECT_EQ(a.LRows[0][i], i);
       }},
  });
}

// The rows are written by CollectColours alone, which runs once the row field and all three ranges
// have passed. In DistinctPalette a range of 0-63 shuts out no entry, so a scan started too early
// would have plenty to collect.
TEST(Mc, RefusesBadFieldsBeforeAnythingChanges) {
  RunRefusals(
      {
          {"row 4 does not exist", "MC L4,0-63,0-63,0-63 ", "Syntax Error!"},
          {"the row field starts with L", "MC X0,0-63,0-63,0-63 ", "Syntax Error!"},
          {"the row field is too short", "MC L,0-63,0-63,0-63 ", "Syntax Error!"},
          {"the row field is too long", "MC L0000,0-63,0-63,0-63 ", "Syntax Error!"},
          {"three commas are needed", "MC L0,0-63,0-63 ", "Syntax Error!"},
          {"a range field too long", "MC L0,0-63,0-63,12345 ", "Overflow!"},
          // The earlier fields were good; the row still does not change.
          {"the last field refused", "MC L0,0-63,0-63,1E9 ", "Overflow!"},
          {"a range field not closed", "MC L0,L1[0-63,0-63,0-63 ", "Syntax Error!"},
      },
      DistinctPalette);
}

// Entries 0 = (0, 0, 0), 1 = (10, 10, 10), 2 = (5, 5, 5), 3 = (20, 20, 20);
// every other entry brighter than 60. The dark list of 3 is 3, 1, 2, 0.
void DarkPalette(Workspace& ws) {
  for (auto& e : ws.PAL) e = {30, 30, 30};
  // The brightness sums of entries 0 to 3 are 0, 30, 15 and 60, so the order by brightness differs
  // from the order by index.
  ws.PAL[0] = {0, 0, 0};
  ws.PAL[1] = {10, 10, 10};
  ws.PAL[2] = {5, 5, 5};
  ws.PAL[3] = {20, 20, 20};
}

// Each remapped colour entry (colours 32..255 of every level) passes `rule`;
// every other entry of the colour map keeps its value.
void ExpectRemap(const Workspace& a, const Workspace& b, const std::function<int(int)>& rule) {
  for (int i = 0; i < kCmpEntries; ++i) {
    // i % 256 is the colour within a level: 300 is level 1, colour 44, and is remapped; 270 is
    // level 1, colour 14, and is kept. From kHlBase on nothing may change.
    const bool remapped = i < kHlBase && i % 256 >= 32;
    EXPECT_EQ(a.CMP[i], remapped ? rule(b.CMP[i]) : b.CMP[i]) << i;
  }
  EXPECT_EQ(a.PAL, b.PAL);
}

// RD a,b,c lists the entries no brighter than a, brightest first, and spreads them over c colours
// from b on. With n entries the step is (c - 1) / (n - 1); for 3,100,4 that is 3 / 3 = 1.
TEST(Rd, RemapsTheDarkColoursOntoARamp) {
  RunCases({
      {"one ramp colour each, brightest first", "RD 3,100,4 ", DarkPalette,
       [](const Workspace& a, const Workspace& b) {
         ExpectRemap(a, b, [](int v) {
           switch (v) {
             case 3:
               return 100;
             case 1:
               return 101;
             case 2:
               return 102;
             case 0:
               return 103;
             default:
               return v;
           }
         });
         EXPECT_TRUE(a.ColourMapUnsaved);
       }},
      {"a rewritten value meets the later list entries again", "RD 3,1,4 ", DarkPalette,
       [](const Workspace& a, const Workspace& b) {
         // The list 3, 1, 2, 0 is to become 1, 2, 3, 4. A cell of 3 turns into 1, which matches
         // the next position and turns into 2, then into 3, where no later position matches. A 0
         // matches only the last position and ends as 4.
         ExpectRemap(a, b, [](int v) { return v <= 3 ? (v == 0 ? 4 : 3) : v; });
       }},
      {"blanks anywhere are ignored", "RD 3 , 1 00 , 4 ", DarkPalette,
       [](const Workspace& a, const Workspace& b) {
         ExpectRemap(a, b, [](int v) {
           return v == 3 ? 100 : v == 1 ? 101 : v == 2 ? 102 : v == 0 ? 103 : v;
         });
       }},
      {"a range counts by its first value", "RD 3,100,4-9 ", DarkPalette,
       [](const Workspace& a, const Workspace& b) {
         ExpectRemap(a, b, [](int v) {
           return v == 3 ? 100 : v == 1 ? 101 : v == 2 ? 102 : v == 0 ? 103 : v;
         });
       }},
      {"a list of one colour writes b", "RD 0,50,1 ", DarkPalette,
       [](const Workspace& a, const Workspace& b) {
         ExpectRemap(a, b, [](int v) { return v == 0 ? 50 : v; });
       }},
      {"a list of one colour writes b whatever the length", "RD 0,50,9 ", DarkPalette,
       [](const Workspace& a, const Workspace& b) {
         // With one entry in the list the step is 0, so the length 9 has no effect.
         ExpectRemap(a, b, [](int v) { return v == 0 ? 50 : v; });
       }},
      {"a step of 0.5 rounds halves to even", "RD 4,200,3 ",
       [](Workspace& ws) {
         for (auto& e : ws.PAL) e = {30, 30, 30};
         for (int i = 0; i < 5; ++i)
           ws.PAL[i] = {static_cast<int16_t>(i), static_cast<int16_t>(i), static_cast<int16_t>(i)};
       },
       [](const Workspace& a, const Workspace& b) {
         // The list is 4, 3, 2, 1, 0; the ordinals 0..4 give 200, 200, 201, 202, 202.
         const int ramp[] = {202, 202, 201, 200, 200};
         ExpectRemap(a, b, [&](int v) { return v <= 4 ? ramp[v] : v; });
       }},
      {"equally bright colours each get a ramp colour of their own", "RD 1,10,3 ",
       [](Workspace& ws) {
         for (auto& e : ws.PAL) e = {30, 30, 30};
         ws.PAL[0] = {0, 0, 0};
         ws.PAL[1] = ws.PAL[2] = {10, 10, 10};
       },
       [](const Workspace& a, const Workspace& b) {
         // Darkest first leaves 0, 1, 2; reversed, 2, 1, 0.
         ExpectRemap(a, b, [](int v) { return v == 2 ? 10 : v == 1 ? 11 : v == 0 ? 12 : v; });
       }},
      {"a ramp that ends on 255", "RD 3,252,4 ", DarkPalette,
       [](const Workspace& a, const Workspace& b) {
         // The last ramp colour is 252 + 4 - 1 = 255, the highest index allowed; the refusal cases
         // below start one higher and reach 256.
         ExpectRemap(a, b, [](int v) {
           return v == 3 ? 252 : v == 1 ? 253 : v == 2 ? 254 : v == 0 ? 255 : v;
         });
       }},
  });
}

// DarkPalette matters here: entry 3 gives a list of four, and only a list of more than one entry
// makes the ramp length count.
TEST(Rd, RefusesNumbersOutsideThePaletteBeforeAnythingChanges) {
  RunRefusals(
      {
          {"two commas are needed", "RD 3,100 ", "Syntax Error!"},
          {"a field too long", "RD 3,100,12345 ", "Overflow!"},
          {"a field that is no number", "RD 3,XYZ[1],4 ", "Overflow!"},
          {"a field not closed", "RD 3,L0[1,4 ", "Syntax Error!"},
          {"reference colour beyond the palette", "RD 256,100,4 ", "Overflow!"},
          {"ramp start beyond the palette", "RD 3,256,1 ", "Overflow!"},
          {"ramp running past 255", "RD 3,253,4 ", "Overflow!"},
          // A number field has no sign (-5 is the range 0 to 5), but a ramp
          // of length 0 runs downwards: 0, 0, -1, -1.
          {"ramp running below 0", "RD 3,0,0 ", "Overflow!"},
          {"a ramp longer than the palette", "RD 3,0,9999 ", "Overflow!"},
      },
      DarkPalette);
}

// RD as written: the list, its exchange sort and reversal, the float step,
// and the scan comparing each entry's current value with every position.
void SlowRd(Workspace& ws, int a, int b, int c) {
  auto bright = [&](int i) { return ws.PAL[i][0] + ws.PAL[i][1] + ws.PAL[i][2]; };
  std::vector<int> list;
  for (int i = 0; i < 256; ++i) {
    // Entry a passes its own test, so the list is never empty and n is at least 1.
    if (bright(i) <= bright(a)) list.push_back(i);
  }
  const int n = static_cast<int>(list.size());
  for (int i = 1; i < n; ++i) {
    for (int j = 0; j < i; ++j) {
      // The order of ties shows in the result, so a stable sort is no substitute. Entries 0, 1, 2
      // of brightness 5, 5, 3 become 2, 1, 0: entry 2 swaps with 0, and 0 then stays behind its
      // equal, 1.
      if (bright(list[i]) < bright(list[j])) std::swap(list[i], list[j]);
    }
  }
  // For odd n the middle entry swaps with itself; going further would undo the reversal.
  for (int k = 0; k <= (n - 1) / 2; ++k) std::swap(list[k], list[n - 1 - k]);
  // The step is rounded to float before it is multiplied as a double, and that rounding can decide
  // which way a value near a half goes.
  const float step = n > 1 ? static_cast<float>(c - 1) / static_cast<float>(n - 1) : 0.0f;
  for (int l = 0; l < 32; ++l) {
    for (int x = 32; x < 256; ++x) {
      // A reference, so the scan below compares the value just written, and it runs on after a
      // match.
      int16_t& e = ws.CMP[l * 256 + x];
      for (int p = 0; p < n; ++p) {
        if (e == list[p])
          e = static_cast<int16_t>(b + RoundHalfEven(p * static_cast<double>(step)));
      }
    }
  }
}

TEST(Rd, AgreesWithTheScanAsWritten) {
  std::mt19937 rng(3);
  auto below = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
  int accepted = 0;
  for (int round = 0; round < 200; ++round) {
    Workspace ws;
    // Few brightness levels, so that many colours tie.
    for (auto& e : ws.PAL) e = {static_cast<int16_t>(below(8)), static_cast<int16_t>(below(8)), 0};
    for (int i = 0; i < kCmpEntries; ++i) ws.CMP[i] = static_cast<int16_t>(below(256));
    const int a = below(256);
    const int b = below(256);
    // Runs from -20 to 279, so that negative, zero and overlong ramps come up as well as good
    // ones.
    const int c = below(300) - 20;
    SCOPED_TRACE(testing::Message() << "RD " << a << "," << b << "," << c);
    // Copied first, since RemapDarkColours changes ws in place.
    Workspace slow = ws;
    const auto before = ws.CMP;
    if (RemapDarkColours(ws, a, b, c) != RdCheck::Ok) {
      EXPECT_EQ(ws.CMP, before);
      continue;
    }
    ++accepted;
    SlowRd(slow, a, b, c);
    ASSERT_EQ(ws.CMP, slow.CMP);
  }
  // Refused rounds never reach the comparison; without this the test could pass having compared
  // nothing.
  EXPECT_GT(accepted, 20);
}

}  // namespace
}  // namespace tovik
