// EXPORT, IMPORT and REMAP as typed on the command line: every format
// round trips, the pictures are what the preview shows, a picture is mapped
// onto the palette as a slow obvious search maps it, and every refusal has
// its own message and changes nothing.
#include "lang/exchange.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "files/failure_codes.h"
#include "formats/gpl.h"
#include "formats/palette_exchange.h"
#include "formats/png_image.h"
#include "lang/exchange_test_support.h"
#include "lang/pictures.h"
#include "lang/statements.h"
#include "model/colour.h"
#include "tests/file_harness.h"
#include "tests/png_samples.h"

namespace tovik {
namespace {

using test::BlockGlyph;
using test::MessagesOf;
using test::NoticesOf;
using test::RandomTables;
using test::ReadPng;
using test::RunLine;
using testing_files::Harness;
using testing_files::SameBytes;

// Runs a line through the whole statement path, with the blank that typing leaves at its end.
// Messages then stand in h.messages and notices in h.notes, whereas RunLine hands back the Outcome
// for tests that look at the changed tables.
void Type(Harness& h, const std::string& line) {
  h.ws.CommandLine = line + " ";
  RunStatement(h);
}

// A 6-bit level survives every format because widening it to 8 bits and rounding back gives the
// same level: 32 becomes 130, and 130 * 63 / 255 is 32.1, so 32 again.
TEST(Exchange, PalettesRoundTripThroughEveryFormat) {
  for (const char* line :
       {"OUT.GPL", "OUT.ACT", "OUT.PNG", "OUT.PAL,JASC", "OUT.HEX", "OUT.TXT", "OUT.ASE"}) {
    SCOPED_TRACE(line);
    Harness h;
    RandomTables(h.ws, 5);
    h.ws.PAL[0] = {63, 0, 63};
    const Palette before = h.ws.PAL;
    EXPECT_TRUE(MessagesOf(RunLine(h, std::string("EXPORT PAL,") + line)).empty());
    // With the palette cleared, an entry the import fails to write stays black and shows up in the
    // comparison.
    h.ws.PAL = {};
    // Each file name in the list is seven characters long, so this cuts off ",JASC"; the import
    // gets no option and must tell the format by itself. A name of another length would need a
    // different cut.
    const std::string name = std::string(line).substr(0, 7);
    const Outcome out = RunLine(h, "IMPORT PAL," + name);
    EXPECT_TRUE(MessagesOf(out).empty());
    EXPECT_EQ(h.ws.PAL, before);
    EXPECT_TRUE(out.changed.Has(TableId::Pal));
    EXPECT_TRUE(out.upload_palette);
    EXPECT_TRUE(h.ws.PaletteUnsaved);
  }
}

TEST(Exchange, TheColourMapRoundTripsAndItsHlRowStays) {
  Harness h;
  RandomTables(h.ws, 6);
  const ColourMap before = h.ws.CMP;
  Type(h, "EXPORT CMP,MAP.PNG");
  const PngPicture p = ReadPng(h, "/MAP.PNG");
  EXPECT_EQ(p.width, 256u);
  EXPECT_EQ(p.height, 32u);
  ASSERT_TRUE(p.indexed);
  EXPECT_EQ(p.indices[3 * 256 + 10], before[3 * 256 + 10]) << "level 3 is the fourth row";
  EXPECT_EQ(p.palette[7],
            (Rgba8{colour::Expand6To8(h.ws.PAL[7][0]), colour::Expand6To8(h.ws.PAL[7][1]),
                   colour::Expand6To8(h.ws.PAL[7][2]), 255}));

  // A pattern unlike the random map goes over all entries, the HL row included. After the import
  // the levels must hold the file's values again, while the HL entries must still show the
  // pattern, since the picture has rows for the 32 levels alone.
  for (int i = 0; i < kCmpEntries; ++i) h.ws.CMP[i] = static_cast<int16_t>(i % 5);
  const Outcome out = RunLine(h, "IMPORT CMP,MAP.PNG");
  EXPECT_TRUE(MessagesOf(out).empty());
  for (int i = 0; i < kHlBase; ++i) ASSERT_EQ(h.ws.CMP[i], before[i]) << i;
  for (int i = kHlBase; i < kCmpEntries; ++i) ASSERT_EQ(h.ws.CMP[i], i % 5) << "HL " << i;
  EXPECT_TRUE(out.changed.Has(TableId::Cmp));
  EXPECT_FALSE(out.changed.Has(TableId::Hl));
}

TEST(Exchange, TheBitmapRoundTripsWithItsIndicesEvenWhereColoursRepeat) {
  Harness h;
  RandomTables(h.ws, 7);
  h.ws.PAL[9] = h.ws.PAL[200];  // two entries of one colour: the index still comes back
  // Makes sure that the repeated colour occurs in the picture. An import that went by colour would
  // give the lower entry, 9, instead of 200.
  h.ws.BM[0][0] = 200;
  const BitmapCells before = h.ws.BM;
  Type(h, "EXPORT BM,PIC.PNG");
  // Ones everywhere and a size of zero make the import's reach visible: what it writes, what it
  // clears and what it leaves can be told apart below.
  for (auto& row : h.ws.BM) row.fill(1);
  h.ws.BmSizeX = h.ws.BmSizeY = 0;
  const Outcome out = RunLine(h, "IMPORT BM,PIC.PNG");
  EXPECT_EQ(NoticesOf(out), std::vector<std::string>{"Same palette: indices kept"});
  EXPECT_EQ(h.ws.BmSizeX, 37);
  EXPECT_EQ(h.ws.BmSizeY, 19);
  for (int r = 0; r < kBmRows; ++r) {
    for (int k = 0; k < kBmColumns; ++k) {
      // Three zones: the 37 x 19 picture has its old cells back, the rest of the rows below
      // kBmMaxSizeY is cleared to 0, and the rows from kBmMaxSizeY on keep the 1 set above.
      const int16_t want = r < 19 && k < 37 ? before[r][k] : (r < kBmMaxSizeY ? 0 : 1);
      ASSERT_EQ(h.ws.BM[r][k], want) << r << "," << k;
    }
  }
  EXPECT_TRUE(out.changed.Has(TableId::Bm));
  EXPECT_TRUE(h.ws.BitmapUnsaved);
}

// The picture is upright as the preview shows it: the table's row 0 is the
// bottom row; a light level shows each cell through its colour-map row.
TEST(Exchange, BitmapPicturesAreUprightAndThroughTheLevelAsked) {
  Harness h;
  RandomTables(h.ws, 8);
  Type(h, "EXPORT BM,RAW.PNG");
  Type(h, "EXPORT BM,LEVEL.PNG,7");
  EXPECT_TRUE(h.messages.empty());
  const PngPicture raw = ReadPng(h, "/RAW.PNG");
  const PngPicture level = ReadPng(h, "/LEVEL.PNG");
  ASSERT_EQ(raw.width, 37u);
  ASSERT_EQ(raw.height, 19u);
  for (uint32_t y = 0; y < 19; ++y) {
    for (uint32_t x = 0; x < 37; ++x) {
      // The picture has 19 rows, so its top row, y = 0, is table row 18 and its bottom row, y =
      // 18, is table row 0.
      const int16_t cell = h.ws.BM[18 - y][x];
      ASSERT_EQ(raw.indices[y * 37 + x], cell);
      // The file holds the palette index found in row 7 of the colour map, not the bitmap's own
      // index, so the same palette serves for both pictures.
      ASSERT_EQ(level.indices[y * 37 + x], h.ws.CMP[7 * 256 + cell]);
    }
  }
}

TEST(Exchange, ThePaletteSwatchesAreSixteenBySixteen) {
  Harness h;
  RandomTables(h.ws, 9);
  Type(h, "EXPORT PAL,SWATCH.PNG");
  const PngPicture p = ReadPng(h, "/SWATCH.PNG");
  // Sixteen swatches of 16 pixels make 256 each way. The pixel read below is at x = 95, the last
  // column of swatch column 5 (80..95), and y = 35, inside swatch row 2 (32..47), so it shows
  // entry 2 * 16 + 5 = 37.
  ASSERT_EQ(p.width, 256u);
  ASSERT_EQ(p.height, 256u);
  // Entry 37 is in swatch row 2, column 5.
  EXPECT_EQ(p.indices[(2 * 16 + 3) * 256 + 5 * 16 + 15], 37);
  EXPECT_EQ(p.palette.size(), 256u);
}

TEST(Exchange, TheLevelSheetShowsEveryViewWithItsLabel) {
  Harness h;
  RandomTables(h.ws, 10);
  for (int c = 0; c < 256; ++c) h.ws.CMP[0 * 256 + c] = 3;  // level 0 shows everything as 3
  h.ws.TextColour = 250;
  // Without a glyph source the labels cannot be drawn, and the statement must refuse before it
  // makes a file; the same line with BlockGlyph then succeeds.
  EXPECT_EQ(MessagesOf(RunLine(h, "EXPORT BM,SHEET.PNG,ALL")),
            std::vector<std::string>{"No font for the level numbers"});
  EXPECT_FALSE(h.Exists("/SHEET.PNG"));
  EXPECT_TRUE(MessagesOf(RunLine(h, "EXPORT BM,SHEET.PNG,ALL", &BlockGlyph)).empty());
  const PngPicture s = ReadPng(h, "/SHEET.PNG");
  // A cell is as wide as the bitmap and holds its 19 rows, 2 rows of space and a label 8 pixels
  // high, 29 rows in all.
  const uint32_t cell_w = 37, cell_h = 19 + 2 + 8;
  EXPECT_EQ(s.width, kSheetGap + kSheetColumns * (cell_w + kSheetGap));
  // The raw view and 32 levels make 33 views, which at eleven to a row fill three rows.
  EXPECT_EQ(s.height, kSheetGap + 3 * (cell_h + kSheetGap));
  const auto at = [&](uint32_t x, uint32_t y) { return s.indices[y * s.width + x]; };
  // The raw view first, then level 0 beside it, level 9 ending the first row.
  EXPECT_EQ(at(kSheetGap, kSheetGap), h.ws.BM[18][0]);
  EXPECT_EQ(at(kSheetGap + cell_w + kSheetGap, kSheetGap), 3);
  // The eleventh cell ends one gap and one pixel before the place where a twelfth would start.
  // Together with y = kSheetGap + 18, the bottom row of the view, this is the bitmap's cell in row
  // 0, column 36.
  const uint32_t level9_x = kSheetGap + 11 * (cell_w + kSheetGap) - kSheetGap - 1;
  EXPECT_EQ(at(level9_x, kSheetGap + 18), h.ws.CMP[9 * 256 + h.ws.BM[0][36]]);
  // Level 10 starts the second row.
  EXPECT_EQ(at(kSheetGap, 2 * kSheetGap + cell_h), h.ws.CMP[10 * 256 + h.ws.BM[18][0]]);
  // The labels: "RAW" three characters wide centred under the raw view, in
  // the text colour; beside them the sheet's ground, colour 0.
  const uint32_t label_y = kSheetGap + 19 + 2;
  // Three characters of 8 pixels take 24 of the 37 columns, and (37 - 24) / 2 rounds down to 6.
  // The checks read two opposite corners of the label and the pixels just outside its left and
  // right edges, so a shift by one column fails.
  const uint32_t raw_x = kSheetGap + (cell_w - 24) / 2;
  EXPECT_EQ(at(raw_x, label_y), 250);
  EXPECT_EQ(at(raw_x + 23, label_y + 7), 250);
  EXPECT_EQ(at(raw_x - 1, label_y), 0);
  EXPECT_EQ(at(raw_x + 24, label_y), 0);
  // "0" one character wide under level 0.
  const uint32_t zero_x = kSheetGap + cell_w + kSheetGap + (cell_w - 8) / 2;
  // One character leaves 29 columns free, so it starts 14 pixels into the cell.
  EXPECT_EQ(at(zero_x, label_y), 250);
  EXPECT_EQ(at(zero_x + 8, label_y), 0);
}

// What the user sees: the nearest colour by the plain definition, an exact
// one first: a pixel that is an entry's colour written in 8 bits the
// display's way, scaled and rounded, or shifted, all channels alike.
struct SlowMap {
  std::vector<int> indices;
  // Counts pixels, not different colours; a transparent pixel is not counted.
  size_t inexact = 0;
};
// The reference for the tests of mapping. A pixel with alpha below 128 becomes colour 0; otherwise
// the lowest entry that matches exactly is taken, and if there is none, the entry with the
// smallest squared distance in Oklab. It tries all entries for every pixel, so that there is no
// table or shortcut to get wrong.
SlowMap SlowObviousMap(const std::vector<Rgba8>& pixels, const Palette& pal) {
  SlowMap m;
  for (const Rgba8& p : pixels) {
    if (p.a < 128) {
      m.indices.push_back(0);
      continue;
    }
    // All three channels must match under the same way of writing; a pixel with red scaled and
    // green shifted does not count as exact unless the two ways happen to give the same values.
    const auto written = [&](int i, auto expand) {
      return p.r == expand(pal[i][0]) && p.g == expand(pal[i][1]) && p.b == expand(pal[i][2]);
    };
    int best = -1;
    // The loop ends at the first match, so of two entries with one colour the lower wins.
    for (int i = 0; i < 256 && best < 0; ++i) {
      // The three ways can differ for one level: 48 is written as 195 with its high bits repeated,
      // as 194 when scaled (194.29) and as 192 when shifted.
      if (written(i, [](int v) { return (v << 2) | (v >> 4); }) ||
          written(i, [](int v) { return static_cast<int>(std::lround(v * 255.0 / 63)); }) ||
          written(i, [](int v) { return v << 2; })) {
        best = i;
      }
    }
    if (best < 0) {
      ++m.inexact;
      const colour::Oklab want = colour::OklabFrom8(p.r, p.g, p.b);
      double best_d = 0;
      for (int i = 0; i < 256; ++i) {
        const colour::Oklab e = colour::OklabOf6(pal[i][0], pal[i][1], pal[i][2]);
        const double d = (e.L - want.L) * (e.L - want.L) + (e.a - want.a) * (e.a - want.a) +
                         (e.b - want.b) * (e.b - want.b);
        // The first entry is taken whatever its distance, and the strict comparison leaves the
        // lower entry in place when a later one is equally near.
        if (best < 0 || d < best_d) {
          best = i;
          best_d = d;
        }
      }
    }
    m.indices.push_back(best);
  }
  return m;
}

// A known picture: gradients of every hue, a band of random colours, a row
// of exact palette colours and a few transparent pixels.
std::vector<Rgba8> KnownPicture(const Palette& pal, uint32_t w, uint32_t h) {
  // The fixed seed makes the same picture on every run. Both w and h must be at least 2, as the
  // gradients divide by w - 1 and h - 1.
  std::mt19937 g(99);
  std::vector<Rgba8> pixels;
  for (uint32_t y = 0; y < h; ++y) {
    for (uint32_t x = 0; x < w; ++x) {
      // Blue wraps at 256 in the cast: x + y = 85 gives 255 and 86 gives 258, stored as 2.
      Rgba8 c{static_cast<uint8_t>(x * 255 / (w - 1)), static_cast<uint8_t>(y * 255 / (h - 1)),
              static_cast<uint8_t>((x + y) * 3), 255};
      // Rows 3, 13, 23 and so on. The values in braces are evaluated from left to right, so the
      // three channels take the generator's numbers in a settled order.
      if (y % 10 == 3) c = {uint8_t(g() % 256), uint8_t(g() % 256), uint8_t(g() % 256), 255};
      if (y == 5) {
        const auto& e = pal[x % 256];
        c = {colour::Expand6To8(e[0]), colour::Expand6To8(e[1]), colour::Expand6To8(e[2]), 255};
      }
      // The alpha x % 128 stays below 128, the limit for a transparent pixel, while the colour is
      // left as it was; an import that ignored alpha would map these pixels by that colour.
      if (y == 7 && x % 3 == 0) c.a = static_cast<uint8_t>(x % 128);
      pixels.push_back(c);
    }
  }
  return pixels;
}

// Four bytes a pixel, top row first; pixels must hold w * h of them.
std::string TrueColourPng(const std::vector<Rgba8>& pixels, uint32_t w, uint32_t h) {
  test::SamplePng s;
  s.width = w;
  s.height = h;
  s.colour_type = PNG_COLOR_TYPE_RGB_ALPHA;
  for (const Rgba8& p : pixels) s.rows.insert(s.rows.end(), {p.r, p.g, p.b, p.a});
  return test::WriteSamplePng(s);
}

TEST(Exchange, ATrueColourPictureMapsAsTheSlowObviousSearchMapsIt) {
  Harness h;
  RandomTables(h.ws, 11);
  // Colours shown by two entries: the lower one is the exact match.
  for (int i = 0; i < 40; ++i) h.ws.PAL[128 + i] = h.ws.PAL[i * 3];
  // These give the 6000 pixels of the notice. The entries copied above come from 0, 3 and so on up
  // to 117, all below 128, so each copy has its source at a lower index.
  const uint32_t w = 120, ht = 50;
  const std::vector<Rgba8> pixels = KnownPicture(h.ws.PAL, w, ht);
  h.Put("/KNOWN.PNG", TrueColourPng(pixels, w, ht));
  const Outcome out = RunLine(h, "IMPORT BM,KNOWN.PNG");
  ASSERT_TRUE(MessagesOf(out).empty()) << MessagesOf(out).front();
  const SlowMap want = SlowObviousMap(pixels, h.ws.PAL);
  EXPECT_EQ(NoticesOf(out),
            std::vector<std::string>{"Inexact colours: " + std::to_string(want.inexact) +
                                     " of 6000 pixels"});
  // The two bounds keep the test from passing on a picture that is nearly all exact or all
  // inexact: both the exact match and the nearest search must have had work. Row 5 alone gives 120
  // exact pixels, which puts the upper bound at 5880.
  EXPECT_GT(want.inexact, 1000u);
  EXPECT_LT(want.inexact, 6000u - w) << "the row of exact colours is exact";
  for (uint32_t y = 0; y < ht; ++y) {
    for (uint32_t x = 0; x < w; ++x) {
      ASSERT_EQ(h.ws.BM[ht - 1 - y][x], want.indices[y * w + x]) << x << "," << y;
    }
  }
}

// An indexed picture of another palette is mapped one of its colours at a
// time, exactly as its pixels would be.
TEST(Exchange, AnIndexedPictureOfAnotherPaletteIsMappedByItsColours) {
  Harness h;
  RandomTables(h.ws, 12);
  test::SamplePng s;
  s.width = 4;
  s.height = 2;
  s.colour_type = PNG_COLOR_TYPE_PALETTE;
  // One colour for the nearest search, one that is exactly entry 77, and black, which the alpha
  // list below makes transparent.
  s.palette = {{10, 200, 30},
               {colour::Expand6To8(h.ws.PAL[77][0]), colour::Expand6To8(h.ws.PAL[77][1]),
                colour::Expand6To8(h.ws.PAL[77][2])},
               {0, 0, 0}};
  s.palette_alpha = {255, 255, 0};
  // The top row is 0, 1, 2, 0 and the bottom row 1, 1, 0, 2. Colour 0 stands there three times, so
  // the notice must say 3 of 8 pixels although just one colour was searched for.
  s.rows = {0, 1, 2, 0, 1, 1, 0, 2};
  h.Put("/OTHER.PNG", test::WriteSamplePng(s));
  const Outcome out = RunLine(h, "IMPORT BM,OTHER.PNG");
  // The first and third palette colours written as pixels, to be mapped by the reference; the
  // exact one is checked directly.
  const std::vector<Rgba8> as_pixels = {{10, 200, 30, 255}, {0, 0, 0, 0}};
  const SlowMap want = SlowObviousMap(as_pixels, h.ws.PAL);
  EXPECT_EQ(h.ws.BM[1][0], want.indices[0]);
  // Should entry 76 happen to hold the same colour, the lower entry is the right answer.
  EXPECT_EQ(h.ws.BM[1][1], h.ws.PAL[77] == h.ws.PAL[76] ? 76 : 77);
  EXPECT_EQ(h.ws.BM[1][2], 0) << "transparent";
  EXPECT_EQ(h.ws.BM[0][1], h.ws.BM[1][1]);
  EXPECT_EQ(NoticesOf(out), std::vector<std::string>{"Inexact colours: 3 of 8 pixels"});
}

// A grey of half the light of white (188 in sRGB), on a palette of only black
// and white: plain mapping makes it all one of them, dithering mixes both
// about evenly, as the error is spread in linear light.
TEST(Exchange, DitheringSpreadsTheErrorAndLeavesExactColoursAlone) {
  Harness h;
  // Entries 1..255 are all white, so white maps to the lowest of them, 1; this is the index that
  // count_white looks for.
  for (auto& e : h.ws.PAL) e = {63, 63, 63};
  h.ws.PAL[0] = {0, 0, 0};
  const uint32_t w = 40, ht = 20;
  std::vector<Rgba8> pixels(w * ht, Rgba8{188, 188, 188, 255});       // about half the lightness
  for (uint32_t x = 0; x < w; ++x) pixels[x] = {255, 255, 255, 255};  // top row: exact white
  // Picture row 10, column 5, which is table row 19 - 10 = 9.
  pixels[w * 10 + 5].a = 0;
  h.Put("/GREY.PNG", TrueColourPng(pixels, w, ht));
  const auto count_white = [&] {
    int n = 0;
    // Leaves out table row 19, the picture's top row, whose exact white would be counted whatever
    // the mapping did.
    for (uint32_t r = 0; r + 1 < ht; ++r) {
      for (uint32_t k = 0; k < w; ++k) n += h.ws.BM[r][k] == 1 ? 1 : 0;
    }
    return n;
  };
  Type(h, "IMPORT BM,GREY.PNG");
  const int plain = count_white();
  // Without dithering every grey pixel gets the same answer: none is white, or all of the 40 * 19
  // = 760 but the transparent one, 759.
  EXPECT_TRUE(plain == 0 || plain == static_cast<int>(w * (ht - 1)) - 1) << plain;
  // The 40 exact white pixels and the transparent one are taken off the 800.
  EXPECT_EQ(h.notes.back(), "Inexact colours: 759 of 800 pixels");
  Type(h, "IMPORT BM,GREY.PNG,DITHER");
  const int dithered = count_white();
  // Half of 759 is about 380. The band is wide because the test asks for an even mixture, not for
  // one particular pattern.
  EXPECT_GT(dithered, 250);
  EXPECT_LT(dithered, 500);
  // The count is the same as without dithering: it goes by the picture's own colours, not by the
  // colours after the error was added.
  EXPECT_EQ(h.notes.back(), "Inexact colours: 759 of 800 pixels");
  for (uint32_t k = 0; k < w; ++k) ASSERT_EQ(h.ws.BM[ht - 1][k], 1) << "exact white stays";
  EXPECT_EQ(h.ws.BM[ht - 1 - 10][5], 0) << "a transparent pixel is colour 0";
  EXPECT_TRUE(h.messages.empty());
}

TEST(Exchange, AShorterPaletteFillsTheFirstEntriesAndLeavesTheRest) {
  Harness h;
  RandomTables(h.ws, 13);
  const Palette before = h.ws.PAL;
  h.Put("/THREE.GPL", "GIMP Palette\n255 0 0\n0 255 0\n0 0 255\n");
  const Outcome out = RunLine(h, "IMPORT PAL,THREE.GPL");
  EXPECT_EQ(NoticesOf(out), std::vector<std::string>{"3 colours read (GIMP palette)"});
  EXPECT_EQ(h.ws.PAL[0], (std::array<int16_t, 3>{63, 0, 0}));
  EXPECT_EQ(h.ws.PAL[2], (std::array<int16_t, 3>{0, 0, 63}));
  // The comparison starts at entry 3, the first one the file has no colour for.
  EXPECT_TRUE(std::equal(h.ws.PAL.begin() + 3, h.ws.PAL.end(), before.begin() + 3));
  // 8-bit channels go to the nearest 6-bit level.
  h.Put("/ODD.PAL", "JASC-PAL\r\n0100\r\n1\r\n1 2 130\r\n");
  Type(h, "IMPORT PAL,ODD.PAL");
  // 1 * 63 / 255 is 0.25 and 2 gives 0.49, so both become 0, while 130 gives 32.1 and becomes 32.
  EXPECT_EQ(h.ws.PAL[0], (std::array<int16_t, 3>{0, 0, 32}));
}

// The swatch lists of fewer colours, as the other formats: the first
// entries from the file, the rest as they were.
TEST(Exchange, AShorterSwatchListFillsTheFirstEntriesAndLeavesTheRest) {
  // The lengths are given because the data contains zero bytes; built from the literal alone, the
  // string would end at the first of them.
  std::string ase("ASEF\0\1\0\0\0\0\0\1", 12);
  ase += std::string("\0\1\0\0\0\x0e\0\1\0\0Gray\x3f\x80\0\0\0\2", 20);
  const struct {
    const char* name;
    std::string file;
    const char* notice;
    // The number of colours in the file: entry count - 1 is the last one read, and the entries
    // from count on must be untouched.
    size_t count;
    std::array<int16_t, 3> last;
  } cases[] = {
      {"TWO.HEX", "#FF0000\r\n0000ff\r\n", "2 colours read (HEX palette)", 2, {0, 0, 63}},
      {"TWO.TXT",
       ";a list\nFFFF0000\n000000FF\n",
       "2 colours read (Paint.NET palette)",
       2,
       {0, 0, 63}},
      {"ONE.ASE", ase, "1 colours read (ASE swatches)", 1, {63, 63, 63}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Harness h;
    RandomTables(h.ws, 14);
    const Palette before = h.ws.PAL;
    h.Put(std::string("/") + c.name, c.file);
    const Outcome out = RunLine(h, std::string("IMPORT PAL,") + c.name);
    EXPECT_EQ(NoticesOf(out), std::vector<std::string>{c.notice});
    // A Paint.NET line starts with the alpha, so 000000FF is a fully transparent blue; it is still
    // read as blue and not dropped.
    EXPECT_EQ(h.ws.PAL[c.count - 1], c.last);
    EXPECT_TRUE(std::equal(h.ws.PAL.begin() + c.count, h.ws.PAL.end(), before.begin() + c.count));
  }
}

TEST(Exchange, APictureGivesThePaletteItsColours) {
  Harness h;
  std::vector<Rgba8> pixels;
  // The reds run from 0 to 228 in steps of 12, nearly three 6-bit levels apart, so the 20 colours
  // stay different after rounding and none is merged.
  for (int i = 0; i < 20; ++i) pixels.push_back({uint8_t(i * 12), 0, 255, 255});
  h.Put("/FEW.PNG", TrueColourPng(pixels, 20, 1));
  const Outcome out = RunLine(h, "IMPORT PAL,FEW.PNG");
  EXPECT_EQ(NoticesOf(out), std::vector<std::string>{"20 colours read (picture's colours)"});
  EXPECT_EQ(h.ws.PAL[19],
            (std::array<int16_t, 3>{static_cast<int16_t>(colour::Nearest6(228)), 0, 63}));
}

// REMAP: the picture's indices are colours of the palette in the file; the
// current palette shows each the nearest way, exact ones exactly.
TEST(Exchange, RemapMovesAPictureOntoThePalette) {
  Harness h;
  RandomTables(h.ws, 14);
  // The palette the picture was made for: the current one reversed, with
  // one colour the current palette lacks.
  Palette made_for{};
  // Index i of the picture now means the colour that the current palette has at 255 - i, so most
  // cells have to move.
  for (int i = 0; i < 256; ++i) made_for[i] = h.ws.PAL[255 - i];
  made_for[40] = {1, 60, 2};
  // Takes the added colour out of the current palette should the random entries contain it;
  // otherwise index 40 would have an exact match and the count of inexact pixels would be wrong.
  for (auto& e : h.ws.PAL) {
    if (e == made_for[40]) e = {0, 0, 0};
  }
  h.Put("/OLD.GPL", EncodeGpl(DisplayColours(made_for), "OLD"));
  const BitmapCells before = h.ws.BM;
  const Outcome out = RunLine(h, "REMAP BM,OLD.GPL");
  ASSERT_TRUE(MessagesOf(out).empty());
  const colour::PaletteLab lab = colour::PaletteOklab(h.ws.PAL);
  size_t inexact = 0;
  for (int r = 0; r < 19; ++r) {
    for (int k = 0; k < 37; ++k) {
      const int old = before[r][k];
      int want = 255 - old;
      // A colour the current palette has twice goes to the lower entry, or
      // stays where it is when that entry has it.
      for (int i = 0; i < 256; ++i) {
        if (h.ws.PAL[i] == made_for[old]) {
          want = i;
          break;
        }
      }
      // This has to follow the search for the lowest entry, since it overrides that answer: a cell
      // whose own entry already shows the colour is not moved.
      if (h.ws.PAL[old] == made_for[old]) want = old;
      // Index 40 has no exact entry, so the expected one comes from the nearest search, and each
      // cell that holds it adds one to the notice's count.
      if (old == 40) {
        want = colour::NearestEntry(lab, colour::OklabOf6(1, 60, 2));
        ++inexact;
      }
      ASSERT_EQ(h.ws.BM[r][k], want) << r << "," << k;
    }
  }
  // The total is that of the bitmap's cells, 37 * 19 = 703.
  EXPECT_EQ(NoticesOf(out), std::vector<std::string>{"Inexact colours: " + std::to_string(inexact) +
                                                     " of 703 pixels"});
  EXPECT_TRUE(out.changed.Has(TableId::Bm));

  // The current palette's own file changes nothing.
  Type(h, "EXPORT PAL,NOW.ACT");
  const BitmapCells remapped = h.ws.BM;
  // Each index has the same colour in the file and in the palette, so every cell stays even where
  // colours repeat, and the statement must then report no changed table.
  const Outcome again = RunLine(h, "REMAP BM,NOW.ACT");
  EXPECT_EQ(h.ws.BM, remapped);
  EXPECT_TRUE(again.changed.Empty());
}

// One line to type and the whole text of the message it must give; what names the case when a
// check fails.
struct Refusal {
  const char* what;
  const char* line;
  const char* message;
};

// Every refusal: its one message, and nothing changed, no file made.
TEST(Exchange, EachRefusalHasItsMessageAndChangesNothing) {
  std::string big_gpl = "GIMP Palette\n";
  for (int i = 0; i < 257; ++i) big_gpl += "1 2 3\n";
  // The pictures are copied from one another so that each is wrong in the one respect its case is
  // about. This one is a single column over the limit of 4096, and tall is a single row over.
  test::SamplePng wide;
  wide.width = 4097;
  wide.height = 2;
  wide.colour_type = PNG_COLOR_TYPE_GRAY;
  test::SamplePng tall = wide;
  tall.width = 3;
  tall.height = 4097;
  // Its size is right for a colour map, which leaves the colour type as the reason to refuse.
  test::SamplePng rgb_map = wide;
  rgb_map.width = 256;
  rgb_map.height = 32;
  rgb_map.colour_type = PNG_COLOR_TYPE_RGB;
  // Indexed as a map must be, but one column short.
  test::SamplePng narrow_map = rgb_map;
  narrow_map.width = 255;
  narrow_map.colour_type = PNG_COLOR_TYPE_PALETTE;
  narrow_map.palette = {{1, 2, 3}};
  const std::string good = test::WriteSamplePng(narrow_map);

  // Some lines have two things wrong and so settle the order of the checks: IMPORT
  // BM,WIDE.PNG,FAST must complain of the option and not of the width, and REMAP BM,A.GPL,X of the
  // option though there is no A.GPL. Options are therefore judged before the file is opened.
  const Refusal cases[] = {
      {"no comma", "IMPORT PAL", "Syntax Error!"},
      {"a fourth field", "IMPORT PAL,A.GPL,B,C", "Syntax Error!"},
      {"no name", "IMPORT PAL, ", "No file name after the comma!"},
      {"a table of no file", "IMPORT HL,A.GPL", "Import HL? PAL, CMP or BM"},
      {"a missing file", "IMPORT PAL,NOPE.GPL", "NOPE.GPL: no such file"},
      {"a missing folder", "IMPORT BM,NODIR\\PIC.PNG", "NODIR\\PIC.PNG: no such file"},
      {"a folder", "IMPORT PAL,DIR", "DIR: a folder, not a file"},
      {"a bad GIMP row", "IMPORT PAL,BAD.GPL", "BAD.GPL: line 3: not 3 numbers 0..255"},
      {"257 colours", "IMPORT PAL,BIG.GPL", "BIG.GPL: line 258: a 257th colour"},
      {"an unknown palette", "IMPORT PAL,NOTE.TXT", "NOTE.TXT: not a palette tovik reads"},
      {"a wide picture", "IMPORT BM,WIDE.PNG", "WIDE.PNG: 4097 x 2, over 4096 x 4096"},
      {"a tall picture", "IMPORT BM,TALL.PNG", "TALL.PNG: 3 x 4097, over 4096 x 4096"},
      {"a cut picture", "IMPORT BM,CUT.PNG", "CUT.PNG: PNG ends early (truncated)"},
      {"no PNG", "IMPORT BM,BAD.GPL", "BAD.GPL: not a PNG file"},
      {"a bad option", "IMPORT BM,WIDE.PNG,FAST", "IMPORT BM takes DITHER or nothing"},
      {"an option for a palette", "IMPORT PAL,BAD.GPL,DITHER", "IMPORT PAL takes no option"},
      {"a true-colour map", "IMPORT CMP,RGBMAP.PNG", "RGBMAP.PNG: true colour, not indices"},
      {"a map of 255 colours", "IMPORT CMP,NARROW.PNG", "NARROW.PNG: 255 x 32, not 256 x 32"},
      {"REMAP of a palette", "REMAP PAL,A.GPL", "Remap PAL? BM only"},
      {"REMAP with an option", "REMAP BM,A.GPL,X", "REMAP BM takes no option"},
      {"REMAP from nothing", "REMAP BM,NOPE.ACT", "NOPE.ACT: no such file"},
      {"REMAP from a bad file", "REMAP BM,BAD.GPL", "BAD.GPL: line 3: not 3 numbers 0..255"},
      {"EXPORT of HL", "EXPORT HL,H.PNG", "Export HL? PAL, CMP or BM"},
      {"EXPORT to an unknown ending", "EXPORT PAL,P.DOC",
       "End it .GPL/ACT/PNG/HEX/TXT/ASE or ,JASC"},
      {"EXPORT to .PAL", "EXPORT PAL,P.PAL", ".PAL is SAVE PAL's; JASC needs ,JASC"},
      {"EXPORT of a map as GPL", "EXPORT CMP,C.GPL", "Export CMP as .PNG"},
      {"EXPORT of level 32", "EXPORT BM,B.PNG,32", "EXPORT BM takes 0..31 or ALL"},
      {"EXPORT of a map with a level", "EXPORT CMP,C.PNG,3", "EXPORT CMP takes no option"},
      {"EXPORT of a palette option", "EXPORT PAL,P.GPL,GIMP", "EXPORT PAL takes JASC or nothing"},
      {"EXPORT into no folder", "EXPORT PAL,NODIR/P.GPL",
       "NODIR/P.GPL: not written: no such folder"},
      {"a long name is shortened", "IMPORT PAL,A/VERY/LONG/PATH/OF/FOLDERS/NAMED/AT/LENGTH/X.GPL",
       "...S/NAMED/AT/LENGTH/X.GPL: no such file"},
  };
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.what);
    Harness h;
    RandomTables(h.ws, 15);
    h.Put("/BAD.GPL", "GIMP Palette\n1 2 3\n1 2\n");
    h.Put("/BIG.GPL", big_gpl);
    h.Put("/NOTE.TXT", "hello");
    h.Put("/WIDE.PNG", test::WriteSamplePng(wide));
    h.Put("/TALL.PNG", test::WriteSamplePng(tall));
    // Thirty bytes take away the 12-byte end chunk and part of the chunk before it, so the picture
    // breaks off inside its data.
    h.Put("/CUT.PNG", good.substr(0, good.size() - 30));
    h.Put("/RGBMAP.PNG", test::WriteSamplePng(rgb_map));
    h.Put("/NARROW.PNG", good);
    ASSERT_EQ(h.inner->MakeDir("/DIR"), 0);
    // Listed after the sample files are in place, so that a file left by the statement, a
    // temporary one included, shows as a difference.
    const std::vector<std::string> files = h.List("/");
    const auto before = std::make_unique<Workspace>(h.ws);
    const Outcome out = RunLine(h, c.line);
    EXPECT_EQ(MessagesOf(out), std::vector<std::string>{c.message});
    // The shortened name fills the row exactly: 26 characters of name and 14 of ": no such file"
    // make 40.
    EXPECT_LE(std::string(c.message).size(), 40u) << "one text row";
    EXPECT_TRUE(out.changed.Empty());
    EXPECT_TRUE(NoticesOf(out).empty());
    EXPECT_EQ(h.List("/"), files) << "no file made";
    // Compared inside EXPECT_TRUE, so that a failure does not print whole tables.
    EXPECT_TRUE(h.ws.PAL == before->PAL && h.ws.CMP == before->CMP && h.ws.BM == before->BM);
    EXPECT_EQ(h.ws.BmSizeX, before->BmSizeX);
    EXPECT_FALSE(h.ws.PaletteUnsaved || h.ws.ColourMapUnsaved || h.ws.BitmapUnsaved);
  }
}

// Tables that no picture can show are refused before anything is written.
TEST(Exchange, ValuesOutsideTheColoursAreRefusedBeforeAFileIsWritten) {
  const struct {
    const char* line;
    // Puts the bad value into the random tables just before the line is run.
    void (*spoil)(Workspace&);
    const char* message;
  } cases[] = {
      {"EXPORT BM,B.PNG", [](Workspace& ws) { ws.BM[3][10] = 300; },
       "BM[3][10] is 300, not 0..255"},
      {"EXPORT BM,B.PNG,ALL", [](Workspace& ws) { ws.BM[0][0] = -1; },
       "BM[0][0] is -1, not 0..255"},
      {"EXPORT CMP,C.PNG", [](Workspace& ws) { ws.CMP[5 * 256 + 9] = 256; },
       "CMP[5][9] is 256, not 0..255"},
      {"EXPORT BM,B.PNG,5",
       [](Workspace& ws) {
         // The whole level is spoiled because the entries in use depend on the random bitmap; the
         // first one that is looked up must then be bad.
         for (int c = 0; c < 256; ++c) ws.CMP[5 * 256 + c] = 999;
       },
       "CMP[5][*] is 999, not 0..255"},
      {"EXPORT BM,B.PNG", [](Workspace& ws) { ws.BmSizeX = 0; },
       "The bitmap is empty: nothing to export"},
      {"REMAP BM,P.ACT", [](Workspace& ws) { ws.BM[1][2] = 4000; }, "BM[1][2] is 4000, not 0..255"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    Harness h;
    RandomTables(h.ws, 16);
    // 256 colours of three bytes, a palette that can be read, so that the REMAP case is refused
    // for the bitmap's value and not for its file.
    h.Put("/P.ACT", std::string(768, '\0'));
    c.spoil(h.ws);
    // Copied after the spoiling: the bad cell too must still be there afterwards, neither clamped
    // nor cleared.
    const auto before = std::make_unique<Workspace>(h.ws);
    const std::vector<std::string> messages = MessagesOf(RunLine(h, c.line, &BlockGlyph));
    ASSERT_EQ(messages.size(), 1u);
    std::string want = c.message;
    // Only the case of a single light level has a star. The message is expected to name the colour
    // of table row 18, column 0, the picture's top left pixel, so cells are looked up in the
    // picture's order and not from table row 0.
    if (const size_t star = want.find('*'); star != std::string::npos) {
      // The first cell's value names the entry.
      want.replace(star, 1, std::to_string(h.ws.BM[18][0]));
    }
    EXPECT_EQ(messages[0], want);
    EXPECT_EQ(h.List("/"), std::vector<std::string>{"P.ACT"});
    EXPECT_TRUE(h.ws.BM == before->BM);
  }
}

TEST(Exchange, AFailedExportLeavesTheOldFile) {
  Harness h;
  RandomTables(h.ws, 17);
  h.Put("/KEEP.GPL", "old");
  // The mode is set on the inner file system, as a preparation; the statement then meets a file
  // that it may not replace.
  ASSERT_EQ(h.inner->SetMode("/KEEP.GPL", 0444), 0);
  Type(h, "EXPORT PAL,KEEP.GPL");
  EXPECT_EQ(h.messages, std::vector<std::string>{"KEEP.GPL: not written: permission denied"});
  EXPECT_EQ(h.Get("/KEEP.GPL"), "old");

  h.messages.clear();
  h.fs.FailCall(FsCall::Write, 1, ENOSPC);
  Type(h, "EXPORT PAL,FULL.ACT");
  EXPECT_EQ(h.messages, std::vector<std::string>{"FULL.ACT: not written: disk full"});
  // Neither FULL.ACT nor any part of it may remain after the failed write; the old file is the
  // only one listed.
  EXPECT_EQ(h.List("/"), std::vector<std::string>{"KEEP.GPL"}) << "no temporary file is left";

  // A read that fails is reported and changes nothing.
  h.messages.clear();
  h.Put("/P.GPL", "GIMP Palette\n1 2 3\n");
  const Palette before = h.ws.PAL;
  // The file itself is good, so the message can come only from the failing read, and the palette
  // must not have been touched by then.
  h.fs.FailCall(FsCall::Read, 1, EIO);
  Type(h, "IMPORT PAL,P.GPL");
  EXPECT_EQ(h.messages, std::vector<std::string>{"P.GPL: not read: I/O error"});
  EXPECT_EQ(h.ws.PAL, before);
}

// Existing files are found as LOAD finds them: a backslash separates, and
// case does not matter for a name that exists.
TEST(Exchange, NamesAreFoundAsLoadFindsThem) {
  Harness h;
  ASSERT_EQ(h.inner->MakeDir("/pics"), 0);
  h.Put("/pics/My Palette.gpl", "GIMP Palette\n4 8 12\n");
  Type(h, "IMPORT PAL,PICS\\MY PALETTE.GPL");
  EXPECT_TRUE(h.messages.empty()) << h.messages.front();
  // The channels 4, 8 and 12 scale to 0.99, 1.98 and 2.96 and round to 1, 2 and 3.
  EXPECT_EQ(h.ws.PAL[0], (std::array<int16_t, 3>{1, 2, 3}));
  Type(h, "EXPORT PAL,PICS\\A LONG NAME OF MORE THAN TWELVE.ACT");
  EXPECT_TRUE(h.messages.empty());
  // The new file lands in the existing folder under that folder's own spelling, pics, while its
  // own name keeps the case that was typed and is not shortened. An .ACT file of 256 colours with
  // three bytes each has 768 bytes.
  EXPECT_EQ(h.Get("/pics/A LONG NAME OF MORE THAN TWELVE.ACT").size(), 768u);
}

// Each statement reports what it changed, so that it is one undo step.
TEST(Exchange, EachStatementReportsWhatItChanged) {
  Harness h;
  RandomTables(h.ws, 18);
  // These files are what the IMPORT and REMAP lines below read back.
  Type(h, "EXPORT PAL,P.GPL");
  Type(h, "EXPORT BM,B.PNG");
  Type(h, "EXPORT CMP,C.PNG");
  const struct {
    const char* line;
    // An import reports its table even when the file holds what is already there, as P.GPL does
    // here; REMAP reports the bitmap only when a cell moves.
    std::vector<TableId> changed;
  } cases[] = {
      {"EXPORT PAL,Q.GPL", {}},
      {"EXPORT BM,Q.PNG,ALL", {}},
      {"IMPORT PAL,P.GPL", {TableId::Pal}},
      {"IMPORT CMP,C.PNG", {TableId::Cmp}},
      {"IMPORT BM,B.PNG", {TableId::Bm}},
      {"IMPORT BM,B.PNG,DITHER", {TableId::Bm}},
      {"REMAP BM,P.GPL", {}},  // the palette it was made for is the current one
  };
  // The cases share one harness and run in order, each on the tables the one before it left. The
  // glyphs are passed to all of them, though only the ALL export draws labels.
  for (const auto& c : cases) {
    const Outcome out = RunLine(h, c.line, &BlockGlyph);
    TableSet want;
    for (const TableId t : c.changed) want.Add(t);
    // The sets must be equal, so a table reported without cause fails as well as one left out.
    EXPECT_TRUE(out.changed == want) << c.line;
    EXPECT_TRUE(MessagesOf(out).empty()) << c.line;
  }
}

}  // namespace
}  // namespace tovik
