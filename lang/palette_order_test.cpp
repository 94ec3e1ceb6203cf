// MOVE, SWAP and ORDER on the demo files and on random tables: every picture
// of the bitmap shows the same colours before and after, the palette and
// the colour map show the same columns in the new order; the orders they
// make, and the operands they refuse.
#include "lang/palette_order.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "formats/bm.h"
#include "lang/colour_commands.h"
#include "lang/commands_test_support.h"
#include "lang/pictures.h"
#include "lang/statements.h"
#include "model/colour.h"
#include "model/whole_bitmap.h"
#include "tests/demo_files.h"

namespace tovik {
namespace {

using Rgb = std::array<int, 3>;

Rgb Shown(const Palette& pal, int e) { return {pal[e][0] & 63, pal[e][1] & 63, pal[e][2] & 63}; }

// An indexed picture as the colours it shows through the palette.
std::vector<Rgb> Colours(const IndexedPicture& p, const Palette& pal) {
  std::vector<Rgb> out;
  out.reserve(p.indices.size());
  for (const uint8_t i : p.indices) out.push_back(Shown(pal, i));
  return out;
}

const std::array<uint8_t, 8>& BlockGlyph(unsigned char) {
  static const std::array<uint8_t, 8> block = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  return block;
}

std::vector<Rgb> SheetColours(const Workspace& ws) {
  IndexedPicture sheet;
  std::string error;
  EXPECT_TRUE(LevelSheet(ws, &BlockGlyph, &sheet, &error)) << error;
  return Colours(sheet, ws.PAL);
}

// The raw view and the view through every level, each as colours.
std::vector<std::vector<Rgb>> Views(const Workspace& ws) {
  std::vector<std::vector<Rgb>> views;
  for (int level = kRawLevel; level < kLevels; ++level) {
    IndexedPicture p;
    std::string error;
    EXPECT_TRUE(BitmapPicture(ws, level, &p, &error)) << error;
    views.push_back(Colours(p, ws.PAL));
  }
  return views;
}

// The row of the bitmap table past every bitmap's size holds each entry's
// number in its column, so that after a statement it says where each entry
// went: the whole table is renumbered, these cells too.
constexpr int kTagRow = kBmRows - 1;

void Tag(Workspace& ws) {
  for (int e = 0; e < kPalEntries; ++e) ws.BM[kTagRow][e] = static_cast<int16_t>(e);
}

std::array<int, kPalEntries> WhereEachWent(const Workspace& ws) {
  std::array<int, kPalEntries> to{};
  for (int e = 0; e < kPalEntries; ++e) to[e] = ws.BM[kTagRow][e];
  return to;
}

std::unique_ptr<Workspace> DemoTables() {
  auto ws = std::make_unique<Workspace>();
  ws->PAL = test::DemoPalette();
  ws->CMP = test::DemoColourMap();
  const auto bm = DecodeBm(AsBytes(test::DemoFileBytes("SEC_CMP.bm")));
  EXPECT_TRUE(bm.ok());
  if (bm.value) {
    ws->BmSizeX = bm.value->size_x;
    ws->BmSizeY = bm.value->size_y;
    for (int r = 0; r < bm.value->rows; ++r) {
      for (int c = 0; c < bm.value->columns; ++c) ws->BM[r][c] = bm.value->at(r, c);
    }
  }
  for (int k = 0; k < 4; ++k) {
    for (int i = 0; i < 256; ++i) ws->LRows[k][i] = static_cast<int16_t>((i * (k + 3) + k) % 256);
  }
  return ws;
}

// A random palette, map, L rows and a full-size bitmap; entry 0 black, as
// the frame of the level sheet is drawn in it.
std::unique_ptr<Workspace> RandomTables(unsigned seed) {
  auto ws = std::make_unique<Workspace>();
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> component(0, 63);
  std::uniform_int_distribution<int> index(0, 255);
  for (auto& e : ws->PAL) {
    for (auto& k : e) k = static_cast<int16_t>(component(rng));
  }
  ws->PAL[0] = {0, 0, 0};
  // A few repeated colours, whose order a stable sort keeps.
  for (int e = 200; e < 210; ++e) ws->PAL[e] = ws->PAL[e - 100];
  for (int i = 0; i < kCmpFileEntries; ++i) ws->CMP[i] = static_cast<int16_t>(index(rng));
  for (int k = 0; k < 4; ++k) {
    for (auto& v : ws->LRows[k]) v = static_cast<int16_t>(index(rng));
  }
  ws->BmSizeX = kBmMaxSizeX;
  ws->BmSizeY = kBmMaxSizeY;
  for (auto& row : ws->BM) {
    for (auto& cell : row) cell = static_cast<int16_t>(index(rng));
  }
  return ws;
}

Outcome RunLine(Workspace& ws, const std::string& line) {
  ws.CommandLine = line + " ";
  auto fs = MakeMemoryFileSystem();
  return ExecuteStatement(ws, *fs);
}

// Statements that leave entry 0 where it is (the sheet's frame keeps its
// colour), and those that move it (every view keeps its colours).
const char* const kKeepingEntry0[] = {
    "MOVE PAL[10-40],200",         "MOVE PAL[200-255],1",
    "MOVE PAL[1-255],1",           "MOVE PAL[77],78",
    "SWAP PAL[1-16],PAL[240-255]", "SWAP PAL[100],PAL[3]",
    "ORDER PAL[1-255],LIGHTNESS",  "ORDER PAL[1-255],HUE",
    "ORDER PAL[1-255],CHROMA",     "ORDER PAL[1-255],USAGE",
    "ORDER PAL[40-90],HUE",
};
const char* const kMovingEntry0[] = {
    "MOVE PAL[0-99],156",     "SWAP PAL[0-127],PAL[128-255]", "ORDER PAL[0-255],LIGHTNESS",
    "ORDER PAL[0-255],HUE",   "ORDER PAL[0-255],CHROMA",      "ORDER PAL[0-255],USAGE",
    "ORDER PAL[255-0],USAGE",
};

// Runs `line` and checks that every picture shows the same colours, and
// that the palette and the colour map hold the same columns renumbered.
void ExpectSameColours(Workspace& ws, const std::string& line, bool whole_sheet) {
  SCOPED_TRACE(line);
  ws.AutoTextColour = 0;
  ws.TextColour = 30;  // COLOR 30: the sheet's labels follow entry 30
  Tag(ws);
  const auto before = std::make_unique<Workspace>(ws);
  const std::vector<Rgb> sheet = whole_sheet ? SheetColours(ws) : std::vector<Rgb>{};
  const auto views = Views(ws);

  const Outcome out = RunLine(ws, line);
  ASSERT_TRUE(out.reports.empty()) << out.reports[0].text;
  EXPECT_TRUE(out.upload_palette);
  const std::array<int, kPalEntries> to = WhereEachWent(ws);

  EXPECT_EQ(Views(ws), views);
  if (whole_sheet) {
    EXPECT_EQ(SheetColours(ws), sheet);
  }
  for (int e = 0; e < kPalEntries; ++e) {
    // The palette strip: the same colours, each where its entry went.
    ASSERT_EQ(ws.PAL[to[e]], before->PAL[e]) << "entry " << e;
    for (int level = 0; level < kLevels; ++level) {
      // The colour map: colour e's cell went with it and names the entry
      // its old one went to.
      ASSERT_EQ(ws.CMP[level * kColours + to[e]], to[before->CMP[level * kColours + e]])
          << "level " << level << ", colour " << e;
    }
  }
  for (int k = 0; k < 4; ++k) {
    for (int i = 0; i < 256; ++i) {
      ASSERT_EQ(Shown(ws.PAL, ws.LRows[k][i]), Shown(before->PAL, before->LRows[k][i]))
          << "L" << k << "[" << i << "]";
    }
  }
  EXPECT_EQ(Shown(ws.PAL, ws.TextColour), Shown(before->PAL, 30));
  // The HL row holds light values: it stays.
  EXPECT_TRUE(std::equal(ws.CMP.begin() + kHlBase, ws.CMP.end(), before->CMP.begin() + kHlBase));
}

TEST(PaletteOrder, TheDemoFilesShowTheSameColoursAfterEveryStatement) {
  for (const char* line : kKeepingEntry0) {
    auto ws = DemoTables();
    ExpectSameColours(*ws, line, true);
  }
  for (const char* line : kMovingEntry0) {
    auto ws = DemoTables();
    ExpectSameColours(*ws, line, false);
  }
}

TEST(PaletteOrder, RandomTablesShowTheSameColoursAfterEveryStatement) {
  for (unsigned seed = 1; seed <= 2; ++seed) {
    for (const char* line : kKeepingEntry0) {
      auto ws = RandomTables(seed);
      ExpectSameColours(*ws, line, true);
    }
    for (const char* line : kMovingEntry0) {
      auto ws = RandomTables(seed);
      ExpectSameColours(*ws, line, false);
    }
  }
}

TEST(PaletteOrder, ABitmapLargerThanTheTableShowsTheSameColoursWhole) {
  // The pixels outside the table name entries too: every view of the whole
  // picture keeps its colours.
  std::vector<uint8_t> pixels(size_t{400} * 256);
  std::mt19937 rng(3);
  for (uint8_t& p : pixels) p = static_cast<uint8_t>(rng());
  std::vector<const char*> lines(std::begin(kKeepingEntry0), std::end(kKeepingEntry0));
  lines.insert(lines.end(), std::begin(kMovingEntry0), std::end(kMovingEntry0));
  for (const char* line : lines) {
    auto ws = RandomTables(1);
    PutWholeBitmap(*ws, 400, 256, pixels);
    const auto kept = ws->BmWhole;
    const Palette pal = ws->PAL;
    ExpectSameColours(*ws, line, false);
    // A statement that moved an entry makes a new picture, which undo sees.
    if (ws->PAL != pal) {
      EXPECT_NE(ws->BmWhole, kept) << line;
    }
  }
}

TEST(PaletteOrder, MoveAndSwapPutTheEntriesWhereTheySay) {
  const struct {
    const char* line;
    std::vector<int> first_entries;  // what entries 0.. hold afterwards
  } cases[] = {
      // 2..4 to the front: 0 and 1 shift up to make room.
      {"MOVE PAL[2-4],0", {2, 3, 4, 0, 1, 5}},
      // 0..1 to start at 3: 2..4 shift down.
      {"MOVE PAL[0-1],3", {2, 3, 4, 0, 1, 5}},
      {"MOVE PAL[4-2],0", {2, 3, 4, 0, 1, 5}},  // bounds put in order
      {"MOVE PAL[0-2],0", {0, 1, 2, 3, 4, 5}},
      {"SWAP PAL[0-1],PAL[4-5]", {4, 5, 2, 3, 0, 1}},
      {"SWAP PAL[5],PAL[0]", {5, 1, 2, 3, 4, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    Workspace ws;
    for (int e = 0; e < kPalEntries; ++e) ws.PAL[e] = {static_cast<int16_t>(e & 63), 0, 0};
    Tag(ws);
    EXPECT_TRUE(RunLine(ws, c.line).reports.empty());
    for (size_t p = 0; p < c.first_entries.size(); ++p) {
      EXPECT_EQ(ws.PAL[p][0], c.first_entries[p]) << "entry " << p;
    }
    for (int e = 6; e < kPalEntries; ++e) EXPECT_EQ(ws.PAL[e][0], e & 63);
  }
  // The last block that fits ends at 255.
  Workspace ws;
  ws.PAL[0] = {1, 2, 3};
  EXPECT_TRUE(RunLine(ws, "MOVE PAL[0-9],246").reports.empty());
  EXPECT_EQ(ws.PAL[246], (std::array<int16_t, 3>{1, 2, 3}));
}

// The keys' values of entries first..last after ORDER, and whether equal
// keys kept their order: the tag row says where each came from.
TEST(PaletteOrder, OrderSortsByItsKeyAndKeepsTheOrderOfEqualKeys) {
  for (const char* word : {"LIGHTNESS", "CHROMA", "HUE", "USAGE"}) {
    SCOPED_TRACE(word);
    auto ws = RandomTables(7);
    ws->BmSizeX = 40;  // a bitmap smaller than its table: only the cells shown count
    ws->BmSizeY = 30;
    std::array<int, kPalEntries> used{};
    for (int r = 0; r < 30; ++r) {
      for (int c = 0; c < 40; ++c) ++used[ws->BM[r][c] & 255];
    }
    Tag(*ws);
    const Palette before = ws->PAL;
    ASSERT_TRUE(RunLine(*ws, std::string("ORDER PAL[20-239],") + word).reports.empty());
    std::array<int, kPalEntries> from{};  // the old entry now at p
    const std::array<int, kPalEntries> to = WhereEachWent(*ws);
    for (int e = 0; e < kPalEntries; ++e) from[to[e]] = e;
    for (int p = 0; p < kPalEntries; ++p) {
      if (p < 20 || p > 239) {
        EXPECT_EQ(from[p], p);
      }
    }
    // A key as a pair: the group (HUE's greys first), then the value.
    auto key = [&](int e) -> std::pair<int, double> {
      const colour::Oklch c =
          colour::OklchFromOklab(colour::OklabOf6(before[e][0], before[e][1], before[e][2]));
      const std::string w = word;
      if (w == "LIGHTNESS") return {0, c.L};
      if (w == "CHROMA") return {0, c.C};
      if (w == "USAGE") return {0, -used[e]};
      if (c.C < kGreyChroma) return {0, c.L};
      return {1, c.h < 0 ? c.h + 360 : c.h};
    };
    for (int p = 20; p < 239; ++p) {
      const auto a = key(from[p]);
      const auto b = key(from[p + 1]);
      ASSERT_LE(a, b) << "entries " << p << " and " << p + 1;
      if (a == b) {
        EXPECT_LT(from[p], from[p + 1]) << "equal keys keep their order";
      }
    }
  }
}

TEST(PaletteOrder, HueGoesFromTheGreysThroughRedYellowGreenAndBlue) {
  Workspace ws;
  // Blue, a light grey, green, red, black, yellow, a grey one step off
  // grey (counted as grey), magenta.
  const std::array<std::array<int16_t, 3>, 8> colours = {{{0, 0, 63},
                                                          {40, 40, 40},
                                                          {0, 63, 0},
                                                          {63, 0, 0},
                                                          {0, 0, 0},
                                                          {63, 63, 0},
                                                          {20, 20, 21},
                                                          {63, 0, 63}}};
  for (size_t i = 0; i < colours.size(); ++i) ws.PAL[i] = colours[i];
  ASSERT_TRUE(RunLine(ws, "ORDER PAL[0-7],HUE").reports.empty());
  const std::array<std::array<int16_t, 3>, 8> sorted = {{{0, 0, 0},
                                                         {20, 20, 21},
                                                         {40, 40, 40},
                                                         {63, 0, 0},
                                                         {63, 63, 0},
                                                         {0, 63, 0},
                                                         {0, 0, 63},
                                                         {63, 0, 63}}};
  for (size_t i = 0; i < sorted.size(); ++i) EXPECT_EQ(ws.PAL[i], sorted[i]) << "entry " << i;
}

TEST(PaletteOrder, ValuesPastTheEntriesKeepTheirHighBits) {
  // A cell names the entry of its low eight bits, as the screens show it:
  // those bits are renumbered, the rest kept.
  Workspace ws;
  ws.BM[0][0] = 260;  // entry 4
  ws.BM[0][1] = -1;   // entry 255
  ws.LRows[0][0] = 4;
  ASSERT_TRUE(RunLine(ws, "SWAP PAL[4],PAL[255]").reports.empty());
  EXPECT_EQ(ws.BM[0][0], 256 + 255);
  EXPECT_EQ(ws.BM[0][1], -256 + 4);
  EXPECT_EQ(ws.LRows[0][0], 255);
}

TEST(PaletteOrder, ReportsTheTablesItChangedAndNothingWhenNothingMoved) {
  Workspace ws;
  test::CommandPattern(ws);
  const Outcome out = RunLine(ws, "MOVE PAL[0-9],100");
  EXPECT_EQ(out.changed, (TableSet{TableId::Pal, TableId::Cmp, TableId::L0, TableId::L1,
                                   TableId::L2, TableId::L3, TableId::Bm}));
  EXPECT_TRUE(ws.PaletteUnsaved && ws.ColourMapUnsaved && ws.BitmapUnsaved);
  // A move onto itself, and a sort of what is in order already, change
  // nothing.
  Workspace same;
  test::CommandPattern(same);
  const auto copy = std::make_unique<Workspace>(same);
  EXPECT_TRUE(RunLine(same, "MOVE PAL[5-9],5").changed.Empty());
  EXPECT_TRUE(RunLine(same, "ORDER PAL[3],HUE").changed.Empty());
  EXPECT_TRUE(test::TablesOf(same) == test::TablesOf(*copy));
  // COLOR AUTO is picked again from the palette; COLOR n follows its entry.
  Workspace text;
  text.AutoTextColour = 0;
  text.TextColour = 3;
  const Outcome moved = RunLine(text, "MOVE PAL[3],40");
  EXPECT_TRUE(moved.text_colour);
  EXPECT_EQ(text.TextColour, 40);
}

TEST(PaletteOrder, RefusesBadOperandsAndChangesNothing) {
  const struct {
    const char* line;
    const char* message;
  } cases[] = {
      {"MOVE PAL[0-9]", "Syntax Error!"},
      {"MOVE PAL[0-9],1,2", "Syntax Error!"},
      {"MOVE CMP[0-9],1", "Syntax Error!"},
      {"MOVE PAL[0-9][0],1", "Syntax Error!"},
      {"MOVE L0[0-9],1", "Syntax Error!"},
      {"MOVE XYZ[0-9],1", "Unknown Array!..."},
      {"MOVE PAL[0-256],1", "Overflow!"},
      {"MOVE PAL[0-9],256", "Overflow!"},
      {"MOVE PAL[0-9],-1", "Overflow!"},
      {"MOVE PAL[0-9],247", "Overflow!"},  // the block would run past 255
      {"MOVE PAL[0-255],1", "Overflow!"},
      {"MOVE PAL[0-9],12345", "Overflow!"},
      {"SWAP PAL[0-9],PAL[10-20]", "Syntax Error!"},  // lengths differ
      {"SWAP PAL[0-9],PAL[5-14]", "Syntax Error!"},   // overlapping
      {"SWAP PAL[0-9],PAL[9-0]", "Syntax Error!"},    // the same range
      {"SWAP PAL[0-9],10", "Syntax Error!"},
      {"SWAP PAL[0-9],L0[10-19]", "Syntax Error!"},
      {"SWAP PAL[0-9]", "Syntax Error!"},
      {"SWAP PAL[0-9],PAL[250-259]", "Overflow!"},
      {"SWAP PAL[0],PAL[1],PAL[2]", "Syntax Error!"},
      {"ORDER PAL[0-255],BRIGHTNESS", "Syntax Error!"},
      {"ORDER PAL[0-255]", "Syntax Error!"},
      {"ORDER PAL[0-255],HUE,1", "Syntax Error!"},
      {"ORDER BM[0-9],HUE", "Syntax Error!"},
      {"ORDER PAL[0-300],HUE", "Overflow!"},
      {"ORDER PAL[0-9,HUE", "Overflow!"},  // the operand parser's own
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    Workspace ws;
    test::CommandPattern(ws);
    const auto before = std::make_unique<Workspace>(ws);
    const Outcome out = RunLine(ws, c.line);
    ASSERT_EQ(out.reports.size(), 1u);
    EXPECT_EQ(out.reports[0].text, c.message);
    EXPECT_TRUE(out.changed.Empty());
    EXPECT_TRUE(test::TablesOf(ws) == test::TablesOf(*before));
  }
}

}  // namespace
}  // namespace tovik
