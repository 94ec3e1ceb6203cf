// EXPORT, IMPORT and REMAP of a bitmap larger than the table: each takes the
// whole picture, the table's cells in their place, at every size around the
// table's edges; a picture over 4096 x 4096 is refused by its header; a
// bitmap that fits is written as before.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "formats/bm.h"
#include "formats/gpl.h"
#include "formats/palette_exchange.h"
#include "formats/png_image.h"
#include "lang/exchange.h"
#include "lang/exchange_test_support.h"
#include "lang/picture_map.h"
#include "lang/pictures.h"
#include "model/colour.h"
#include "model/whole_bitmap.h"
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

// A picture of width x height pixels in file order: random, or for a large
// one a pattern that compresses (each column a shifted ramp).
std::vector<uint8_t> SomePixels(int32_t width, int32_t height, uint32_t seed) {
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
  std::mt19937 g(seed);
  const bool large = pixels.size() > (size_t{1} << 20);
  for (size_t i = 0; i < pixels.size(); ++i) {
    pixels[i] = large ? static_cast<uint8_t>(i / static_cast<size_t>(height) * 7 + i % 251)
                      : static_cast<uint8_t>(g() % 256);
  }
  return pixels;
}

// Random tables with a bitmap of width x height put in, and a few of the
// table's cells changed from the picture's, as an edit leaves them.
void TablesWithBitmap(Workspace& ws, int32_t width, int32_t height, uint32_t seed) {
  RandomTables(ws, seed);
  PutWholeBitmap(ws, width, height, SomePixels(width, height, seed));
  ws.BM[0][0] = static_cast<int16_t>((ws.BM[0][0] + 1) % 256);
  ws.BM[ws.BmSizeY - 1][ws.BmSizeX - 1] = 17;
}

// The raw value of pixel (x, y from the top) of the whole bitmap, as the
// user sees it: the table's cell where the table shows it, else the pixel.
int PixelOf(const Workspace& ws, uint32_t x, uint32_t y) {
  const int32_t r = BitmapHeight(ws) - 1 - static_cast<int32_t>(y);
  const int32_t k = static_cast<int32_t>(x);
  if (r < ws.BmSizeY && k < ws.BmSizeX) return ws.BM[r][k];
  return ws.BmWhole->at(k, r);
}

struct Size {
  int32_t width;
  int32_t height;
  int sheet_columns;  // views a row of the ALL sheet
};

// The sizes around the table's edges, and the largest picture IMPORT takes.
constexpr Size kSizes[] = {
    {321, 182, 11}, {320, 183, 11}, {2, 1000, 11}, {1000, 1, 4}, {400, 256, 10}, {4096, 4096, 1},
};

// Every view of the whole bitmap: raw, through a level, and the sheet of all
// of them (not of the largest, whose sheet is refused below), each pixel the
// table's cell or the picture's; the raw picture imported again is the same
// bitmap.
TEST(WholeExchange, EveryViewOfEverySizeIsTheWholePicture) {
  for (const Size& size : kSizes) {
    SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
    Harness h;
    TablesWithBitmap(h.ws, size.width, size.height, 21);
    const uint32_t w = static_cast<uint32_t>(size.width);
    const uint32_t hgt = static_cast<uint32_t>(size.height);
    const bool largest = size.width == 4096;

    ASSERT_TRUE(MessagesOf(RunLine(h, "EXPORT BM,RAW.PNG")).empty());
    const PngPicture raw = ReadPng(h, "/RAW.PNG");
    ASSERT_EQ(raw.width, w);
    ASSERT_EQ(raw.height, hgt);
    for (uint32_t y = 0; y < hgt; ++y) {
      for (uint32_t x = 0; x < w; ++x) ASSERT_EQ(raw.indices[y * w + x], PixelOf(h.ws, x, y));
    }

    if (!largest) {
      ASSERT_TRUE(MessagesOf(RunLine(h, "EXPORT BM,LEVEL.PNG,7")).empty());
      const PngPicture level = ReadPng(h, "/LEVEL.PNG");
      ASSERT_EQ(level.width, w);
      for (uint32_t i = 0; i < w * hgt; ++i) {
        ASSERT_EQ(level.indices[i], h.ws.CMP[7 * 256 + raw.indices[i]]) << i;
      }

      ASSERT_TRUE(MessagesOf(RunLine(h, "EXPORT BM,SHEET.PNG,ALL", &BlockGlyph)).empty());
      const PngPicture sheet = ReadPng(h, "/SHEET.PNG");
      const uint32_t cell_w = std::max(w, 24u);
      const uint32_t cell_h = hgt + 2 + 8;
      const uint32_t columns = static_cast<uint32_t>(size.sheet_columns);
      const uint32_t rows = (33 + columns - 1) / columns;
      ASSERT_EQ(sheet.width, kSheetGap + columns * (cell_w + kSheetGap));
      ASSERT_EQ(sheet.height, kSheetGap + rows * (cell_h + kSheetGap));
      EXPECT_LE(sheet.width, kSheetWidth);
      // Each view in its cell: the raw one first, then level 0 onwards.
      for (uint32_t view = 0; view < 33; ++view) {
        const uint32_t x0 = kSheetGap + view % columns * (cell_w + kSheetGap) + (cell_w - w) / 2;
        const uint32_t y0 = kSheetGap + view / columns * (cell_h + kSheetGap);
        for (uint32_t y = 0; y < hgt; ++y) {
          for (uint32_t x = 0; x < w; ++x) {
            const int v = raw.indices[y * w + x];
            const int want = view == 0 ? v : h.ws.CMP[(view - 1) * 256 + v];
            ASSERT_EQ(sheet.indices[(y0 + y) * sheet.width + x0 + x], want)
                << "view " << view << " at " << x << "," << y;
          }
        }
      }
    }

    // The raw picture, of the palette's own colours, comes back whole.
    const std::vector<uint8_t> exported = ComposeWholeBitmap(h.ws);
    for (auto& row : h.ws.BM) row.fill(3);
    h.ws.BmWhole = nullptr;
    const Outcome out = RunLine(h, "IMPORT BM,RAW.PNG");
    EXPECT_TRUE(MessagesOf(out).empty());
    EXPECT_EQ(NoticesOf(out), std::vector<std::string>{"Same palette: indices kept"});
    EXPECT_EQ(BitmapWidth(h.ws), size.width);
    EXPECT_EQ(BitmapHeight(h.ws), size.height);
    EXPECT_EQ(h.ws.BmSizeX, std::min(size.width, 320));
    EXPECT_EQ(h.ws.BmSizeY, std::min(size.height, 182));
    ASSERT_TRUE(h.ws.BmWhole);
    EXPECT_TRUE(ComposeWholeBitmap(h.ws) == exported);
  }
}

// The sheet stays within kMostSheetPixels: a bitmap whose sheet would be
// larger is refused with its size, and no file is made.
TEST(WholeExchange, ASheetTooLargeIsRefused) {
  Harness h;
  TablesWithBitmap(h.ws, 4096, 4096, 22);
  EXPECT_GT(LevelSheetLayout(4096, 4096).Pixels(), kMostSheetPixels);
  EXPECT_LE(LevelSheetLayout(2800, 2800).Pixels(), kMostSheetPixels);
  const Outcome out = RunLine(h, "EXPORT BM,SHEET.PNG,ALL", &BlockGlyph);
  EXPECT_EQ(MessagesOf(out), std::vector<std::string>{"4096 x 4096 is too large for ALL"});
  EXPECT_FALSE(h.Exists("/SHEET.PNG"));
}

// A cell that is no colour is reported as for a bitmap that fits, and so is
// a colour-map entry that a pixel outside the table looks up: the first met
// from the top row down.
TEST(WholeExchange, ValuesOutsideTheColoursAreFoundOverTheWholePicture) {
  Harness h;
  TablesWithBitmap(h.ws, 400, 256, 23);
  h.ws.BM[5][6] = 300;
  EXPECT_EQ(MessagesOf(RunLine(h, "EXPORT BM,B.PNG")),
            std::vector<std::string>{"BM[5][6] is 300, not 0..255"});
  h.ws.BM[5][6] = 1;
  // The top-left pixel is outside the table; level 4 cannot show it.
  const int top_left = h.ws.BmWhole->at(0, 255);
  h.ws.CMP[4 * 256 + top_left] = -2;
  EXPECT_EQ(MessagesOf(RunLine(h, "EXPORT BM,B.PNG,4")),
            std::vector<std::string>{"CMP[4][" + std::to_string(top_left) + "] is -2, not 0..255"});
  EXPECT_EQ(MessagesOf(RunLine(h, "EXPORT BM,B.PNG,ALL", &BlockGlyph)),
            std::vector<std::string>{"CMP[4][" + std::to_string(top_left) + "] is -2, not 0..255"});
  EXPECT_EQ(h.List("/"), std::vector<std::string>{});
}

// A bitmap that fits is written with the bytes it always had (zlib's default
// level); a larger one with the fastest level, which reads back the same.
TEST(WholeExchange, OnlyALargerBitmapIsDeflatedFaster) {
  for (const bool larger : {false, true}) {
    SCOPED_TRACE(larger ? "larger" : "fits");
    Harness h;
    RandomTables(h.ws, 24);
    if (larger) PutWholeBitmap(h.ws, 330, 190, SomePixels(330, 190, 24));
    ASSERT_TRUE(MessagesOf(RunLine(h, "EXPORT BM,RAW.PNG")).empty());
    const uint32_t w = static_cast<uint32_t>(BitmapWidth(h.ws));
    const uint32_t hgt = static_cast<uint32_t>(BitmapHeight(h.ws));
    std::vector<uint8_t> upright;
    for (uint32_t y = 0; y < hgt; ++y) {
      for (uint32_t x = 0; x < w; ++x) upright.push_back(static_cast<uint8_t>(PixelOf(h.ws, x, y)));
    }
    const Rgb8Palette colours = DisplayColours(h.ws.PAL);
    const std::string want = *EncodeIndexedPng(w, hgt, upright, colours,
                                               larger ? PngDeflate::Fastest : PngDeflate::Smallest)
                                  .value;
    EXPECT_TRUE(h.Get("/RAW.PNG") == want);
    if (larger) {
      EXPECT_FALSE(*EncodeIndexedPng(w, hgt, upright, colours).value == want)
          << "the levels differ, so the test tells them apart";
    }
  }
}

// IMPORT of a true-colour picture larger than the table: every pixel mapped
// as a picture that fits is, counted in the notice; the table cleared first,
// then its cells and its spare row and column filled from the picture's
// bottom-left; a picture that fits after it leaves no whole picture behind.
TEST(WholeExchange, ImportMapsTheWholePicture) {
  Harness h;
  RandomTables(h.ws, 25);
  const test::SamplePng sample = test::RgbSample(400, 256);
  h.Put("/BIG.PNG", test::WriteSamplePng(sample));
  const Outcome out = RunLine(h, "IMPORT BM,BIG.PNG");
  ASSERT_TRUE(MessagesOf(out).empty());
  const PngPicture picture = ReadPng(h, "/BIG.PNG");
  const MappedPicture m = MapToPalette(picture, h.ws.PAL, Dither::None);
  EXPECT_EQ(NoticesOf(out),
            std::vector<std::string>{"Inexact colours: " + std::to_string(m.inexact) +
                                     " of 102400 pixels"});
  EXPECT_TRUE(out.changed.Has(TableId::Bm));
  EXPECT_TRUE(h.ws.BitmapUnsaved);
  ASSERT_TRUE(h.ws.BmWhole);
  EXPECT_EQ(BitmapWidth(h.ws), 400);
  EXPECT_EQ(BitmapHeight(h.ws), 256);
  EXPECT_EQ(h.ws.BmSizeX, 320);
  EXPECT_EQ(h.ws.BmSizeY, 182);
  for (uint32_t y = 0; y < 256; ++y) {
    for (uint32_t x = 0; x < 400; ++x) {
      const int r = 255 - static_cast<int>(y);
      const int k = static_cast<int>(x);
      const uint8_t want = m.indices[y * 400 + x];
      ASSERT_EQ(h.ws.BmWhole->at(k, r), want) << x << "," << y;
      if (r < kBmRows && k < kBmColumns) {
        ASSERT_EQ(h.ws.BM[r][k], want) << "cell " << r << "," << k;
      }
    }
  }

  // A narrow tall picture next: the columns it does not reach are cleared,
  // the spare row it reaches is filled.
  h.Put("/TALL.PNG", test::WriteSamplePng(test::RgbSample(2, 1000)));
  ASSERT_TRUE(MessagesOf(RunLine(h, "IMPORT BM,TALL.PNG,DITHER")).empty());
  ASSERT_TRUE(h.ws.BmWhole);
  EXPECT_EQ(h.ws.BmSizeX, 2);
  EXPECT_EQ(h.ws.BmSizeY, 182);
  for (int r = 0; r < kBmMaxSizeY; ++r) {
    for (int k = 2; k < kBmColumns; ++k) ASSERT_EQ(h.ws.BM[r][k], 0) << r << "," << k;
  }
  EXPECT_EQ(h.ws.BM[kBmMaxSizeY][1], h.ws.BmWhole->at(1, kBmMaxSizeY));

  // A picture that fits is the whole bitmap again.
  h.Put("/SMALL.PNG", test::WriteSamplePng(test::RgbSample(5, 4)));
  ASSERT_TRUE(MessagesOf(RunLine(h, "IMPORT BM,SMALL.PNG")).empty());
  EXPECT_FALSE(h.ws.BmWhole);
  EXPECT_EQ(BitmapWidth(h.ws), 5);
  EXPECT_EQ(BitmapHeight(h.ws), 4);
}

// A picture over 4096 x 4096 is refused by its header, before a pixel is
// unpacked (this one has none to unpack), and nothing changes.
TEST(WholeExchange, APictureOverTheLargestIsRefusedByItsSize) {
  const std::string header_only = test::PngSignature() +
                                  test::PngChunk("IHDR", test::IhdrData(5000, 20, 8, 2)) +
                                  test::PngChunk("IDAT", "not a stream");
  for (const auto& [name, width, height] :
       {std::tuple{"BIG.PNG", 5000, 20}, std::tuple{"TALL.PNG", 1, 4097}}) {
    SCOPED_TRACE(name);
    Harness h;
    RandomTables(h.ws, 26);
    h.Put(std::string("/") + name,
          std::string(name) == "BIG.PNG"
              ? header_only
              : test::PngSignature() +
                    test::PngChunk("IHDR", test::IhdrData(static_cast<uint32_t>(width),
                                                          static_cast<uint32_t>(height), 8, 0)) +
                    test::PngChunk("IDAT", "x"));
    const auto before = std::make_unique<Workspace>(h.ws);
    const Outcome out = RunLine(h, std::string("IMPORT BM,") + name);
    EXPECT_EQ(MessagesOf(out),
              std::vector<std::string>{std::string(name) + ": " + std::to_string(width) + " x " +
                                       std::to_string(height) + ", over 4096 x 4096"});
    EXPECT_TRUE(out.changed.Empty());
    EXPECT_TRUE(h.ws.BM == before->BM);
    EXPECT_FALSE(h.ws.BmWhole);
  }
}

// REMAP of a bitmap larger than the table: the table's cells as before and
// every pixel outside them; the table's spare row and column stay; the
// notice counts every pixel. A remap that moves nothing keeps the picture.
TEST(WholeExchange, RemapMovesTheWholePicture) {
  Harness h;
  TablesWithBitmap(h.ws, 400, 256, 27);
  // The picture was made for the current palette reversed, with one colour
  // the current palette lacks.
  Palette made_for{};
  for (int i = 0; i < 256; ++i) made_for[i] = h.ws.PAL[255 - i];
  made_for[40] = {1, 60, 2};
  for (auto& e : h.ws.PAL) {
    if (e == made_for[40]) e = {0, 0, 0};
  }
  h.Put("/OLD.GPL", EncodeGpl(DisplayColours(made_for), "OLD"));
  const auto before = std::make_unique<Workspace>(h.ws);
  const std::vector<uint8_t> pixels_before = ComposeWholeBitmap(h.ws);
  const Outcome out = RunLine(h, "REMAP BM,OLD.GPL");
  ASSERT_TRUE(MessagesOf(out).empty());
  EXPECT_TRUE(out.changed.Has(TableId::Bm));
  // Every pixel of index 40, in the table or outside it, is inexact.
  const auto inexact = std::count(pixels_before.begin(), pixels_before.end(), uint8_t{40});
  EXPECT_EQ(NoticesOf(out), std::vector<std::string>{"Inexact colours: " + std::to_string(inexact) +
                                                     " of 102400 pixels"});
  // Where each index goes, by the statement's own rule, from a bitmap that
  // fits the table: each index once.
  Harness small;
  small.ws.PAL = h.ws.PAL;
  small.Put("/OLD.GPL", h.Get("/OLD.GPL"));
  small.ws.BmSizeX = 256;
  small.ws.BmSizeY = 1;
  for (int i = 0; i < 256; ++i) small.ws.BM[0][i] = static_cast<int16_t>(i);
  RunLine(small, "REMAP BM,OLD.GPL");
  const auto to = [&](int v) { return small.ws.BM[0][v]; };

  ASSERT_TRUE(h.ws.BmWhole);
  for (int32_t k = 0; k < 400; ++k) {
    for (int32_t r = 0; r < 256; ++r) {
      if (r < 182 && k < 320) {
        ASSERT_EQ(h.ws.BM[r][k], to(before->BM[r][k])) << "cell " << r << "," << k;
      } else {
        ASSERT_EQ(h.ws.BmWhole->at(k, r), to(before->BmWhole->at(k, r))) << k << "," << r;
      }
    }
  }
  for (int k = 0; k < kBmColumns; ++k) ASSERT_EQ(h.ws.BM[182][k], before->BM[182][k]) << k;
  for (int r = 0; r < kBmRows; ++r) ASSERT_EQ(h.ws.BM[r][320], before->BM[r][320]) << r;

  // The current palette's own file moves nothing: the same picture.
  h.Put("/NOW.GPL", EncodeGpl(DisplayColours(h.ws.PAL), "NOW"));
  const std::shared_ptr<const WholeBitmap> remapped = h.ws.BmWhole;
  const Outcome again = RunLine(h, "REMAP BM,NOW.GPL");
  EXPECT_TRUE(again.changed.Empty());
  EXPECT_EQ(h.ws.BmWhole, remapped);
}

// IMPORT then SAVE: the saved file holds the whole picture, its size in the
// header and every pixel in file order, the edited cell in its place. SAVE
// writes a bitmap larger than the table whole only with the file layer's
// part of the whole bitmaps: until then this test fails.
TEST(WholeExchangeThenSave, AnImportedPictureIsSavedWithEveryPixel) {
  Harness h;
  RandomTables(h.ws, 28);
  h.Put("/BIG.PNG", test::WriteSamplePng(test::RgbSample(400, 256)));
  ASSERT_TRUE(MessagesOf(RunLine(h, "IMPORT BM,BIG.PNG")).empty());
  ASSERT_TRUE(MessagesOf(RunLine(h, "INC BM[0][0],1")).empty());
  h.ws.CommandLine = "SAVE BM,BIG.BM ";
  RunStatement(h);
  EXPECT_TRUE(h.messages.empty());
  const std::string file = h.Get("/BIG.BM");
  const FormatResult<BmHeader> header = DecodeBmHeader(AsBytes(file));
  ASSERT_TRUE(header.ok());
  EXPECT_EQ(header.value->width, 400);
  EXPECT_EQ(header.value->height, 256);
  const std::vector<uint8_t> pixels = ComposeWholeBitmap(h.ws);
  ASSERT_EQ(file.size(), kBmHeaderSize + pixels.size());
  EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(),
                         reinterpret_cast<const uint8_t*>(file.data()) + kBmHeaderSize));
}

}  // namespace
}  // namespace tovik
