// The range commands and COLOR entered on the command line: the cells each
// target visits, the change each command makes, and the refusals.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>

#include "lang/command_ops.h"
#include "lang/commands.h"
#include "lang/commands_test_support.h"
#include "lang/parse.h"
#include "tests/session_fixture.h"

namespace tovik {
namespace {

using test::Cmp;
using test::CommandPattern;
using test::Hl;
using test::SessionFixture;
using test::TablesOf;

using RangeCase = test::CommandCase;
using test::RunCases;

// Every entry of a line passes `rule` from its old value to its new one.
void ExpectRow(const std::array<int16_t, 256>& after, const std::array<int16_t, 256>& before,
               const std::function<int(int index, int v)>& rule) {
  // The rule receives the index as well as the old value, so one helper serves both whole-row
  // changes and part ranges. A mismatch doesn't stop the loop, so a wrong bound shows up as the
  // full list of bad entries.
  for (int i = 0; i < 256; ++i) EXPECT_EQ(after[i], rule(i, before[i])) << "entry " << i;
}

// A case holds a name, the typed statement, an optional step that prepares the workspace (nullptr
// for none) and a check. In the checks, a is the workspace after the command and b the one before
// it.
TEST(RangeCommand, VisitsTheCellsOfEachTargetTable) {
  RunCases({
      {"INC leaves an L entry that would pass 255", "INC L0[0-255],10 ", nullptr,
       [](const Workspace& a, const Workspace& b) {
         // 245 + 10 = 255 still fits. 246 would give 256, so it is left as it was, neither clamped
         // to 255 nor folded to 0.
         ExpectRow(a.LRows[0], b.LRows[0], [](int, int v) { return v <= 245 ? v + 10 : v; });
         EXPECT_EQ(a.LRows[1], b.LRows[1]);
       }},
      {"INC on the colour map keeps the same rule", "INC CMP[0-31][0-255],10 ", nullptr,
       [](const Workspace& a, const Workspace& b) {
         for (int i = 0; i < kCmpEntries; ++i) {
           const int v = b.CMP[i];
           // The HL entries lie in the same array from kHlBase on, so the loop runs over them too
           // and expects them untouched by a CMP target.
           EXPECT_EQ(a.CMP[i], i < kHlBase && v <= 245 ? v + 10 : v) << i;
         }
       }},
      {"INC on the bitmap stays inside its size", "INC BM[0-181][0-319],250 ", nullptr,
       [](const Workspace& a, const Workspace& b) {
         for (int r = 0; r < 6; ++r) {
           for (int c = 0; c < 11; ++c) {
             const int v = b.BM[r][c];
             // The typed range is far larger than the bitmap. The loops look one row and one
             // column past its 5 by 10 pixels, where a visit that ignored the size would show.
             const bool inside = r < 5 && c < 10;
             EXPECT_EQ(a.BM[r][c], inside && v <= 5 ? v + 250 : v) << r << "," << c;
           }
         }
       }},
      {"palette components fold: 3, 4, 5 are 0, 1, 2 again", "INC PAL[0][0-5],1 ",
       [](Workspace& ws) {
         // Small values leave room for two adds below the palette's limit of 64, so both visits to
         // a component can be counted.
         ws.PAL[0] = {1, 2, 3};
       },
       [](const Workspace& a, const Workspace& b) {
         // Components 0 to 5 fold onto 0, 1, 2, 0, 1, 2, so a component is visited twice and gains
         // 1 each time.
         for (int k = 0; k < 3; ++k) EXPECT_EQ(a.PAL[0][k], b.PAL[0][k] + 2);
         for (int e = 1; e < 256; ++e) EXPECT_EQ(a.PAL[e], b.PAL[e]);
       }},
      {"palette entries fold: 256 to 260 are 0 to 4", "INC PAL[250-260][0],1 ",
       [](Workspace& ws) {
         // Reds of at most 49 mean that adding 1 is not held back by the limit, so an unchanged
         // red means an unvisited entry.
         for (int e = 0; e < 256; ++e) ws.PAL[e][0] = static_cast<int16_t>(e % 50);
       },
       [](const Workspace& a, const Workspace& b) {
         for (int e = 0; e < 256; ++e) {
           const bool visited = e >= 250 || e <= 4;
           EXPECT_EQ(a.PAL[e][0], b.PAL[e][0] + (visited ? 1 : 0)) << e;
           // The second pair names component 0 alone, so green must stay as it was.
           EXPECT_EQ(a.PAL[e][1], b.PAL[e][1]);
         }
       }},
      {"colour-map levels past 31 and colours past 255 are skipped", "INC CMP[30-40][0-300],1 ",
       nullptr,
       [](const Workspace& a, const Workspace& b) {
         for (int i = 0; i < kCmpEntries; ++i) {
           const int v = b.CMP[i];
           // Levels 30 and 31 remain. Colour 256 of level 30 must be dropped, not carried on: by
           // plain index arithmetic it would be colour 0 of level 31, which would then get a
           // second add.
           const bool visited = i >= 30 * 256 && i < kHlBase;
           EXPECT_EQ(a.CMP[i], visited && v < 255 ? v + 1 : v) << i;
         }
       }},
      {"HL entries past 127 are skipped", "INC HL[100-200],1 ", nullptr,
       [](const Workspace& a, const Workspace& b) {
         for (int i = 0; i < kCmpEntries; ++i) {
           // HL values stop at 127, so 126 becomes 127 and 127 stays. Index 128 of HL would lie
           // past the end of the table.
           const bool visited = i >= kHlBase + 100 && i < kHlBase + 128 && b.CMP[i] < 127;
           EXPECT_EQ(a.CMP[i], b.CMP[i] + (visited ? 1 : 0)) << i;
         }
       }},
      {"L entries past 255 are skipped", "INC L1[250-300],1 ", nullptr,
       [](const Workspace& a, const Workspace& b) {
         // The rule has no upper limit, so it holds only while the pattern keeps entries 250 to
         // 255 of this row below 255. Row 2 is compared as well, to catch entries from 256 on
         // spilling into the next row.
         ExpectRow(a.LRows[1], b.LRows[1], [](int i, int v) { return i >= 250 ? v + 1 : v; });
         EXPECT_EQ(a.LRows[2], b.LRows[2]);
       }},
      {"a range written high-first is put in order", "INC L0[9-2],1 ", nullptr,
       [](const Workspace& a, const Workspace& b) {
         ExpectRow(a.LRows[0], b.LRows[0],
                   [](int i, int v) { return i >= 2 && i <= 9 ? v + 1 : v; });
       }},
      {"bounds of mixed sign: 5 to -3 becomes 3 to 5", "INC L0[5--3],1 ", nullptr,
       [](const Workspace& a, const Workspace& b) {
         // The sign of a bound is dropped first and the two are then ordered, so 5 and -3 give the
         // entries 3, 4 and 5.
         ExpectRow(a.LRows[0], b.LRows[0],
                   [](int i, int v) { return i >= 3 && i <= 5 ? v + 1 : v; });
       }},
      {"a bitmap of no size changes nothing", "INC BM[0-181][0-319],1 ",
       [](Workspace& ws) { ws.BmSizeX = ws.BmSizeY = 0; },
       [](const Workspace& a, const Workspace& b) { EXPECT_EQ(a.BM, b.BM); }},
      {"blanks around the number are dropped", "INC L0[0-255],  5 ", nullptr,
       [](const Workspace& a, const Workspace& b) {
         ExpectRow(a.LRows[0], b.LRows[0], [](int, int v) { return v <= 250 ? v + 5 : v; });
       }},
  });
}

// The modulus depends on the table and the command. L rows and the colour map work within 256 and
// the palette within 64. HL uses 128 for OR, INC and DEC, but 32 for the commands that store a
// colour (RC, RB and BL).
TEST(RangeCommand, ChangesEachCellByItsTablesRule) {
  RunCases({
      {"RC replaces one value", "RC CMP[0-31][0-255],12,40 ", nullptr,
       [](const Workspace& a, const Workspace& b) {
         for (int i = 0; i < kCmpEntries; ++i) {
           EXPECT_EQ(a.CMP[i], i < kHlBase && b.CMP[i] == 12 ? 40 : b.CMP[i]) << i;
         }
       }},
      {"RC takes both numbers modulo 256", "RC L0[0-255],300,258 ", nullptr,
       [](const Workspace& a, const Workspace& b) {
         // 300 - 256 = 44 is the value looked for and 258 - 256 = 2 is the one stored.
         ExpectRow(a.LRows[0], b.LRows[0], [](int, int v) { return v == 44 ? 2 : v; });
       }},
      {"RC reads b from everything after the second comma", "RC L0[0-255],1,2,3 ", nullptr,
       [](const Workspace& a, const Workspace& b) {
         // The text read for b is "2,3", and its leading 2 is what counts.
         ExpectRow(a.LRows[0], b.LRows[0], [](int, int v) { return v == 1 ? 2 : v; });
       }},
      {"RC on HL works modulo 32: 33 is 1", "RC HL[0-127],33,2 ", nullptr,
       [](const Workspace& a, const Workspace& b) {
         for (int i = 0; i < kHlEntries; ++i)
           EXPECT_EQ(Hl(a, i), Hl(b, i) == 1 ? 2 : Hl(b, i)) << i;
       }},
      {"OR on HL works modulo 128", "OR HL[0-127],200 ", nullptr,
       [](const Workspace& a, const Workspace& b) {
         // Bit 128 of 200 is lost in the remainder, so in effect 72 is ORed in: 5 | 200 = 205, and
         // 205 % 128 = 77.
         for (int i = 0; i < kHlEntries; ++i) EXPECT_EQ(Hl(a, i), (Hl(b, i) | 200) % 128) << i;
       }},
      {"OR on the palette works modulo 64", "OR PAL[0-255][0-2],65 ", nullptr,
       [](const Workspace& a, const Workspace& b) {
         for (int e = 0; e < 256; ++e) {
           // 65 is 64 + 1 and the 64 drops out, so the effect is to set the lowest bit: 10 | 65 =
           // 75, and 75 % 64 = 11.
           for (int k = 0; k < 3; ++k) EXPECT_EQ(a.PAL[e][k], (b.PAL[e][k] | 65) % 64);
         }
       }},
      {"OR on an L row works modulo 256", "OR L0[0-255],256 ", nullptr,
       [](const Workspace& a, const Workspace& b) { EXPECT_EQ(a.LRows[0], b.LRows[0]); }},
      {"INC on the palette stops below 64", "INC PAL[0-255][0],10 ", nullptr,
       [](const Workspace& a, const Workspace& b) {
         for (int e = 0; e < 256; ++e) {
           // 53 + 10 = 63 is the last sum that fits; 54 and above keep their value.
           EXPECT_EQ(a.PAL[e][0], b.PAL[e][0] <= 53 ? b.PAL[e][0] + 10 : b.PAL[e][0]) << e;
         }
       }},
      {"INC on HL stops below 128", "INC HL[0-127],100 ", nullptr,
       [](const Workspace& a, const Workspace& b) {
         // 27 + 100 = 127 fits and 28 would reach 128. The limit here is 128, not the 32 that RC
         // uses on the same table.
         for (int i = 0; i < kHlEntries; ++i)
           EXPECT_EQ(Hl(a, i), Hl(b, i) <= 27 ? Hl(b, i) + 100 : Hl(b, i)) << i;
       }},
      {"DEC leaves a value that would fall below 0", "DEC HL[0-127],1 ", nullptr,
       [](const Workspace& a, const Workspace& b) {
         for (int i = 0; i < kHlEntries; ++i)
           EXPECT_EQ(Hl(a, i), Hl(b, i) > 0 ? Hl(b, i) - 1 : 0) << i;
       }},
      {"DEC by a negative number adds, folded by 256", "DEC L0[0-255],-3 ", nullptr,
       [](const Workspace& a, const Workspace& b) {
         // A negative number has no upper stop as INC has: 254 - (-3) = 257, which folds to 1.
         ExpectRow(a.LRows[0], b.LRows[0], [](int, int v) { return (v + 3) % 256; });
       }},
      {"DEC by a negative number on the palette folds by 64", "DEC PAL[0-255][0-2],-1 ", nullptr,
       [](const Workspace& a, const Workspace& b) {
         for (int e = 0; e < 256; ++e) {
           for (int k = 0; k < 3; ++k) EXPECT_EQ(a.PAL[e][k], (b.PAL[e][k] + 1) % 64);
         }
       }},
      {"AND clears bits", "AND L0[0-255],240 ", nullptr,
       [](const Workspace& a, const Workspace& b) {
         ExpectRow(a.LRows[0], b.LRows[0], [](int, int v) { return v & 240; });
       }},
      {"AND with a negative number keeps values in range", "AND L0[0-255],-16 ", nullptr,
       [](const Workspace& a, const Workspace& b) {
         // The low eight bits of -16 are 0xF0, so for values of 0 to 255 the result equals AND
         // with 240 and no negative number can come out.
         ExpectRow(a.LRows[0], b.LRows[0], [](int, int v) { return v & 0xF0; });
       }},
      {"a cell reads its own current value: INC twice over folded entries", "INC PAL[0-511][0],60 ",
       nullptr,
       [](const Workspace& a, const Workspace& b) {
         // Each red component is visited twice; only one of the two adds fits.
         for (int e = 0; e < 256; ++e) {
           // A red of 3 becomes 63 on the first visit, and the second would need 123, so it stays
           // at 63. A red of 4 would reach 64 and is refused both times.
           EXPECT_EQ(a.PAL[e][0], b.PAL[e][0] <= 3 ? b.PAL[e][0] + 60 : b.PAL[e][0]) << e;
         }
       }},
  });
}

// A palette of grey (40, 40, 40) where only the named entries matter.
void BlendPalette(Workspace& ws) {
  for (auto& e : ws.PAL) e = {40, 40, 40};
  ws.PAL[3] = {0, 0, 0};
  ws.PAL[9] = {20, 20, 20};
  // Entry 50 lies exactly halfway between entries 3 and 9, so the blend of those two has one exact
  // match. The cases below rely on that when they expect 50.
  ws.PAL[50] = {10, 10, 10};
}

// RB replaces one value by a single blend, while BL sends every value through a blend with the
// given colour. The expected BL values come from NearestColour itself, so these cases test how the
// result is applied and stored, not how the nearest colour is found.
TEST(RangeCommand, BlendsThroughTheNearestColour) {
  RunCases({
      {"RB replaces with the blend, found once", "RB L2[0-255],3,9 ", BlendPalette,
       [](const Workspace& a, const Workspace& b) {
         ExpectRow(a.LRows[2], b.LRows[2], [](int, int v) { return v == 3 ? 50 : v; });
       }},
      {"RB on HL stores the blend modulo 32", "RB HL[0-127],3,9 ", BlendPalette,
       [](const Workspace& a, const Workspace& b) {
         // The check goes by index: it relies on the pattern putting the value 3 in HL entry 3 and
         // in no other. 50 % 32 = 18 is what gets stored.
         for (int i = 0; i < kHlEntries; ++i) EXPECT_EQ(Hl(a, i), i == 3 ? 50 % 32 : Hl(b, i)) << i;
       }},
      {"BL maps every entry through the blend row", "BL L0[0-255],9 ", BlendPalette,
       [](const Workspace& a, const Workspace& b) {
         // The lookups run on a copy of the workspace as it was before the command, so the
         // expected values don't depend on anything the command wrote.
         Workspace ws = b;
         ExpectRow(a.LRows[0], b.LRows[0], [&](int, int v) { return NearestColour(ws, v, 9); });
         // BL leaves its lookup table in the work row: entry i is the blend of colour i with 9,
         // for all 256 colours and not just those found in L0.
         for (int i = 0; i < 256; ++i) EXPECT_EQ(a.LRows[kWorkRow][i], NearestColour(ws, i, 9));
       }},
      {"BL on HL stores modulo 32", "BL HL[0-127],3 ", BlendPalette,
       [](const Workspace& a, const Workspace& b) {
         Workspace ws = b;
         for (int i = 0; i < kHlEntries; ++i) {
           EXPECT_EQ(Hl(a, i), NearestColour(ws, Hl(b, i), 3) % 32) << i;
         }
       }},
      {"BL over the bitmap", "BL BM[0-181][0-319],3 ", BlendPalette,
       [](const Workspace& a, const Workspace& b) {
         Workspace ws = b;
         for (int r = 0; r < 6; ++r) {
           for (int c = 0; c < 11; ++c) {
             const bool inside = r < 5 && c < 10;
             // 99 is what the pattern holds in the cells just outside the bitmap, and BL must
             // leave it there.
             EXPECT_EQ(a.BM[r][c], inside ? NearestColour(ws, b.BM[r][c], 3) : 99);
           }
         }
       }},
      {"RC, RB and BL never change the palette", "BL PAL[0-255][0-2],3 ", BlendPalette,
       [](const Workspace& a, const Workspace& b) {
         EXPECT_EQ(a.PAL, b.PAL);
         // The unsaved mark has to stay off as well, since a blend aimed at the palette is
         // accepted but alters no entry.
         EXPECT_FALSE(a.PaletteUnsaved);
       }},
  });
}

TEST(RangeCommand, PaletteTargetIsUploadedEvenWhenNothingChanges) {
  SessionFixture f;
  CommandPattern(f.ws);
  const auto before = f.ws.PAL;
  // Entry 0 is (0, 0, 63) in the workspace and black on the display.
  ASSERT_NE(f.backend.display().Palette()[0].b, 63);
  f.Enter("RC PAL[0-255][0-2],1,2 ");
  EXPECT_TRUE(f.shown.empty());
  EXPECT_EQ(f.ws.PAL, before);
  // Sending the palette to the display is not a change to it, so it must not count as unsaved
  // work.
  EXPECT_FALSE(f.ws.PaletteUnsaved);
  // The display differed from the workspace before the command, so full agreement now can only
  // come from an upload.
  for (int e = 0; e < 256; ++e) {
    const Rgb6 shown = f.backend.display().Palette()[e];
    EXPECT_EQ(shown.r, f.ws.PAL[e][0]) << e;
    EXPECT_EQ(shown.g, f.ws.PAL[e][1]) << e;
    EXPECT_EQ(shown.b, f.ws.PAL[e][2]) << e;
  }
}

TEST(RangeCommand, MarksOnlyTheTableItChanged) {
  // HL has no mark of its own: its entries are part of the CMP array and set the colour map's
  // mark. Changing an L row sets none of the three.
  const struct {
    const char* statement;
    bool palette, colour_map, bitmap;
  } cases[] = {
      {"INC PAL[0][0],1 ", true, false, false},
      {"INC CMP[0][0],1 ", false, true, false},
      {"INC HL[0],1 ", false, true, false},
      {"INC BM[0][0],1 ", false, false, true},
      {"INC L0[0-255],1 ", false, false, false},
      {"INC CMP[0-31][0-255],0 ", false, false, false},  // changes nothing
      {"RC PAL[0-255][0-2],1,2 ", false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.statement);
    // A new session for each statement keeps a mark set by one case from being seen in the next.
    SessionFixture f;
    CommandPattern(f.ws);
    f.Enter(c.statement);
    EXPECT_EQ(f.ws.PaletteUnsaved, c.palette);
    EXPECT_EQ(f.ws.ColourMapUnsaved, c.colour_map);
    EXPECT_EQ(f.ws.BitmapUnsaved, c.bitmap);
  }
}

struct RefusalCase {
  const char* name;
  const char* statement;
  const char* message;
};

// The cases cover faults in the syntax, the target, the length or size of a number, and its sign.
// Whatever the fault, the user must see exactly one message and find all tables and marks as they
// were.
TEST(RangeCommand, RefusesBadArgumentsBeforeAnythingChanges) {
  const RefusalCase cases[] = {
      {"RC needs two commas", "RC L0[0-255],5 ", "Syntax Error!"},
      {"INC needs a comma", "INC L0[0-255] ", "Syntax Error!"},
      {"five characters", "INC L0[0-255],10000 ", "Overflow!"},
      {"an exponent beyond 16 bits", "INC L0[0-255],1E9 ", "Overflow!"},
      {"a is read before b", "RC L0[0-255],12345,1 ", "Overflow!"},
      {"b too long", "RC L0[0-255],1,12345 ", "Overflow!"},
      {"unknown target", "INC XYZ[0],1 ", "Unknown Array!..."},
      {"no target at all", "INC ,1 ", "Unknown Array!..."},
      {"palette target without its second pair", "INC PAL[0-255],1 ", "Syntax Error!"},
      {"target not closed", "INC CMP[1-2][3,1 ", "Syntax Error!"},
      // Values below 0 have no place in these tables.
      {"OR with a negative number", "OR L0[0-255],-1 ", "Syntax Error!"},
      {"INC with a negative number", "INC PAL[0-255][0-2],-1 ", "Syntax Error!"},
      {"RC with a negative replacement", "RC L0[0-255],1,-2 ", "Syntax Error!"},
      {"RB with a negative replacement", "RB L0[0-255],1,-2 ", "Syntax Error!"},
      // The blends need palette indices.
      {"RB colour a beyond the palette", "RB L0[0-255],256,2 ", "Overflow!"},
      {"RB colour a below the palette", "RB L0[0-255],-1,2 ", "Overflow!"},
      {"RB colour b beyond the palette", "RB L0[0-255],1,300 ", "Overflow!"},
      {"BL colour beyond the palette", "BL L0[0-255],256 ", "Overflow!"},
      {"BL colour below the palette", "BL CMP[0-31][0-255],-1 ", "Overflow!"},
      {"COLOR argument too long", "COLOR AUTOX ", "Overflow!"},
      {"COLOR beyond 32 bits", "COLOR 9E9 ", "Overflow!"},
      {"COLOR below 0", "COLOR -5 ", "Syntax Error!"},
      {"SORT palette target without its second pair", "SORT PAL[0-255],0 ", "Syntax Error!"},
      {"SORT needs a comma", "SORT L0[0-255] ", "Syntax Error!"},
      {"SORT number too long", "SORT L0[0-255],10000 ", "Overflow!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + ": \"" + c.statement + "\"");
    SessionFixture f;
    CommandPattern(f.ws);
    // A palette target is uploaded also when it is refused; a fixed text
    // colour keeps that upload from picking a new one.
    f.ws.AutoTextColour = 0;
    const auto before = TablesOf(f.ws);
    // BL writes its lookup into this row, so a colour refused too late would show here even with
    // the target table intact.
    const auto work_row = f.ws.LRows[kWorkRow];
    f.Enter(c.statement, "x");
    // This has to stop the case, because the next line reads the first message.
    ASSERT_EQ(f.shown.size(), 1u);
    EXPECT_EQ(f.shown[0].text, c.message);
    EXPECT_TRUE(TablesOf(f.ws) == before);
    EXPECT_EQ(f.ws.LRows[kWorkRow], work_row);
    EXPECT_FALSE(f.ws.PaletteUnsaved || f.ws.ColourMapUnsaved || f.ws.BitmapUnsaved);
  }
}

TEST(Color, SetsTheTextColourOrLetsItFollowThePalette) {
  // The last number is the expected AutoTextColour: 0 after a fixed colour, 1 after AUTO. A number
  // wraps at 256 (300 gives 44), and -0.4 passes the check for negatives because it rounds to 0.
  const struct {
    const char* statement;
    int colour;
    int automatic;
  } cases[] = {
      {"COLOR 15 ", 15, 0},    {"COLOR 300 ", 44, 0},                        // modulo 256
      {"COLOR 2.5 ", 2, 0},                                                  // halves to even
      {"COLOR &HFF ", 255, 0}, {"COLOR  7   ", 7, 0},   {"COLOR X ", 0, 0},  // no number reads as 0
      {"COLOR -0.4 ", 0, 0},   {"COLOR AUTO ", 200, 1},  // the lowest of the brightest entries
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.statement);
    SessionFixture f;
    for (auto& e : f.ws.PAL) e = {1, 1, 1};
    // Two entries share the highest brightness, so AUTO has to settle the tie, and 200 rather than
    // 201 shows which way.
    f.ws.PAL[200] = f.ws.PAL[201] = {63, 63, 0};
    // The session starts in the opposite mode, so the flag can be right at the end only if the
    // command set it.
    f.ws.AutoTextColour = c.automatic ? 0 : 1;
    f.Enter(c.statement, "x");
    EXPECT_TRUE(f.shown.empty());
    EXPECT_EQ(f.ws.TextColour, c.colour);
    // The display keeps its own copy of the colour index, which must follow the workspace.
    EXPECT_EQ(f.backend.display().TextColourIndex(), c.colour);
    EXPECT_EQ(f.ws.AutoTextColour, c.automatic);
  }
}

// The palette visit written as the visit table says, one visit at a time.
void SlowPaletteVisit(Workspace& ws, RangeOp op, int n) {
  // The first pair of bounds counts palette entries and the second counts components. Both may run
  // far past the table.
  const OperandDescriptor& d = ws.Descriptors[0];
  // The order of the two loops does not affect the result: a visit reads and writes its own cell
  // only, and the same operation is repeated on it.
  for (int k = d.first2; k <= d.last2; ++k) {
    for (int x = d.first1; x <= d.last1; ++x) {
      // Entry 260 with component 5 is entry 4, blue. The reference makes a repeated visit start
      // from the value the previous one left.
      int16_t& cell = ws.PAL[x % 256][k % 3];
      int v = cell;
      switch (op) {
        case RangeOp::And:
          v = v & n;
          break;
        case RangeOp::Or:
          // With a negative n the OR is negative and the remainder keeps that sign: 5 | -3 = -3,
          // and -3 % 64 = -3. The command line refuses such numbers for OR, but this test calls
          // the operation directly, so both sides must agree on them.
          v = (v | n) % 64;
          break;
        case RangeOp::Inc:
          // A component above 63, such as 200, stays put under a positive n. A negative n passes
          // the test below 64 and counts down, and the remainder matters once a sum falls below
          // -63: -73 becomes -9.
          v = v + n < 64 ? (v + n) % 64 : v;
          break;
        case RangeOp::Dec:
          // The result is folded even when n is positive: 200 - 10 = 190, which is stored as 62.
          // With a negative n, 63 + 1 folds to 0.
          v = v - n >= 0 ? (v - n) % 64 : v;
          break;
        default:
          break;
      }
      cell = static_cast<int16_t>(v);
    }
  }
}

// The result of ApplyRangeOp is compared with the plain visit loop above on random palettes,
// operations and ranges, so a shortcut for repeated visits must give exactly what visiting one at
// a time gives.
TEST(RangeCommand, FoldedPaletteVisitsMatchVisitingOneAtATime) {
  // The fixed seed repeats the same rounds on every run, so a round number in a failure message
  // can be found again.
  std::mt19937 rng(99);
  auto below = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
  const RangeOp ops[] = {RangeOp::And, RangeOp::Or, RangeOp::Inc, RangeOp::Dec};
  for (int round = 0; round < 60; ++round) {
    Workspace ws;
    // Components as a loaded file can bring them, up to 255.
    for (auto& e : ws.PAL) {
      for (auto& k : e) k = static_cast<int16_t>(below(4) == 0 ? below(256) : below(64));
    }
    const RangeOp op = ops[below(4)];
    // A third of the rounds draw from -10 to 9, to cover negative numbers and zero. The rest draw
    // from 0 to 69, which crosses the palette's limit of 64.
    const int n = below(3) == 0 ? below(20) - 10 : below(70);
    // Up to 700 entries and 40 components are visited from a random start, so some cells are
    // visited many times and some once or not at all, with the seams at different places.
    const int f1 = below(600);
    const int f2 = below(8);
    ws.Descriptors[0] = {static_cast<int16_t>(TableId::Pal), static_cast<int16_t>(f1),
                         static_cast<int16_t>(f1 + below(700)), static_cast<int16_t>(f2),
                         static_cast<int16_t>(f2 + below(40))};
    SCOPED_TRACE(testing::Message()
                 << "round " << round << " op " << static_cast<int>(op) << " n " << n);
    // The copy must be taken before the operation runs, so that both sides start from the same
    // cells and the same descriptor.
    Workspace slow = ws;
    ApplyRangeOp(ws, op, static_cast<int16_t>(n), 0);
    SlowPaletteVisit(slow, op, n);
    // The first mismatch ends the test, and the trace then names the round, operation and number
    // that caused it.
    ASSERT_EQ(ws.PAL, slow.PAL);
  }
}

TEST(RangeCommand, HugePaletteRangeFinishes) {
  // PAL[0-3E4][0-32767] visits almost a billion cells.
  SessionFixture f;
  CommandPattern(f.ws);
  const auto before = f.ws.PAL;
  // 3E4 is read as 30000. DEC by -1 adds 1 per visit and folds at 64 instead of stopping, so the
  // final value tells the number of visits modulo 64.
  f.Enter("DEC PAL[0-3E4][0-32767],-1 ");
  EXPECT_TRUE(f.shown.empty());
  // 30001 entries: 117 whole rounds of the palette and 49 more (0..48); the
  // components 0..32767 are 10923 reds and greens and 10922 blues.
  for (int e = 0; e < 256; ++e) {
    const int entry_visits = e <= 48 ? 118 : 117;
    for (int k = 0; k < 3; ++k) {
      // For entry 0, red is visited 118 x 10923 = 1288914 times, which is 18 modulo 64, so it ends
      // 18 higher, folded. Blue of entry 100 gets 117 x 10922 = 1277874 visits, which is 50 modulo
      // 64.
      const int visits = entry_visits * (k < 2 ? 10923 : 10922);
      EXPECT_EQ(f.ws.PAL[e][k], (before[e][k] + visits) % 64) << e << "," << k;
    }
  }
}

}  // namespace
}  // namespace tovik
