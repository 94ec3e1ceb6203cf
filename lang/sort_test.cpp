// SORT: the eight keys, the exchange pattern that places equal keys, the
// lines each table sorts, and the palette's column-by-column passes against
// a slow version that does every pass.
#include <gtest/gtest.h>

#include <algorithm>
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
using test::Hl;
using test::SessionFixture;

// The keys as written: exact halves, the sum rounded halves to even.
int SlowKey(const Workspace& ws, int key, int v) {
  // A value outside 0..255 names the entry of its low eight bits.
  const auto& colour = ws.PAL[v & 0xFF];
  // Doubles keep r / 2 and g / 2 exact. In integer arithmetic 3 / 2 would give 1, and the half
  // would be gone before RoundHalfEven could act on it.
  const double r = colour[0], g = colour[1], b = colour[2];
  switch (key) {
    case 0:
      // Key 0 returns v whole, not its low eight bits, so 300 stays 300 although the other keys
      // read the colour of entry 300 & 0xFF = 44.
      return v;
    case 1:
      return static_cast<int>(r + g + b);
    case 2:
      return static_cast<int>(-r + g + b);
    case 3:
      return static_cast<int>(r - g + b);
    case 4:
      return static_cast<int>(r + g - b);
    case 5:
      return static_cast<int>(RoundHalfEven(-4 * r + g / 2 + 4 * b));
    case 6:
      return static_cast<int>(RoundHalfEven(r / 2 - 4 * g + 4 * b));
    case 7:
      return static_cast<int>(RoundHalfEven(4 * r + g / 2 - 4 * b));
  }
  return 0;
}

// Both SortKeyValue and SlowKey are held to numbers worked by hand. The later tests use SlowKey as
// their reference, so a mistake made in both would otherwise pass unnoticed.
TEST(SortKey, HalvesOneComponentAndRoundsToEven) {
  const struct {
    const char* name;
    int key;
    std::array<int16_t, 3> colour;
    int expected;
  } cases[] = {
      {"brightness", 1, {1, 2, 3}, 6},
      {"less red", 2, {1, 2, 3}, 4},
      {"less green", 3, {1, 2, 3}, 2},
      {"less blue", 4, {1, 2, 3}, 0},
      {"-4 + 1.5 = -2.5 rounds to -2", 5, {1, 3, 0}, -2},
      {"0.5 rounds to 0", 5, {0, 1, 0}, 0},
      {"2.5 rounds to 2", 5, {0, 5, 0}, 2},
      {"3.5 rounds to 4", 5, {0, 7, 0}, 4},
      {"key 6 halves red: 1.5 - 4 rounds to -2", 6, {3, 1, 0}, -2},
      {"key 6 with blue", 6, {1, 0, 2}, 8},
      {"key 7: 4 + 1.5 - 8 rounds to -2", 7, {1, 3, 2}, -2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Workspace ws;
    ws.PAL[20] = c.colour;
    EXPECT_EQ(SortKeyValue(ws, c.key, 20), c.expected);
    EXPECT_EQ(SlowKey(ws, c.key, 20), c.expected);
  }
  Workspace ws;
  EXPECT_EQ(SortKeyValue(ws, 0, 300), 300);  // key 0 is the value itself
}

// The colours are a sample of 22 * 64 * 10 = 14080 for each key. Green takes every value because
// keys 5 and 7 halve it; red in steps of 3 is even and odd in turn, so key 6 meets whole numbers
// and halves.
TEST(SortKey, AgreesWithTheWrittenFormulaOnEveryColour) {
  Workspace ws;
  for (int key = 1; key < 8; ++key) {
    for (int r = 0; r < 64; r += 3) {
      for (int g = 0; g < 64; ++g) {
        for (int b = 0; b < 64; b += 7) {
          ws.PAL[1] = {static_cast<int16_t>(r), static_cast<int16_t>(g), static_cast<int16_t>(b)};
          ASSERT_EQ(SortKeyValue(ws, key, 1), SlowKey(ws, key, 1)) << key << " " << r << " " << g;
        }
      }
    }
  }
}

using SortCase = test::CommandCase;
using test::RunCases;

// Both ends are included, as in a SORT range, hence the + 1: Row(row, 2, 9) returns eight values.
std::vector<int> Row(const std::array<int16_t, 256>& row, int first, int last) {
  return std::vector<int>(row.begin() + first, row.begin() + last + 1);
}

// Under key 1 the three entries have the sums 1, 1 and 2: 10 and 11 tie and 12 is larger. That is
// the smallest line that shows where an exchange sort leaves equal keys.
void TieColours(Workspace& ws) {
  ws.PAL[10] = {1, 0, 0};
  ws.PAL[11] = {0, 1, 0};
  ws.PAL[12] = {1, 1, 0};
  ws.LRows[0][0] = 10;
  ws.LRows[0][1] = 11;
  ws.LRows[0][2] = 12;
}

// L1 holds a shuffle of 0..255 over the CommandPattern palette.
void ShuffledL1(Workspace& ws) {
  std::mt19937 rng(5);
  std::shuffle(ws.LRows[1].begin(), ws.LRows[1].end(), rng);
}

// Only neighbours are compared, and equal keys pass in either direction. A line that lost or
// repeated values could still pass, so a caller that cares must check the values as well.
void ExpectOrdered(const std::vector<int>& keys, bool descending) {
  for (size_t i = 1; i < keys.size(); ++i) {
    if (descending) {
      EXPECT_GE(keys[i - 1], keys[i]) << i;
    } else {
      EXPECT_LE(keys[i - 1], keys[i]) << i;
    }
  }
}

std::vector<int> Keys(const Workspace& ws, int key, const std::vector<int>& values) {
  std::vector<int> keys;
  for (int v : values) keys.push_back(SlowKey(ws, key, v));
  return keys;
}

// In each check, a holds the tables after the command and b the tables before it. Numbers 0 and 1
// sort largest first and 2 to 7 smallest first; adding 10 turns the order round while the key
// stays the same.
TEST(Sort, OrdersEachLineByItsKey) {
  const std::vector<SortCase> cases = {
      {"equal keys: the first meets the larger and moves", "SORT L0[0-2],1 ", TieColours,
       [](const Workspace& a, const Workspace&) {
         // The line starts as 10, 11, 12 with sums 1, 1, 2. The first place keeps 10 against 11,
         // since they tie, then exchanges it with 12, giving 12, 11, 10. A stable sort would give
         // 12, 10, 11.
         EXPECT_EQ(Row(a.LRows[0], 0, 2), (std::vector<int>{12, 11, 10}));
       }},
      {"equal keys in the opposite order stay", "SORT L0[0-2],11 ", TieColours,
       [](const Workspace& a, const Workspace&) {
         EXPECT_EQ(Row(a.LRows[0], 0, 2), (std::vector<int>{10, 11, 12}));
       }},
      {"key 0 puts the largest first", "SORT L0[0-255],0 ", nullptr,
       [](const Workspace& a, const Workspace&) {
         for (int i = 0; i < 256; ++i) EXPECT_EQ(a.LRows[0][i], 255 - i);
       }},
      {"key 10 puts the smallest first", "SORT L1[0-255],10 ", nullptr,
       [](const Workspace& a, const Workspace&) {
         for (int i = 0; i < 256; ++i) EXPECT_EQ(a.LRows[1][i], i);
       }},
      {"key 2 puts the smallest -R+G+B first", "SORT L1[0-255],2 ", ShuffledL1,
       [](const Workspace& a, const Workspace&) {
         // Different values can share a key here, so the keys are checked for order and not the
         // values for an exact sequence.
         ExpectOrdered(Keys(a, 2, Row(a.LRows[1], 0, 255)), false);
       }},
      {"key 12 puts it last", "SORT L1[0-255],12 ", ShuffledL1,
       [](const Workspace& a, const Workspace&) {
         ExpectOrdered(Keys(a, 2, Row(a.LRows[1], 0, 255)), true);
       }},
      {"a range written high-first is put in order", "SORT L0[9-2],0 ", nullptr,
       [](const Workspace& a, const Workspace& b) {
         EXPECT_EQ(Row(a.LRows[0], 2, 9), (std::vector<int>{9, 8, 7, 6, 5, 4, 3, 2}));
         EXPECT_EQ(Row(a.LRows[0], 0, 1), Row(b.LRows[0], 0, 1));
         EXPECT_EQ(Row(a.LRows[0], 10, 255), Row(b.LRows[0], 10, 255));
       }},
      {"a single entry stays", "SORT L3[7-7],0 ", nullptr,
       [](const Workspace& a, const Workspace& b) { EXPECT_EQ(a.LRows, b.LRows); }},
      {"the whole HL row by brightness", "SORT HL[0-127],1 ", nullptr,
       [](const Workspace& a, const Workspace&) {
         std::vector<int> hl;
         for (int i = 0; i < kHlEntries; ++i) hl.push_back(Hl(a, i));
         ExpectOrdered(Keys(a, 1, hl), true);
       }},
      {"the colours 32..255 of every level, darkest first", "SORT CMP[0-31][32-255],11 ", nullptr,
       [](const Workspace& a, const Workspace& b) {
         for (int l = 0; l < kLevels; ++l) {
           std::vector<int> line, old_line;
           for (int c = 32; c < 256; ++c) {
             line.push_back(Cmp(a, l, c));
             old_line.push_back(Cmp(b, l, c));
           }
           ExpectOrdered(Keys(a, 1, line), false);
           // Sorting both copies compares the values without regard to order. This shows that the
           // command moved entries about and did not drop or duplicate one, which ExpectOrdered
           // cannot tell.
           std::sort(line.begin(), line.end());
           std::sort(old_line.begin(), old_line.end());
           EXPECT_EQ(line, old_line) << "level " << l << " keeps its values";
           for (int c = 0; c < 32; ++c) EXPECT_EQ(Cmp(a, l, c), Cmp(b, l, c));
         }
       }},
      {"one level only", "SORT CMP[5][0-255],1 ", nullptr,
       [](const Workspace& a, const Workspace& b) {
         for (int i = 0; i < kCmpEntries; ++i) {
           // CMP is one flat array with 256 entries to a level, so level 5 is 1280 to 1535. The
           // loop runs to kCmpEntries and therefore also covers the HL entries stored after the
           // levels.
           if (i / 256 != 5) {
             EXPECT_EQ(a.CMP[i], b.CMP[i]) << i;
           }
         }
         std::vector<int> line;
         for (int c = 0; c < 256; ++c) line.push_back(Cmp(a, 5, c));
         ExpectOrdered(Keys(a, 1, line), true);
       }},
      {"level 33 is level 1", "SORT CMP[33][0-255],0 ", nullptr,
       [](const Workspace& a, const Workspace& b) {
         for (int c = 0; c < 256; ++c) EXPECT_EQ(Cmp(a, 1, c), 255 - c);
         for (int i = 512; i < kCmpEntries; ++i) EXPECT_EQ(a.CMP[i], b.CMP[i]) << i;
       }},
      {"each palette column on its own, largest first", "SORT PAL[0-255][0-2],0 ", nullptr,
       [](const Workspace& a, const Workspace& b) {
         // Each component is sorted as a line of its own, so the three numbers of an entry do not
         // stay together. With key 0 only identical numbers can tie, which is why an exact
         // comparison works.
         for (int k = 0; k < 3; ++k) {
           std::vector<int> column, old_column;
           for (int e = 0; e < 256; ++e) {
             column.push_back(a.PAL[e][k]);
             old_column.push_back(b.PAL[e][k]);
           }
           std::sort(old_column.rbegin(), old_column.rend());
           EXPECT_EQ(column, old_column) << "component " << k;
         }
       }},
      {"the bitmap has no lines to sort", "SORT BM[0-10][0-10],0 ", nullptr,
       [](const Workspace& a, const Workspace& b) { EXPECT_EQ(a.BM, b.BM); }},
  };
  RunCases(cases);
}

TEST(Sort, NumbersWithoutAKeyChangeNothingButThePalettesHighBits) {
  for (const char* number : {"8", "9", "18", "-1", "99"}) {
    SCOPED_TRACE(number);
    SessionFixture f;
    CommandPattern(f.ws);
    f.ws.PAL[7] = {70, 80, 90};  // as a loaded palette file can hold
    const Workspace before = f.ws;
    f.Enter(std::string("SORT L0[0-255],") + number + " ");
    EXPECT_EQ(f.ws.LRows, before.LRows);
    f.Enter(std::string("SORT PAL[0-255][0],") + number + " ");
    // With no key there is no sorting, but the column is still written back modulo 64, so 70
    // becomes 6. The range names component 0 only, so the 80 and 90 beside it must stay as they
    // are.
    auto expected = before.PAL;
    expected[7][0] = 70 % 64;
    EXPECT_EQ(f.ws.PAL, expected);
  }
}

TEST(Sort, RangesPastTheEndOfALineSortWhatTheLineHolds) {
  const std::vector<SortCase> cases = {
      {"L row past 255", "SORT L0[0-300],0 ", nullptr,
       [](const Workspace& a, const Workspace&) {
         for (int i = 0; i < 256; ++i) EXPECT_EQ(a.LRows[0][i], 255 - i);
       }},
      {"the part of an L row that lies inside", "SORT L0[250-400],0 ", nullptr,
       [](const Workspace& a, const Workspace& b) {
         EXPECT_EQ(Row(a.LRows[0], 250, 255), (std::vector<int>{255, 254, 253, 252, 251, 250}));
         EXPECT_EQ(Row(a.LRows[0], 0, 249), Row(b.LRows[0], 0, 249));
       }},
      {"wholly outside", "SORT L0[300-400],0 ", nullptr,
       [](const Workspace& a, const Workspace& b) { EXPECT_EQ(a.LRows, b.LRows); }},
      {"HL past 127 leaves the rest of the colour map", "SORT HL[100-200],0 ", nullptr,
       [](const Workspace& a, const Workspace& b) {
         for (int i = 0; i < 28; ++i) EXPECT_EQ(Hl(a, 100 + i), 127 - i);
         for (int i = 0; i < kCmpEntries; ++i) {
           // HL lies inside CMP from kHlBase on, so a sort that ran past entry 127 would disturb
           // the entries behind it without leaving the array. Everything outside HL 100 to 127 is
           // compared for that reason.
           if (i < kHlBase + 100 || i >= kHlBase + 128) {
             EXPECT_EQ(a.CMP[i], b.CMP[i]) << i;
           }
         }
       }},
      {"colours past 255", "SORT CMP[0][200-999],0 ", nullptr,
       [](const Workspace& a, const Workspace& b) {
         for (int c = 200; c < 256; ++c) EXPECT_EQ(Cmp(a, 0, c), 255 - (c - 200));
         // Entry 256 is colour 0 of level 1, the first place an unclipped colour range of level 0
         // would reach.
         for (int i = 256; i < kCmpEntries; ++i) EXPECT_EQ(a.CMP[i], b.CMP[i]) << i;
       }},
      {"palette entries past 255", "SORT PAL[250-9999][0],0 ", nullptr,
       [](const Workspace& a, const Workspace& b) {
         for (int e = 0; e < 250; ++e) EXPECT_EQ(a.PAL[e], b.PAL[e]);
         for (int e = 250; e < 256; ++e) EXPECT_EQ(a.PAL[e][0], 63 - (e - 250));
       }},
  };
  RunCases(cases);
}

// The exchange pattern as written: the entry at i is compared with every
// later one and exchanged when the later one comes first, going on with the
// new entry at i. The palette does not change within it, so each entry's key
// is worked out once and exchanged with it.
void ExchangeSort(const Workspace& ws, int16_t* w, int first, int last, int key, bool descending) {
  // The keys use the same indexes as w, so the vector reaches up to last and the places before
  // first go unused.
  std::vector<int> keys(static_cast<size_t>(last + 1));
  for (int i = first; i <= last; ++i) keys[i] = SlowKey(ws, key, w[i]);
  for (int i = first; i < last; ++i) {
    for (int j = i + 1; j <= last; ++j) {
      // The comparison is strict, so equal keys are never exchanged with each other directly. They
      // can still change order when one of them is exchanged with a third entry, and the tests pin
      // down exactly that result.
      if (descending ? keys[i] < keys[j] : keys[i] > keys[j]) {
        std::swap(w[i], w[j]);
        std::swap(keys[i], keys[j]);
      }
    }
  }
}

// Lines whose entries share keys in every way the pattern can meet them:
// few colours or many, few values or all 256, in runs or scattered, values
// that are no palette index, components that put the keys far apart.
TEST(Sort, RangeGivesWhatTheExchangePatternGives) {
  std::mt19937 rng(23);
  auto below = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
  for (int round = 0; round < 3000; ++round) {
    Workspace ws;
    const int shades = std::array{1, 2, 3, 4, 64, 256}[below(6)];
    // In about one round in twenty the components go up to 29999. A brightness can then reach
    // 89997, more than 16 bits hold, and the keys lie too far apart to index a small table.
    const bool far_apart = below(20) == 0;
    for (auto& entry : ws.PAL) {
      for (auto& k : entry) k = static_cast<int16_t>(far_apart ? below(30000) : below(shades));
    }
    // n is 2 to 256 and first is 0 to 256 - n, so last never passes 255. With n = 256 the only
    // possible first is 0.
    const int n = 2 + below(255);
    const int first = below(257 - n);
    const int last = first + n - 1;
    std::vector<int16_t> pool(std::array{1, 2, 3, 5, 8, 16, 64, 256}[below(8)]);
    const bool odd_values = below(10) == 0;
    for (auto& v : pool) {
      // The odd values run from -600 to 599. Under keys 1 to 7 they take the colour of their low
      // eight bits, so -1 reads entry 255, while key 0 sorts them by their own value.
      v = static_cast<int16_t>(odd_values ? below(1200) - 600 : below(256));
    }
    const int repeat = below(4);  // in 4: how often an entry repeats the one before
    for (int i = first; i <= last; ++i) {
      ws.ScratchTable[i] = i > first && below(4) < repeat
                               ? ws.ScratchTable[i - 1]
                               : pool[below(static_cast<int>(pool.size()))];
    }
    const int key = below(8);
    const SortOrder order = below(2) == 0 ? SortOrder::Plain : SortOrder::Opposite;
    // Keys 0 and 1 descend in plain order and the others ascend; Opposite reverses both. Key 5
    // with Opposite gives false == false, so it descends.
    const bool descending = (key <= 1) == (order == SortOrder::Plain);
    auto expected = ws.ScratchTable;
    ExchangeSort(ws, expected.data(), first, last, key, descending);
    SortRange(ws, first, last, key, order);
    // The whole table is compared, so a write outside first to last fails as well.
    ASSERT_EQ(ws.ScratchTable, expected)
        << "round " << round << ", entries " << first << ".." << last << ", key " << key
        << (descending ? " descending" : " ascending");
  }
}

// SORT of a palette range as written: every component number in turn, the
// exchange sort with the keys read at each comparison, the column written
// back modulo 64.
void SlowSortPalette(Workspace& ws, int first, int last, int first_component, int last_component,
                     int number) {
  const bool opposite = number > 9;
  const int key = opposite ? number - 10 : number;
  const bool descending = (key <= 1) != opposite;
  std::array<int, 256> w{};
  for (int k = first_component; k <= last_component; ++k) {
    // Component numbers wrap round: 1 to 4 means the columns 1, 2, 0, 1. A repeated column is not
    // wasted work, because the passes in between have changed the colours its keys come from.
    const int c = k % 3;
    for (int x = first; x <= last; ++x) w[x] = ws.PAL[x][c];
    // The key test is part of the loop condition, so number 8, or 18 with its key of 8, skips the
    // sorting but still reaches the write-back below.
    for (int i = first; i < last && key >= 0 && key <= 7; ++i) {
      for (int j = i + 1; j <= last; ++j) {
        const int ki = SlowKey(ws, key, w[i]);
        const int kj = SlowKey(ws, key, w[j]);
        if (descending ? ki < kj : ki > kj) std::swap(w[i], w[j]);
      }
    }
    // The column goes back only once it is sorted, so all comparisons of one pass see the same
    // palette and the next pass sees the new one.
    for (int x = first; x <= last; ++x) ws.PAL[x][c] = static_cast<int16_t>(w[x] % 64);
  }
}

TEST(Sort, PaletteCyclesGiveWhatEveryPassGives) {
  std::mt19937 rng(11);
  auto below = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
  const int numbers[] = {0, 1, 2, 3, 4, 5, 6, 7, 10, 11, 12, 13, 14, 15, 16, 17};
  for (int number : numbers) {
    for (int round = 0; round < 3; ++round) {
      Workspace ws;
      for (auto& e : ws.PAL) {
        // About one component in six is drawn from 0 to 255, so the first passes also change
        // values through the modulo 64 and not just their order.
        for (auto& k : e) k = static_cast<int16_t>(below(6) == 0 ? below(256) : below(64));
      }
      const int first = below(40);
      const int last = first + 10 + below(40);
      const int first_component = below(5);
      const int last_component = first_component + below(700);
      SCOPED_TRACE(testing::Message()
                   << "SORT PAL[" << first << "-" << last << "][" << first_component << "-"
                   << last_component << "]," << number);
      // Descriptor row 0 is filled in by hand, since SortTarget is called without the parser:
      // table, first and last entry, first and last component. The copy for the slow version must
      // be taken before SortTarget changes the palette.
      ws.Descriptors[0] = {static_cast<int16_t>(TableId::Pal), static_cast<int16_t>(first),
                           static_cast<int16_t>(last), static_cast<int16_t>(first_component),
                           static_cast<int16_t>(last_component)};
      Workspace slow = ws;
      SortTarget(ws, static_cast<int16_t>(number));
      SlowSortPalette(slow, first, last, first_component, last_component, number);
      ASSERT_EQ(ws.PAL, slow.PAL);
    }
  }
}

TEST(Sort, LongestPaletteSortFinishes) {
  for (const char* number : {"1", "5", "17"}) {
    SCOPED_TRACE(number);
    SessionFixture f;
    CommandPattern(f.ws);
    // Doing each of the 32768 passes by plain exchange would take 256 * 255 / 2 = 32640
    // comparisons a pass, over a thousand million for one command.
    f.Enter(std::string("SORT PAL[0-255][0-32767],") + number + " ");
    EXPECT_TRUE(f.shown.empty());
    for (const auto& e : f.ws.PAL) {
      for (int k : e) EXPECT_TRUE(k >= 0 && k < 64);
    }
  }
}

// The three commands build on each other: the flags are never cleared in between, so the palette
// flag has to be checked as unset before the last command sets it.
TEST(Sort, MarksTheColourMapOnlyWhenItChanged) {
  SessionFixture f;
  CommandPattern(f.ws);
  f.Enter("SORT CMP[0][0-255],10 ");  // already ascending
  EXPECT_FALSE(f.ws.ColourMapUnsaved);
  f.Enter("SORT CMP[0][0-255],0 ");
  EXPECT_TRUE(f.ws.ColourMapUnsaved);
  EXPECT_FALSE(f.ws.PaletteUnsaved);
  f.Enter("SORT PAL[0-255][1],0 ");
  EXPECT_TRUE(f.ws.PaletteUnsaved);
}

}  // namespace
}  // namespace tovik
