// Assignments entered on the command line, checked on the tables.
#include "lang/assignment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "lang/parse.h"
#include "tests/session_fixture.h"

namespace tovik {
namespace {

using test::SessionFixture;

// A workspace whose tables tell their entries apart: L0 holds a marker that
// no assignment below stores, L1 the identity ramp, L2 and L3 the reversed
// ramp, HL entry i is i mod 32, palette entry i is (i mod 64, i div 4,
// 63 - i mod 64) and colour-map entry level l, colour c is (l + c) mod 256.
void Pattern(Workspace& ws) {
  // Reading entry 6 in place of 5 gives 6 from L1 or 249 from L2, so an index that is off by one
  // shows in the values the cases compare.
  for (int i = 0; i < 256; ++i) {
    ws.LRows[0][i] = 200;
    ws.LRows[1][i] = static_cast<int16_t>(i);
    ws.LRows[2][i] = static_cast<int16_t>(255 - i);
    ws.LRows[3][i] = static_cast<int16_t>(255 - i);
    ws.PAL[i] = {static_cast<int16_t>(i % 64), static_cast<int16_t>(i / 4),
                 static_cast<int16_t>(63 - i % 64)};
  }
  // Neighbouring levels and neighbouring colours both differ by 1, so cells on a diagonal look
  // alike: level 5, colour 3 and level 4, colour 4 both hold 8. A case that must tell such cells
  // apart needs a setup of its own.
  for (int l = 0; l < kLevels; ++l) {
    for (int c = 0; c < kColours; ++c) ws.CMP[l * 256 + c] = static_cast<int16_t>((l + c) % 256);
  }
  // HL lies in the CMP array from kHlBase on. Its values repeat every 32 entries, so entries 0 and
  // 32 cannot be told apart by value.
  for (int i = 0; i < kHlEntries; ++i) ws.CMP[kHlBase + i] = static_cast<int16_t>(i % 32);
}

// A bitmap of 10 columns and 5 rows, cell (row r, column c) = 10 r + c.
void SmallBitmap(Workspace& ws) {
  // Cells beyond 10 x 5 keep what the workspace was built with, which lets a case check that a
  // walk left them alone.
  ws.BmSizeX = 10;
  ws.BmSizeY = 5;
  for (int r = 0; r < 5; ++r) {
    for (int c = 0; c < 10; ++c) ws.BM[r][c] = static_cast<int16_t>(10 * r + c);
  }
}

// Widens the entries to int so that a case can compare them with a braced list and see the whole
// list when it fails. The range is not checked: first + count must stay within the row.
std::vector<int> L0(const Workspace& ws, int first, int count) {
  std::vector<int> v;
  for (int i = first; i < first + count; ++i) v.push_back(ws.LRows[0][i]);
  return v;
}

int Hl(const Workspace& ws, int i) { return ws.CMP[kHlBase + i]; }
int Cmp(const Workspace& ws, int level, int colour) { return ws.CMP[level * 256 + colour]; }
int Pal(const Workspace& ws, int entry, int component) { return ws.PAL[entry][component]; }

// One statement and what it must leave behind. An empty setup means that Pattern alone prepares
// the tables.
struct AssignmentCase {
  const char* name;
  const char* statement;
  std::function<void(Workspace&)> setup;  // after Pattern
  // The second argument is copied once setup has run, so expected values can be looked up there
  // even when the statement overwrites its own source.
  std::function<void(const Workspace& after, const Workspace& before)> check;
};

// Gives each case its own session, so no case sees what an earlier one stored and their order is
// free. The checks use EXPECT, so one failing case does not stop the rest.
void RunCases(const std::vector<AssignmentCase>& cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + ": " + c.statement);
    SessionFixture f;
    Pattern(f.ws);
    // Cases without a setup pass nullptr, which makes an empty std::function; calling it would
    // throw std::bad_function_call.
    if (c.setup) c.setup(f.ws);
    const Workspace before = f.ws;
    f.Enter(std::string(c.statement) + " ");
    // The message after << is evaluated on failure alone, when shown holds at least one entry, so
    // front() is not called on an empty list.
    EXPECT_TRUE(f.shown.empty()) << f.shown.front().text;
    c.check(f.ws, before);
  }
}

// Cell k of the target takes the source at offset k times source span / target span, rounded half
// to even, where a span is last minus first. Several expected lists reach one entry beyond the
// target, where the marker 200 shows that the walk stopped in time.
TEST(Assignment, FillsCopiesAndStretchesOneAxisRows) {
  using V = std::vector<int>;
  RunCases({
      {"worked ramp of ten", "L0[0-9]=0-3", nullptr,
       [](const Workspace& w, const Workspace&) {
         // The ratio is 3/9, so offset 1 gives 0.33 and stays at 0, offset 2 gives 0.67 and
         // becomes 1, and offset 9 lands exactly on 3. Entry 10 is outside the target.
         EXPECT_EQ(L0(w, 0, 11), (V{0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 200}));
       }},
      // Offset 1 gives 0.5, and the even neighbour of 0.5 is 0.
      {"half goes to even", "L0[0-2]=0-1", nullptr,
       [](const Workspace& w, const Workspace&) {
         EXPECT_EQ(L0(w, 0, 3), (V{0, 0, 1}));
       }},
      {"one entry", "L0[5]=7", nullptr,
       [](const Workspace& w, const Workspace&) {
         EXPECT_EQ(L0(w, 4, 3), (V{200, 7, 200}));
       }},
      {"whole row filled", "L0[0-255]=7", nullptr,
       [](const Workspace& w, const Workspace&) {
         for (int i = 0; i < 256; ++i) EXPECT_EQ(w.LRows[0][i], 7) << i;
       }},
      {"identity ramp", "L0[0-255]=0-255", nullptr,
       [](const Workspace& w, const Workspace&) {
         for (int i = 0; i < 256; ++i) EXPECT_EQ(w.LRows[0][i], i) << i;
       }},
      {"descending target", "L0[255-0]=0-255", nullptr,
       [](const Workspace& w, const Workspace&) {
         // Offset k writes entry 255 - k with the value k, so the ramp comes out reversed although
         // the source ascends.
         for (int i = 0; i < 256; ++i) EXPECT_EQ(w.LRows[0][i], 255 - i) << i;
       }},
      {"descending source", "L0[0-255]=255-0", nullptr,
       [](const Workspace& w, const Workspace&) {
         for (int i = 0; i < 256; ++i) EXPECT_EQ(w.LRows[0][i], 255 - i) << i;
       }},
      {"cells past the row skipped", "L0[0-300]=0-300", nullptr,
       [](const Workspace& w, const Workspace&) {
         for (int i = 0; i < 256; ++i) EXPECT_EQ(w.LRows[0][i], i) << i;
         // Pattern fills rows 0 to 3 and nothing else, so the work row is compared with that of a
         // newly built workspace.
         EXPECT_EQ(w.LRows[kWorkRow], Workspace{}.LRows[kWorkRow]);
       }},
      // A bound cannot carry a minus sign: [-5] is the range 0 to 5.
      {"empty first bound is 0", "L0[-5]=10-15", nullptr,
       [](const Workspace& w, const Workspace&) {
         EXPECT_EQ(L0(w, 0, 7), (V{10, 11, 12, 13, 14, 15, 200}));
       }},
      {"descending range leaving the row", "L0[2--2]=0-4", nullptr,
       [](const Workspace& w, const Workspace&) {
         // The five offsets name entries 2, 1, 0, -1 and -2. The first three store 0, 1 and 2; the
         // last two fall outside the row and are skipped, yet they still count in the span, which
         // keeps the ratio at 4/4.
         EXPECT_EQ(L0(w, 0, 4), (V{2, 1, 0, 200}));
       }},
      // A single-cell target takes the first value of the source range.
      {"single cell takes the first value", "L0[9]=0-255", nullptr,
       [](const Workspace& w, const Workspace&) {
         EXPECT_EQ(L0(w, 8, 3), (V{200, 0, 200}));
       }},
      {"values folded into 256", "L0[0-2]=300-302", nullptr,
       [](const Workspace& w, const Workspace&) {
         // 300 is stored as 300 - 256 = 44.
         EXPECT_EQ(L0(w, 0, 3), (V{44, 45, 46}));
       }},
      {"negative constants stored as magnitudes", "L0[0-3]=0--3", nullptr,
       [](const Workspace& w, const Workspace&) {
         EXPECT_EQ(L0(w, 0, 4), (V{0, 1, 2, 3}));
       }},
      // The source is read as each cell is written, so the copy smears.
      {"overlapping copy smears entry 0", "L0[1-255]=L0[0-254]",
       [](Workspace& w) {
         // The marker is replaced by a ramp with an odd first entry, so a copy that read the whole
         // source beforehand would be seen: it would give 77, 77, 1, 2 and so on instead of 77
         // throughout.
         for (int i = 0; i < 256; ++i) w.LRows[0][i] = static_cast<int16_t>(i);
         w.LRows[0][0] = 77;
       },
       [](const Workspace& w, const Workspace&) {
         for (int i = 0; i < 256; ++i) EXPECT_EQ(w.LRows[0][i], 77) << i;
       }},
      {"overlapping copy the other way shifts", "L0[0-254]=L0[1-255]",
       [](Workspace& w) {
         for (int i = 0; i < 256; ++i) w.LRows[0][i] = static_cast<int16_t>(i);
       },
       [](const Workspace& w, const Workspace&) {
         // Walking upwards, entry i reads entry i + 1 before that one is overwritten, so nothing
         // smears. Entry 255 is a source but no target and keeps its value.
         for (int i = 0; i < 255; ++i) EXPECT_EQ(w.LRows[0][i], i + 1) << i;
         EXPECT_EQ(w.LRows[0][255], 255);
       }},
      {"row copied from another row", "L0[0-255]=L1[0-255]", nullptr,
       [](const Workspace& w, const Workspace&) {
         for (int i = 0; i < 256; ++i) EXPECT_EQ(w.LRows[0][i], i) << i;
       }},
      {"HL read backwards", "L0[0-255]=HL[127-0]", nullptr,
       [](const Workspace& w, const Workspace& b) {
         // The expected index is worked out here by the same rule and counted down from 127: k = 2
         // gives 0.996, which rounds to 1, so HL entry 126 is read.
         const float r = 127.0f / 255.0f;
         for (int k = 0; k < 256; ++k) {
           const int idx = 127 - static_cast<int>(RoundHalfEven(k * static_cast<double>(r)));
           EXPECT_EQ(w.LRows[0][k], b.CMP[kHlBase + idx]) << k;
         }
         // The two ends are also checked against plain numbers, so that they do not rest on the
         // formula above: HL entry 127 holds 31 and entry 0 holds 0.
         EXPECT_EQ(w.LRows[0][0], 127 % 32);
         EXPECT_EQ(w.LRows[0][255], 0);
       }},
      {"level of the colour map", "L0[0-255]=CMP[5][0-255]", nullptr,
       [](const Workspace& w, const Workspace& b) {
         for (int i = 0; i < 256; ++i) EXPECT_EQ(w.LRows[0][i], Cmp(b, 5, i)) << i;
       }},
      // Without an inner axis the source's first pair is read at its first
      // value only: level 7, not 7..9.
      {"two-axis source on a row reads its first level", "L0[0-3]=CMP[7-9][0-3]", nullptr,
       [](const Workspace& w, const Workspace& b) {
         for (int i = 0; i < 4; ++i) EXPECT_EQ(w.LRows[0][i], Cmp(b, 7, i)) << i;
       }},
      {"HL target folds into 32", "HL[0-127]=0-127", nullptr,
       [](const Workspace& w, const Workspace&) {
         for (int i = 0; i < 128; ++i) EXPECT_EQ(Hl(w, i), i % 32) << i;
       }},
      {"HL ramp", "HL[0-127]=0-31", nullptr,
       [](const Workspace& w, const Workspace&) {
         // The ratio is 31/127, so each value covers about four entries. The ends are exact;
         // between them the case asks just that the ramp does not fall.
         EXPECT_EQ(Hl(w, 0), 0);
         EXPECT_EQ(Hl(w, 127), 31);
         for (int i = 1; i < 128; ++i) EXPECT_GE(Hl(w, i), Hl(w, i - 1)) << i;
       }},
      {"HL skips past 127 and leaves the spare entry", "HL[120-200]=5", nullptr,
       [](const Workspace& w, const Workspace& b) {
         for (int i = 120; i < 128; ++i) EXPECT_EQ(Hl(w, i), 5) << i;
         // This entry lies in the same array as HL, so a walk running past HL entry 127 could
         // reach it.
         EXPECT_EQ(w.CMP[kCmpFileEntries], b.CMP[kCmpFileEntries]);
         EXPECT_EQ(Hl(w, 119), b.CMP[kHlBase + 119]);
       }},
  });
}

// The first pair of a palette target names entries and the second components. Component indices
// wrap modulo 3 instead of being skipped, while entries outside the table are skipped, so the two
// pairs need cases of their own.
TEST(Assignment, WalksPaletteEntriesAndComponents) {
  RunCases({
      {"grey ramp", "PAL[0-63][0-2]=0-63", nullptr,
       [](const Workspace& w, const Workspace& b) {
         // The value follows the entry and is the same for its three components, which is what
         // makes the ramp grey.
         for (int n = 0; n < 64; ++n) {
           for (int c = 0; c < 3; ++c) EXPECT_EQ(Pal(w, n, c), n) << n;
         }
         EXPECT_EQ(w.PAL[64], b.PAL[64]);
       }},
      // 2 x 0.24705882 = 0.49 gives 0, so entry 2 still gets 63.
      {"falling blue", "PAL[0-255][2]=63-0", nullptr,
       [](const Workspace& w, const Workspace& b) {
         // The source falls by 63/255 an entry: offset 3 gives 0.74, which rounds to 1, so entry 3
         // is the first to get 62.
         EXPECT_EQ(Pal(w, 0, 2), 63);
         EXPECT_EQ(Pal(w, 2, 2), 63);
         EXPECT_EQ(Pal(w, 3, 2), 62);
         EXPECT_EQ(Pal(w, 255, 2), 0);
         // Naming component 2 alone must leave the other components of each entry as they were.
         for (int n = 0; n < 256; ++n) EXPECT_EQ(Pal(w, n, 0), Pal(b, n, 0)) << n;
       }},
      {"components written twice each", "PAL[0][0-5]=7", nullptr,
       [](const Workspace& w, const Workspace&) {
         for (int c = 0; c < 3; ++c) EXPECT_EQ(Pal(w, 0, c), 7);
       }},
      // Components 0, 1, 2, 0, 1, 2 receive entries 1..6 in turn: the second
      // round wins.
      {"components visited in order", "PAL[0][0-5]=PAL[1-6][0]", nullptr,
       [](const Workspace& w, const Workspace& b) {
         // The ratio is 5/5, so offset 3 reads entry 4 and writes index 3, which wraps to
         // component 0 and replaces what entry 1 had stored there.
         EXPECT_EQ(Pal(w, 0, 0), Pal(b, 4, 0));
         EXPECT_EQ(Pal(w, 0, 1), Pal(b, 5, 0));
         EXPECT_EQ(Pal(w, 0, 2), Pal(b, 6, 0));
       }},
      {"components visited downwards", "PAL[0][5-0]=PAL[1-6][0]", nullptr,
       [](const Workspace& w, const Workspace& b) {
         // Indices 5 down to 0 are components 2, 1, 0, 2, 1, 0. The last three steps read entries
         // 4, 5 and 6, and theirs are the values that stay.
         EXPECT_EQ(Pal(w, 0, 2), Pal(b, 4, 0));
         EXPECT_EQ(Pal(w, 0, 1), Pal(b, 5, 0));
         EXPECT_EQ(Pal(w, 0, 0), Pal(b, 6, 0));
       }},
      // The component of index -1 is |-1 mod 3| = 1.
      {"negative components", "PAL[0][0--2]=PAL[1-3][0]", nullptr,
       [](const Workspace& w, const Workspace& b) {
         EXPECT_EQ(Pal(w, 0, 0), Pal(b, 1, 0));
         EXPECT_EQ(Pal(w, 0, 1), Pal(b, 2, 0));
         EXPECT_EQ(Pal(w, 0, 2), Pal(b, 3, 0));
       }},
      // A constant range lies along the entries, whose span here is 0.
      {"constant range on one entry", "PAL[5][0-2]=0-63", nullptr,
       [](const Workspace& w, const Workspace&) {
         // With an entry span of 0 the walk stays at the start of the constant range, so the three
         // components get 0 and not 0, 32, 63.
         for (int c = 0; c < 3; ++c) EXPECT_EQ(Pal(w, 5, c), 0);
       }},
      {"components of one entry along entries", "PAL[0-2][0]=PAL[7][0-2]", nullptr,
       [](const Workspace& w, const Workspace& b) {
         // The target varies by entry and the source by component, so entries 0, 1 and 2 receive
         // 7, 1 and 56, the three components of entry 7.
         for (int n = 0; n < 3; ++n) EXPECT_EQ(Pal(w, n, 0), Pal(b, 7, n)) << n;
       }},
      {"one entry's components from one component", "PAL[5][0-2]=PAL[7][0-2]", nullptr,
       [](const Workspace& w, const Workspace& b) {
         // The source's component range is spread along the target's entries, and there is one
         // entry. Component 0 of entry 7 is therefore read three times, giving 7, 7, 7 and not a
         // copy of the colour.
         for (int c = 0; c < 3; ++c) EXPECT_EQ(Pal(w, 5, c), Pal(b, 7, 0)) << c;
       }},
      {"one component from another", "PAL[10][0]=PAL[20][1]", nullptr,
       [](const Workspace& w, const Workspace& b) {
         EXPECT_EQ(Pal(w, 10, 0), Pal(b, 20, 1));
         EXPECT_EQ(Pal(w, 10, 1), Pal(b, 10, 1));
       }},
      {"whole colour copied one component at a time", "PAL[5][1]=PAL[7][1]", nullptr,
       [](const Workspace& w, const Workspace& b) { EXPECT_EQ(Pal(w, 5, 1), Pal(b, 7, 1)); }},
      {"values folded into 64", "PAL[0-1][0]=100-101", nullptr,
       [](const Workspace& w, const Workspace&) {
         // 100 - 64 = 36: palette values are folded by 64, where the L rows fold by 256.
         EXPECT_EQ(Pal(w, 0, 0), 36);
         EXPECT_EQ(Pal(w, 1, 0), 37);
       }},
      // Negative values keep their magnitude, as every other table does.
      {"negative values made positive", "PAL[0-1][0]=0--70", nullptr,
       [](const Workspace& w, const Workspace&) {
         // The last value is -70; its magnitude 70 is then folded by 64, which leaves 6.
         EXPECT_EQ(Pal(w, 0, 0), 0);
         EXPECT_EQ(Pal(w, 1, 0), 6);
       }},
      {"entries past 255 skipped", "PAL[250-300][0]=1", nullptr,
       [](const Workspace& w, const Workspace& b) {
         for (int n = 250; n < 256; ++n) EXPECT_EQ(Pal(w, n, 0), 1) << n;
         EXPECT_EQ(w.CMP, b.CMP);
       }},
  });
}

// The first pair of a colour-map target names levels and the second colours, each with a ratio of
// its own. Levels beyond the last are skipped even though the array goes on behind them with HL.
TEST(Assignment, WalksColourMapColoursThenLevels) {
  RunCases({
      {"column on every level", "CMP[0-31][7]=9", nullptr,
       [](const Workspace& w, const Workspace& b) {
         for (int l = 0; l < 32; ++l) EXPECT_EQ(Cmp(w, l, 7), 9) << l;
         EXPECT_EQ(Cmp(w, 0, 8), Cmp(b, 0, 8));
       }},
      {"levels past 31 skipped", "CMP[0-40][0]=3", nullptr,
       [](const Workspace& w, const Workspace& b) {
         // Levels 32 to 40 would lie past the last level in the same array, so HL is compared
         // entry by entry to show that nothing spilled into it.
         for (int l = 0; l < 32; ++l) EXPECT_EQ(Cmp(w, l, 0), 3) << l;
         for (int i = 0; i < kHlEntries; ++i) EXPECT_EQ(Hl(w, i), Hl(b, i)) << i;
       }},
      {"level from a reversed row", "CMP[10][0-255]=L1[255-0]", nullptr,
       [](const Workspace& w, const Workspace&) {
         for (int k = 0; k < 256; ++k) EXPECT_EQ(Cmp(w, 10, k), 255 - k) << k;
       }},
      {"level copied", "CMP[3][0-255]=CMP[5][0-255]", nullptr,
       [](const Workspace& w, const Workspace& b) {
         for (int k = 0; k < 256; ++k) EXPECT_EQ(Cmp(w, 3, k), Cmp(b, 5, k)) << k;
       }},
      {"three levels copied", "CMP[10-12][0-255]=CMP[0-2][0-255]", nullptr,
       [](const Workspace& w, const Workspace& b) {
         // Both ratios are 1, so levels pair with levels and colours with colours: level 11,
         // colour 4 gets the old level 1, colour 4, which is 5.
         for (int l = 0; l < 3; ++l) {
           for (int k = 0; k < 256; ++k)
             EXPECT_EQ(Cmp(w, 10 + l, k), Cmp(b, l, k)) << l << " " << k;
         }
       }},
      // Ratio 1/31: level 15 gives 0.48 and reads level 0, level 16 gives
      // 0.52 and reads level 1.
      {"level stretched from two", "CMP[0-31][1]=CMP[0-1][0]", nullptr,
       [](const Workspace& w, const Workspace& b) {
         for (int l = 0; l < 16; ++l) EXPECT_EQ(Cmp(w, l, 1), Cmp(b, 0, 0)) << l;
         for (int l = 16; l < 32; ++l) EXPECT_EQ(Cmp(w, l, 1), Cmp(b, 1, 0)) << l;
       }},
  });
}

// Bitmap cells count as part of the table while they lie inside BmSizeX and BmSizeY, not inside
// the larger BM array. A size of 0 thus leaves nothing to write and makes reads give 0.
TEST(Assignment, WalksTheBitmapInsideItsSize) {
  RunCases({
      {"no bitmap changes nothing", "BM[0-9][0-9]=0", [](Workspace& w) { w.BM[0][0] = 5; },
       [](const Workspace& w, const Workspace&) {
         // The setup stored 5, so a 0 written in spite of the missing bitmap would show. With no
         // cell changed, the unsaved mark must stay off too.
         EXPECT_EQ(w.BM[0][0], 5);
         EXPECT_FALSE(w.BitmapUnsaved);
       }},
      {"cells outside the size skipped", "BM[0-9][0-20]=7", SmallBitmap,
       [](const Workspace& w, const Workspace& b) {
         for (int r = 0; r < 5; ++r) {
           for (int c = 0; c < 10; ++c) EXPECT_EQ(w.BM[r][c], 7) << r << " " << c;
         }
         // Row 5 and column 10 are the first cells outside the size. They exist in the array, so a
         // write there would not crash and has to be looked for.
         EXPECT_EQ(w.BM[5], b.BM[5]);
         EXPECT_EQ(w.BM[0][10], b.BM[0][10]);
         EXPECT_TRUE(w.BitmapUnsaved);
       }},
      {"bitmap reversed onto itself smears", "BM[0-4][0-9]=BM[4-0][9-0]", SmallBitmap,
       [](const Workspace& w, const Workspace& b) {
         // Columns 5..9 read columns 4..0 after they were written.
         for (int r = 0; r < 5; ++r) {
           // This also fixes the order of the walk: a column is finished on all rows before the
           // next begins. Going row by row, cell (4, 0) would read cell (0, 9) after it had become
           // 40, and not the 9 expected here.
           for (int c = 0; c < 5; ++c) EXPECT_EQ(w.BM[r][c], b.BM[4 - r][9 - c]) << r << " " << c;
         }
       }},
      {"bitmap row into L0", "L0[0-9]=BM[2][0-9]", SmallBitmap,
       [](const Workspace& w, const Workspace&) {
         for (int c = 0; c < 10; ++c) EXPECT_EQ(w.LRows[0][c], 20 + c) << c;
       }},
      {"no bitmap reads 0", "L0[0-1]=BM[0-1][0-1]", nullptr,
       [](const Workspace& w, const Workspace&) {
         EXPECT_EQ(L0(w, 0, 2), (std::vector<int>{0, 0}));
       }},
  });
}

// A single source entry outside its table reads 0; an operand with a range
// has both its indices clamped into the table.
TEST(Assignment, ReadsSourcesOutsideTheirTablesSafely) {
  RunCases({
      {"single L entry outside", "L0[0]=L1[300]", nullptr,
       [](const Workspace& w, const Workspace&) { EXPECT_EQ(w.LRows[0][0], 0); }},
      {"L range clamped", "L0[0-2]=L1[254-256]", nullptr,
       [](const Workspace& w, const Workspace&) {
         // Offsets 0, 1 and 2 ask for entries 254, 255 and 256; the last is pulled back to 255,
         // where a lone L1[256] would have read 0.
         EXPECT_EQ(L0(w, 0, 3), (std::vector<int>{254, 255, 255}));
       }},
      {"single HL entry outside", "L0[0]=HL[128]", nullptr,
       [](const Workspace& w, const Workspace&) { EXPECT_EQ(w.LRows[0][0], 0); }},
      {"HL range clamped", "L0[0-1]=HL[127-128]", nullptr,
       [](const Workspace& w, const Workspace& b) {
         EXPECT_EQ(w.LRows[0][0], Hl(b, 127));
         EXPECT_EQ(w.LRows[0][1], Hl(b, 127));
       }},
      {"single palette entry outside", "L0[0]=PAL[300][0]", nullptr,
       [](const Workspace& w, const Workspace&) { EXPECT_EQ(w.LRows[0][0], 0); }},
      {"single palette component outside", "L0[0]=PAL[5][7]", nullptr,
       [](const Workspace& w, const Workspace&) { EXPECT_EQ(w.LRows[0][0], 0); }},
      {"palette component clamped beside a range", "L0[0-1]=PAL[0-9][5]", nullptr,
       [](const Workspace& w, const Workspace& b) {
         // A range in either pair makes the operand a range, so component 5 becomes 2 instead of
         // reading 0. The target has no inner axis, so both cells read entry 0, whose component 2
         // is 63.
         EXPECT_EQ(w.LRows[0][0], Pal(b, 0, 2));
         EXPECT_EQ(w.LRows[0][1], Pal(b, 0, 2));
       }},
      {"palette entry clamped beside a component range", "L0[0-2]=PAL[300][0-2]", nullptr,
       [](const Workspace& w, const Workspace& b) {
         // Entry 300 becomes 255, whose components are 63, 63 and 0.
         for (int c = 0; c < 3; ++c) EXPECT_EQ(w.LRows[0][c], Pal(b, 255, c)) << c;
       }},
      {"single colour-map level outside", "L0[0]=CMP[40][5]", nullptr,
       [](const Workspace& w, const Workspace&) { EXPECT_EQ(w.LRows[0][0], 0); }},
      {"colour-map colour clamped beside a range", "L0[0]=CMP[0-9][300]", nullptr,
       [](const Workspace& w, const Workspace& b) { EXPECT_EQ(w.LRows[0][0], Cmp(b, 0, 255)); }},
      {"single bitmap row outside", "L0[0]=BM[50][0]", SmallBitmap,
       [](const Workspace& w, const Workspace&) { EXPECT_EQ(w.LRows[0][0], 0); }},
      {"bitmap column clamped beside a range", "L0[0]=BM[0-3][50]", SmallBitmap,
       [](const Workspace& w, const Workspace&) { EXPECT_EQ(w.LRows[0][0], 9); }},
      {"constant is never clamped", "L0[0]=999", nullptr,
       [](const Workspace& w, const Workspace&) { EXPECT_EQ(w.LRows[0][0], 999 % 256); }},
  });
}

// A mark depends on a cell really changing, not on a statement having run. The tables are those of
// a new session, without Pattern.
TEST(Assignment, MarksOnlyTheTablesItChanged) {
  SessionFixture f;
  f.Enter("PAL[0][0]=5 ");
  EXPECT_TRUE(f.ws.PaletteUnsaved);
  EXPECT_FALSE(f.ws.ColourMapUnsaved);
  f.Enter("HL[0]=5 ");
  // HL is stored with the colour map, so a change there sets the colour map's mark.
  EXPECT_TRUE(f.ws.ColourMapUnsaved);
  f.Enter("L0[0-255]=9 ");
  EXPECT_FALSE(f.ws.BitmapUnsaved);

  // Storing the values a table already holds leaves it saved.
  SessionFixture g;
  // A second session is needed because the marks in the first are already set. The statement
  // writes every level, so one cell not already 0 would set the mark.
  g.Enter("CMP[0-31][0-255]=0 ");
  EXPECT_FALSE(g.ws.ColourMapUnsaved);
}

// Each line must be turned down before the first cell is stored: several have a valid target in
// front of a bad source, and a walk begun too early would leave the target partly written.
TEST(Assignment, RefusedStatementChangesNothing) {
  for (const char* line : {"PAL[0-255][0]=RGB(1,2,3) ", "L0[0-255] ", "XYZ[1]=5 ", "L0[0]=PAL[1] ",
                           "L0[0-4]=1E9 ", "PAL[0][99999]=1 "}) {
    SCOPED_TRACE(line);
    SessionFixture f;
    Pattern(f.ws);
    const Workspace before = f.ws;
    f.Enter(line);
    EXPECT_EQ(f.ws.PAL, before.PAL);
    EXPECT_EQ(f.ws.CMP, before.CMP);
    EXPECT_EQ(f.ws.LRows, before.LRows);
    EXPECT_FALSE(f.ws.PaletteUnsaved);
    // Exactly one message is expected, so a refusal may be neither silent nor reported twice.
    ASSERT_EQ(f.shown.size(), 1u);
  }
}

// The BM line alone names 10000 x 65536 cells, about 655 million, of which the 5 x 10 inside the
// bitmap can be written. Bounds run up to the limits of the int16_t fields that hold them.
TEST(Assignment, HugeRangesStayInsideTheTables) {
  // The widest ranges the parser lets through: walking them touches only
  // the cells inside each table.
  for (const char* line : {"L0[0--3E4]=0-9999 ", "HL[9999-0]=L1[0--999] ",
                           "CMP[32E3--3E4][0--32768]=CMP[0-9999][32767-0] ",
                           "BM[0-9999][32767--32768]=BM[9999-0][0-32767] "}) {
    SCOPED_TRACE(line);
    SessionFixture f;
    Pattern(f.ws);
    SmallBitmap(f.ws);
    const Workspace before = f.ws;
    f.Enter(line);
    EXPECT_TRUE(f.shown.empty());
    // None of the lines has the palette as target, and the work row and the spare colour-map entry
    // lie outside what an assignment may write, so all three must be as before.
    EXPECT_EQ(f.ws.PAL, before.PAL);
    EXPECT_EQ(f.ws.LRows[kWorkRow], before.LRows[kWorkRow]);
    EXPECT_EQ(f.ws.CMP[kCmpFileEntries], before.CMP[kCmpFileEntries]);
  }
}

// Random operands of every table, many of them reading the table they write,
// some with the widest ranges: the walk in stretches leaves every table, the
// marks and the answer exactly as the walk step by step does.
TEST(Assignment, StretchesGiveWhatEveryStepGives) {
  // The fixed seed repeats the same rounds on each run with one standard library;
  // std::uniform_int_distribution may draw differently in another.
  std::mt19937 rng(31);
  auto below = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
  // Mixes four kinds of bound: anywhere from -wide to wide, a band around the 256-entry tables,
  // small numbers that hit HL, levels and components often, and edge values. Among the edges, 319
  // and 181 are the last column and row of the largest bitmap drawn below.
  auto bound = [&](int wide) {
    switch (below(4)) {
      case 0:
        return below(2 * wide + 1) - wide;
      case 1:
        return below(300) - 20;
      case 2:
        return below(40);
      default:
        return std::array{-32768, 32767, 0, 255, 181, 319, 31}[below(7)];
    }
  };
  // Constant must stay first: a target is picked from index 1 on, since a constant can be read but
  // not assigned to.
  const std::array<TableId, 9> tables = {TableId::Constant, TableId::Pal, TableId::Cmp,
                                         TableId::Hl,       TableId::L0,  TableId::L1,
                                         TableId::L2,       TableId::L3,  TableId::Bm};
  // Keeps the tables between refills. Each round works on copies, so what one walk stores does not
  // reach the next round.
  auto tables_now = std::make_unique<Workspace>();
  for (int round = 0; round < 2000; ++round) {
    // New tables now and then; filling the bitmap costs more than most walks.
    if (round % 25 == 0) {
      Workspace& t = *tables_now;
      for (auto& e : t.PAL) {
        // One component in eight may exceed 63, so copying the palette onto itself also meets
        // values that folding changes, such as 100 becoming 36.
        for (auto& k : e) k = static_cast<int16_t>(below(8) == 0 ? below(256) : below(64));
      }
      for (auto& e : t.CMP) e = static_cast<int16_t>(rng() % 256);
      for (auto& row : t.LRows) {
        for (auto& e : row) e = static_cast<int16_t>(rng() % 256);
      }
      for (auto& row : t.BM) {
        for (auto& e : row) e = static_cast<int16_t>(rng() % 256);
      }
    }
    Workspace ws = *tables_now;
    // Each size is forced to 0 in a quarter of the rounds, so reading and writing without a bitmap
    // is met often.
    ws.BmSizeX = below(4) == 0 ? 0 : below(321);
    ws.BmSizeY = below(4) == 0 ? 0 : below(183);
    // The widest component walks are few: each costs the step-by-step walk
    // 16.7 million steps.
    const int wide = round % 500 == 0 ? 32768 : 2000;
    auto operand = [&](bool target) {
      const TableId table = tables[target ? 1 + below(8) : below(9)];
      OperandDescriptor d{static_cast<int16_t>(table), 0, 0, 0, 0};
      // With wide at 32768 a bound can come out as 32768, one more than int16_t holds, hence the
      // clamp before the cast.
      d.first1 = static_cast<int16_t>(std::clamp(bound(wide), -32768, 32767));
      // A third of the pairs get equal bounds, because single values take paths of their own: a
      // span of 0, and reads outside the table that give 0 instead of being clamped.
      d.last1 =
          below(3) == 0 ? d.first1 : static_cast<int16_t>(std::clamp(bound(wide), -32768, 32767));
      d.first2 = static_cast<int16_t>(std::clamp(bound(wide), -32768, 32767));
      d.last2 =
          below(3) == 0 ? d.first2 : static_cast<int16_t>(std::clamp(bound(wide), -32768, 32767));
      return d;
    };
    ws.Descriptors[0] = operand(true);
    // A third of the sources are put on the target's own table, where cells already written are
    // read again and the order of the steps decides the result. This reads Descriptors[0], so the
    // target has to be drawn first.
    ws.Descriptors[1] = below(3) == 0 ? OperandDescriptor{ws.Descriptors[0].table,
                                                          static_cast<int16_t>(bound(wide)),
                                                          static_cast<int16_t>(bound(wide)),
                                                          static_cast<int16_t>(bound(wide)),
                                                          static_cast<int16_t>(bound(wide))}
                                      : operand(false);
    // The copy must be taken before the first walk, which changes ws; both walks then start from
    // the same tables, sizes, descriptors and marks.
    Workspace step = ws;
    const bool changed = ApplyAssignment(ws);
    const bool step_changed = ApplyAssignmentStepByStep(step);
    const auto& t = ws.Descriptors[0];
    const auto& s = ws.Descriptors[1];
    SCOPED_TRACE(testing::Message()
                 << "round " << round << ": table " << t.table << " [" << t.first1 << "-" << t.last1
                 << "][" << t.first2 << "-" << t.last2 << "] = table " << s.table << " ["
                 << s.first1 << "-" << s.last1 << "][" << s.first2 << "-" << s.last2 << "]");
    // ASSERT ends the test at the first round that differs; the trace above then names the one
    // pair of operands to look at.
    ASSERT_EQ(changed, step_changed);
    ASSERT_EQ(ws.PAL, step.PAL);
    ASSERT_EQ(ws.CMP, step.CMP);
    ASSERT_EQ(ws.LRows, step.LRows);
    ASSERT_EQ(ws.BM, step.BM);
    // The marks are compared as well as the cells: a walk could store the right values and still
    // report a change wrongly.
    ASSERT_EQ(ws.PaletteUnsaved, step.PaletteUnsaved);
    ASSERT_EQ(ws.ColourMapUnsaved, step.ColourMapUnsaved);
    ASSERT_EQ(ws.BitmapUnsaved, step.BitmapUnsaved);
  }
}

}  // namespace
}  // namespace tovik
