// PNG pictures and the palette of a picture, in both builds: the desktop's
// and the page's (under node) compile this one source, over the same libpng,
// zlib and libimagequant. One table of sample files of every kind (written
// by libpng, or put together by hand where a case needs bytes libpng would
// not write: each filter, an interlaced picture) comes out as its pixels;
// one table of damaged files is refused with each file's own words.
#include "formats/png_image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "formats/quantise.h"
#include "model/colour.h"
#include "tests/png_samples.h"

namespace tovik {
namespace {

using test::Flipped;
using test::IhdrData;
using test::PngChunk;
using test::RgbSample;
using test::SamplePng;
using test::WriteSamplePng;

std::string Bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s.push_back(static_cast<char>(v));
  return s;
}

// A PNG put together by hand: its header, the chunks before the pixels, and
// the IDAT of `stream`, a zlib stream as it is.
std::string PngOfStream(const std::string& ihdr, const std::string& before,
                        const std::string& stream) {
  return test::PngSignature() + PngChunk("IHDR", ihdr) + before + PngChunk("IDAT", stream) +
         PngChunk("IEND", "");
}

// The same with `raw`, the scanlines with their filter bytes, deflated.
std::string HandMadePng(const std::string& ihdr, const std::string& before,
                        const std::string& raw) {
  return PngOfStream(ihdr, before, test::Deflated(raw));
}

// The header of an interlaced picture.
std::string Interlaced(std::string ihdr) {
  ihdr.back() = 1;
  return ihdr;
}

// Every colour type and depth libpng reads comes out as 8-bit RGBA, rows
// from the top, as libpng gives it.
TEST(PngImage, EveryKindOfPngComesOutAsItsPixels) {
  struct Case {
    const char* what;
    std::string file;
    uint32_t width;
    uint32_t height;
    std::vector<Rgba8> want;  // the first pixels
  };
  const auto sample = [](const SamplePng& s) { return WriteSamplePng(s); };
  SamplePng grey8;
  grey8.width = 3;
  grey8.colour_type = PNG_COLOR_TYPE_GRAY;
  grey8.rows = {0, 128, 255};
  SamplePng grey1 = grey8;
  grey1.bit_depth = 1;
  grey1.rows = {0b10100000};
  SamplePng grey16 = grey8;
  grey16.bit_depth = 16;
  grey16.rows = {0x00, 0x00, 0x80, 0x80, 0xFF, 0xFF};  // 0x8080 scales to 128
  SamplePng grey_trns = grey8;
  grey_trns.grey_transparent = true;
  grey_trns.transparent_grey = 128;
  SamplePng grey_alpha = grey8;
  grey_alpha.colour_type = PNG_COLOR_TYPE_GRAY_ALPHA;
  grey_alpha.rows = {10, 0, 20, 127, 30, 255};
  SamplePng rgb16;
  rgb16.width = 3;
  rgb16.bit_depth = 16;
  rgb16.rows = {0xFF, 0xFF, 0, 0, 0x12, 0x34, 0, 0, 0, 0, 0, 0, 1, 0, 2, 0, 3, 0};
  SamplePng rgba;
  rgba.width = 3;
  rgba.colour_type = PNG_COLOR_TYPE_RGB_ALPHA;
  rgba.rows = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  SamplePng interlaced = RgbSample(3, 9);
  interlaced.interlaced = true;
  const int grey = PNG_COLOR_TYPE_GRAY;
  const Case cases[] = {
      {"grey, 8 bits",
       sample(grey8),
       3,
       1,
       {{0, 0, 0, 255}, {128, 128, 128, 255}, {255, 255, 255, 255}}},
      {"grey, 1 bit",
       sample(grey1),
       3,
       1,
       {{255, 255, 255, 255}, {0, 0, 0, 255}, {255, 255, 255, 255}}},
      {"grey, 4 bits",
       HandMadePng(IhdrData(2, 1, 4, grey), "", Bytes({0, 0x5F})),
       2,
       1,
       {{85, 85, 85, 255}, {255, 255, 255, 255}}},
      {"grey, 16 bits",
       sample(grey16),
       3,
       1,
       {{0, 0, 0, 255}, {128, 128, 128, 255}, {255, 255, 255, 255}}},
      {"grey, 16 bits scaled with rounding",
       HandMadePng(IhdrData(2, 1, 16, grey), "", Bytes({0, 0x12, 0x80, 0xFF, 0x7F})),
       2,
       1,
       {{0x12, 0x12, 0x12, 255}, {0xFF, 0xFF, 0xFF, 255}}},
      {"grey with a transparent level",
       sample(grey_trns),
       3,
       1,
       {{0, 0, 0, 255}, {128, 128, 128, 0}, {255, 255, 255, 255}}},
      {"grey and alpha",
       sample(grey_alpha),
       3,
       1,
       {{10, 10, 10, 0}, {20, 20, 20, 127}, {30, 30, 30, 255}}},
      {"RGB",
       HandMadePng(IhdrData(2, 1, 8, PNG_COLOR_TYPE_RGB), "", Bytes({0, 1, 2, 3, 4, 5, 6})),
       2,
       1,
       {{1, 2, 3, 255}, {4, 5, 6, 255}}},
      {"RGB, 16 bits", sample(rgb16), 3, 1, {{255, 0, 18, 255}, {0, 0, 0, 255}, {1, 2, 3, 255}}},
      {"RGB, 16 bits, rounding each channel",
       HandMadePng(IhdrData(1, 1, 16, PNG_COLOR_TYPE_RGB), "",
                   Bytes({0, 0, 0x80, 0x7F, 0x80, 0xFF, 0xFF})),
       1,
       1,
       {{0, 0x7F, 255, 255}}},
      {"RGB with a colour key",
       HandMadePng(IhdrData(2, 1, 8, PNG_COLOR_TYPE_RGB),
                   PngChunk("tRNS", Bytes({0, 4, 0, 5, 0, 6})), Bytes({0, 1, 2, 3, 4, 5, 6})),
       2,
       1,
       {{1, 2, 3, 255}, {4, 5, 6, 0}}},
      {"RGBA", sample(rgba), 3, 1, {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}}},
      {"grey and alpha, by hand",
       HandMadePng(IhdrData(1, 1, 8, PNG_COLOR_TYPE_GRAY_ALPHA), "", Bytes({0, 40, 100})),
       1,
       1,
       {{40, 40, 40, 100}}},
      {"RGBA, by hand",
       HandMadePng(IhdrData(1, 1, 8, PNG_COLOR_TYPE_RGB_ALPHA), "", Bytes({0, 9, 8, 7, 6})),
       1,
       1,
       {{9, 8, 7, 6}}},
      // The filters: Sub, Up, Average and Paeth, each on a row of its own.
      {"sub filter",
       HandMadePng(IhdrData(2, 1, 8, grey), "", Bytes({1, 10, 5})),
       2,
       1,
       {{10, 10, 10, 255}, {15, 15, 15, 255}}},
      {"up filter",
       HandMadePng(IhdrData(1, 2, 8, grey), "", Bytes({0, 10, 2, 7})),
       1,
       2,
       {{10, 10, 10, 255}, {17, 17, 17, 255}}},
      {"average filter",
       HandMadePng(IhdrData(2, 2, 8, grey), "", Bytes({0, 10, 20, 3, 1, 1})),
       2,
       2,
       {{10, 10, 10, 255}, {20, 20, 20, 255}, {6, 6, 6, 255}, {14, 14, 14, 255}}},
      {"paeth filter",
       HandMadePng(IhdrData(2, 2, 8, grey), "", Bytes({0, 10, 20, 4, 1, 1})),
       2,
       2,
       {{10, 10, 10, 255}, {20, 20, 20, 255}, {11, 11, 11, 255}, {21, 21, 21, 255}}},
      {"RGB interlaced",
       sample(interlaced),
       3,
       9,
       {{0, 37, 74, 255}, {111, 148, 185, 255}, {222, 3, 40, 255}}},
      // 3 x 3 grey, Adam7: pass 1 (0,0); pass 4 (2,0); pass 5 (0,2) (2,2);
      // pass 6 (1,0) (1,2); pass 7 row 1 (0,1) (1,1) (2,1). Passes 2 and 3
      // are empty and have no bytes at all.
      {"grey interlaced, every pass by hand",
       HandMadePng(Interlaced(IhdrData(3, 3, 8, grey)), "",
                   Bytes({0, 1, 0, 3, 0, 7, 9, 0, 2, 0, 8, 0, 4, 5, 6})),
       3,
       3,
       {{1, 1, 1, 255},
        {2, 2, 2, 255},
        {3, 3, 3, 255},
        {4, 4, 4, 255},
        {5, 5, 5, 255},
        {6, 6, 6, 255},
        {7, 7, 7, 255},
        {8, 8, 8, 255},
        {9, 9, 9, 255}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_FALSE(c.file.empty());
    const FormatResult<PngPicture> p = DecodePng(AsBytes(c.file), 1000);
    ASSERT_TRUE(p.ok()) << p.error->what;
    EXPECT_FALSE(p.value->indexed);
    EXPECT_EQ(p.value->width, c.width);
    ASSERT_EQ(p.value->pixels.size(), c.width * c.height);
    for (size_t i = 0; i < c.want.size(); ++i) {
      const Rgba8 got = p.value->pixels[i];
      EXPECT_EQ(got, c.want[i]) << "pixel " << i << ": " << int(got.r) << " " << int(got.g) << " "
                                << int(got.b) << " " << int(got.a);
    }
  }
}

TEST(PngImage, IndexedPngsKeepIndicesPaletteAndTransparency) {
  SamplePng s;
  s.width = 5;
  s.height = 2;
  s.colour_type = PNG_COLOR_TYPE_PALETTE;
  s.bit_depth = 4;
  s.palette = {{0, 0, 0}, {10, 20, 30}, {255, 255, 255}};
  s.palette_alpha = {0, 255};
  s.rows = {0x01, 0x21, 0x00, 0x12, 0x10, 0x20};
  const FormatResult<PngPicture> p = DecodePng(AsBytes(WriteSamplePng(s)), 100);
  ASSERT_TRUE(p.ok()) << p.error->what;
  ASSERT_TRUE(p.value->indexed);
  EXPECT_EQ(p.value->indices, (std::vector<uint8_t>{0, 1, 2, 1, 0, 1, 2, 1, 0, 2}));
  EXPECT_EQ(p.value->palette,
            (std::vector<Rgba8>{{0, 0, 0, 0}, {10, 20, 30, 255}, {255, 255, 255, 255}}));
  EXPECT_EQ(p.value->Colour(1), (Rgba8{10, 20, 30, 255}));

  // 2 bits an index, a tRNS shorter than the palette.
  const std::string two_bits = HandMadePng(
      IhdrData(4, 1, 2, PNG_COLOR_TYPE_PALETTE),
      PngChunk("PLTE", Bytes({1, 2, 3, 4, 5, 6, 7, 8, 9})) + PngChunk("tRNS", Bytes({0, 128})),
      Bytes({0, 0b00011000}));
  const FormatResult<PngPicture> read = DecodePng(AsBytes(two_bits), 4);
  ASSERT_TRUE(read.ok()) << read.error->what;
  EXPECT_EQ(read.value->indices, (std::vector<uint8_t>{0, 1, 2, 0}));
  EXPECT_EQ(read.value->palette,
            (std::vector<Rgba8>{{1, 2, 3, 0}, {4, 5, 6, 128}, {7, 8, 9, 255}}));
}

// What EncodeIndexedPng writes reads back as it was, and it refuses what
// cannot be a PNG.
TEST(PngImage, AnIndexedPictureItWritesReadsBackAsItWas) {
  std::vector<uint8_t> indices(256 * 32);
  for (size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<uint8_t>(i * 7 % 256);
  Rgb8Palette colours(256);
  for (int i = 0; i < 256; ++i)
    colours[i] = {static_cast<uint8_t>(i), 3, static_cast<uint8_t>(255 - i)};
  const FormatResult<std::string> written = EncodeIndexedPng(256, 32, indices, colours);
  ASSERT_TRUE(written.ok());
  const FormatResult<PngPicture> back = DecodePng(AsBytes(*written.value), 256 * 32);
  ASSERT_TRUE(back.ok()) << back.error->what;
  EXPECT_EQ(back.value->indices, indices);
  ASSERT_EQ(back.value->palette.size(), 256u);
  EXPECT_EQ(back.value->palette[200], (Rgba8{200, 3, 55, 255}));
  EXPECT_EQ(back.value->width, 256u);
  EXPECT_TRUE(back.value->indexed);

  // A small one, of a palette of four.
  const std::vector<uint8_t> small = {0, 1, 2, 3, 3, 2, 1, 0, 1, 1, 2, 2};
  const Rgb8Palette four = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {10, 20, 30}};
  const FormatResult<std::string> png = EncodeIndexedPng(4, 3, small, four);
  ASSERT_TRUE(png.ok()) << png.error->what;
  EXPECT_TRUE(HasPngSignature(AsBytes(*png.value)));
  const FormatResult<PngPicture> read = DecodePng(AsBytes(*png.value), 12);
  ASSERT_TRUE(read.ok()) << read.error->what;
  EXPECT_EQ(read.value->width, 4u);
  EXPECT_EQ(read.value->height, 3u);
  EXPECT_TRUE(read.value->indexed);
  EXPECT_EQ(read.value->indices, small);
  ASSERT_EQ(read.value->palette.size(), 4u);
  EXPECT_EQ(read.value->palette[3], (Rgba8{10, 20, 30, 255}));

  EXPECT_FALSE(EncodeIndexedPng(0, 3, {}, four).ok());
  EXPECT_FALSE(EncodeIndexedPng(4, 3, small, {}).ok());
}

// The bytes EncodeIndexedPng writes, as the desktop's libpng and zlib write
// them: the page's build, over the same libraries compiled from Debian's
// sources, writes the same file.
TEST(PngImage, AWrittenPictureIsTheSameFileInBothBuilds) {
  std::vector<uint8_t> indices(16 * 4);
  for (size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<uint8_t>(i * 5 % 7);
  Rgb8Palette colours;
  for (int i = 0; i < 7; ++i) {
    colours.push_back({static_cast<uint8_t>(i * 40), static_cast<uint8_t>(255 - i * 30), 9});
  }
  const FormatResult<std::string> png = EncodeIndexedPng(16, 4, indices, colours);
  ASSERT_TRUE(png.ok()) << png.error->what;
  std::string hex;
  for (const unsigned char c : *png.value) {
    hex += "0123456789abcdef"[c >> 4];
    hex += "0123456789abcdef"[c & 15];
  }
  EXPECT_EQ(hex,
            "89504e470d0a1a0a0000000d4948445200000010000000040803000000b06a4fde00000015504c5445"
            "00ff0928e10950c30978a509a08709c86909f04b09c75570fa0000001f494441540899636060656664"
            "636182530ca85c664606542e1b0b03139a1e00197f00beb4e1255b0000000049454e44ae426082");
}

TEST(PngImage, EachMalformedPngIsRefusedWithItsOwnWords) {
  const std::string good = WriteSamplePng(RgbSample(8, 8));
  // The IDAT's type comes after its 4-byte length; its CRC after its data.
  const size_t idat = good.find("IDAT");
  const size_t idat_length =
      (size_t{static_cast<uint8_t>(good[idat - 2])} << 8) | static_cast<uint8_t>(good[idat - 1]);
  const size_t idat_crc = idat + 4 + idat_length;
  const std::string zero_width = IhdrData(0, 1, 8, PNG_COLOR_TYPE_RGB);
  const std::string bad_depth = IhdrData(1, 1, 3, PNG_COLOR_TYPE_RGB);
  const std::string indexed = IhdrData(2, 1, 8, PNG_COLOR_TYPE_PALETTE);
  const std::string grey = IhdrData(1, 1, 8, PNG_COLOR_TYPE_GRAY);
  struct Case {
    const char* what;
    std::string file;
    FormatFault fault;
    const char* message;
    uint64_t max_pixels = 1000;
  };
  const Case cases[] = {
      {"empty", "", FormatFault::NotPng, "not a PNG file"},
      {"another format", "GIF89a", FormatFault::NotPng, "not a PNG file"},
      {"signature only", test::PngSignature(), FormatFault::TruncatedPng,
       "PNG ends early (truncated)"},
      {"cut inside the pixels", good.substr(0, idat + 20), FormatFault::TruncatedPng,
       "PNG ends early (truncated)"},
      {"CRC error in the header", Flipped(good, 20), FormatFault::DamagedPng,
       "bad PNG: IHDR: CRC error"},
      {"CRC error in the pixels", Flipped(good, idat_crc), FormatFault::DamagedPng,
       "bad PNG: IDAT: CRC error"},
      {"pixel data that does not inflate", Flipped(good, idat + 6), FormatFault::DamagedPng,
       "bad PNG: IDAT: invalid distance too far back"},
      // A stored block whose length and its complement disagree.
      {"a stored block that does not inflate",
       PngOfStream(grey, "", Bytes({0x78, 0x01, 1, 2, 0, 0, 0, 0, 0})), FormatFault::DamagedPng,
       "bad PNG: IDAT: invalid stored block lengths"},
      {"zero width", HandMadePng(zero_width, "", std::string(1, '\0')), FormatFault::DamagedPng,
       "bad PNG: Invalid IHDR data"},
      {"bit depth 3", HandMadePng(bad_depth, "", std::string(4, '\0')), FormatFault::DamagedPng,
       "bad PNG: Invalid IHDR data"},
      {"indexed without a palette", HandMadePng(indexed, "", std::string(3, '\0')),
       FormatFault::DamagedPng, "bad PNG: IDAT: Missing PLTE before IDAT"},
      {"a filter that does not exist", HandMadePng(grey, "", Bytes({7, 0})),
       FormatFault::DamagedPng, "bad PNG: bad adaptive filter value"},
      {"a pixel past its palette",
       HandMadePng(indexed, PngChunk("PLTE", std::string(6, '\x10')), std::string("\0\1\5", 3)),
       FormatFault::BadPixelIndex, "pixel 1,0 past the palette"},
      {"pixels missing", HandMadePng(IhdrData(4, 4, 8, PNG_COLOR_TYPE_GRAY), "", "\0\1\2"),
       FormatFault::DamagedPng, "bad PNG: Not enough image data"},
      {"a row missing", HandMadePng(IhdrData(1, 2, 8, PNG_COLOR_TYPE_GRAY), "", Bytes({0, 0})),
       FormatFault::DamagedPng, "bad PNG: Not enough image data"},
      {"too many pixels", WriteSamplePng(RgbSample(40, 30)), FormatFault::PictureSize,
       "40 x 30 is too large"},
      {"larger than the caller takes",
       HandMadePng(IhdrData(10, 10, 8, PNG_COLOR_TYPE_GRAY), "", std::string(110, '\0')),
       FormatFault::PictureSize, "10 x 10 is too large", 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const FormatResult<PngPicture> p = DecodePng(AsBytes(c.file), c.max_pixels);
    ASSERT_TRUE(p.error.has_value());
    EXPECT_FALSE(p.value.has_value());
    EXPECT_EQ(p.error->fault, c.fault);
    EXPECT_EQ(p.error->what, c.message);
  }
}

// Only the picture's own chunks are read: text, a colour profile, and
// chunks of any other kind before or after the pixels leave the picture as
// it is, in both builds; so does pixel data that goes on after the rows,
// which is not inflated.
TEST(PngImage, WhatIsNotThePictureIsSkipped) {
  std::string rows;
  for (int y = 0; y < 3; ++y) rows += std::string(1, '\0') + Bytes({y, 1, 2, 3});
  const std::string ihdr = IhdrData(4, 3, 8, PNG_COLOR_TYPE_PALETTE);
  const std::string plte = PngChunk("PLTE", std::string(3 * 4, '\x40'));
  const std::string text = PngChunk("tEXt", std::string("Comment\0words", 13)) +
                           test::CompressedTextChunks(3, 1 << 20) +
                           PngChunk("iCCP", std::string("p\0\0", 3) + test::Deflated("none")) +
                           PngChunk("prVt", "anything");
  struct Case {
    const char* what;
    std::string file;
  };
  const Case cases[] = {
      {"text before the pixels", PngOfStream(ihdr, plte + text, test::Deflated(rows))},
      {"text after the pixels", test::PngSignature() + PngChunk("IHDR", ihdr) + plte +
                                    PngChunk("IDAT", test::Deflated(rows)) + text +
                                    PngChunk("IEND", "")},
      {"zeros after the rows",
       test::PngOfIdats(ihdr, plte, test::DeflatedWithZerosAfter(rows, 64))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const FormatResult<PngPicture> p = DecodePng(AsBytes(c.file), 12);
    ASSERT_TRUE(p.ok()) << p.error->what;
    EXPECT_EQ(p.value->indices, std::vector<uint8_t>({0, 1, 2, 3, 1, 1, 2, 3, 2, 1, 2, 3}));
  }
}

// A picture of at most 256 colours after rounding keeps exactly those, in
// the order they first appear; transparent pixels have no say.
TEST(PictureColours, PictureColoursAreKeptExactlyUpTo256) {
  std::vector<Rgba8> pixels;
  for (int i = 0; i < 1000; ++i) {
    const int c = (i * 7) % 300;  // 300 8-bit values, fewer 6-bit levels
    pixels.push_back({static_cast<uint8_t>(c % 256), 0, static_cast<uint8_t>(c / 256 * 200), 255});
  }
  pixels.push_back({1, 2, 3, 0});
  const FormatResult<PaletteEntries> p = PaletteOfPicture(pixels);
  ASSERT_TRUE(p.ok());
  EXPECT_EQ(p.value->front(), (std::array<int16_t, 3>{0, 0, 0}));
  EXPECT_EQ((*p.value)[1], (std::array<int16_t, 3>{2, 0, 0}));  // 7 rounds to level 2
  EXPECT_LE(p.value->size(), 256u);
  for (const auto& e : *p.value) EXPECT_TRUE(e[1] == 0) << "no green anywhere";

  EXPECT_EQ(PaletteOfPicture(std::vector<Rgba8>{{1, 2, 3, 0}}).error->what, "no opaque pixel");
}

// 4096 colours: every red and green level, blue between them.
std::vector<Rgba8> RedGreenPicture() {
  std::vector<Rgba8> pixels;
  for (int r = 0; r < 64; ++r) {
    for (int g = 0; g < 64; ++g) {
      pixels.push_back({static_cast<uint8_t>(r * 4), static_cast<uint8_t>(g * 4),
                        static_cast<uint8_t>((r + g) * 2), 255});
    }
  }
  return pixels;
}

// More colours than a palette holds are chosen by libimagequant: 256 of
// them, each a 6-bit colour, the same for the same picture.
TEST(PictureColours, ManyColoursAreReducedTo256) {
  const std::vector<Rgba8> pixels = RedGreenPicture();
  const FormatResult<PaletteEntries> p = PaletteOfPicture(pixels);
  ASSERT_TRUE(p.ok()) << p.error->what;
  EXPECT_EQ(p.value->size(), 256u);
  for (const auto& e : *p.value) {
    for (const int16_t c : e) EXPECT_TRUE(c >= 0 && c <= 63);
  }
  EXPECT_EQ(*PaletteOfPicture(pixels).value, *p.value);
}

// The palette of a picture depends only on the colours the display shows:
// 8-bit colours that round to one 6-bit colour count as that one, whatever
// their share, and the pixels' order does not matter.
TEST(PictureColours, ChosenColoursDependOnlyOnWhatTheDisplayShows) {
  std::mt19937 g(11);
  std::vector<Rgba8> pixels;
  for (int i = 0; i < 20000; ++i) {
    pixels.push_back({static_cast<uint8_t>(g()), static_cast<uint8_t>(g()),
                      static_cast<uint8_t>(g() % 64), 255});
  }
  std::vector<Rgba8> shown = pixels;
  for (Rgba8& p : shown) {
    p = {colour::Expand6To8(colour::Nearest6(p.r)), colour::Expand6To8(colour::Nearest6(p.g)),
         colour::Expand6To8(colour::Nearest6(p.b)), 255};
  }
  std::shuffle(shown.begin(), shown.end(), g);
  const FormatResult<PaletteEntries> p = PaletteOfPicture(pixels);
  ASSERT_TRUE(p.ok()) << p.error->what;
  EXPECT_EQ(p.value->size(), 256u);
  EXPECT_EQ(*PaletteOfPicture(shown).value, *p.value);
}

// A few colours are the palette as they come, rounded; alpha from
// kOpaqueFrom up counts as opaque.
TEST(PictureColours, AFewColoursAreTheColoursInTheOrderTheyCome) {
  const std::vector<Rgba8> pixels = {
      {255, 0, 0, 255}, {0, 0, 255, 255}, {255, 0, 0, 255}, {9, 9, 9, 0}, {0, 255, 0, 200}};
  const FormatResult<PaletteEntries> p = PaletteOfPicture(pixels);
  ASSERT_TRUE(p.ok());
  EXPECT_EQ(*p.value, (PaletteEntries{{63, 0, 0}, {0, 0, 63}, {0, 63, 0}}));
  // A picture with no opaque pixel has no colours to give.
  const FormatResult<PaletteEntries> none = PaletteOfPicture(std::vector<Rgba8>{{1, 1, 1, 0}});
  ASSERT_FALSE(none.ok());
  EXPECT_EQ(none.error->fault, FormatFault::NoColours);
}

// What libimagequant chooses stays near the picture: a channel that is the
// same in every pixel is that level in every chosen colour.
TEST(PictureColours, ManyColoursGiveTwoHundredAndFiftySixNearThem) {
  std::vector<Rgba8> pixels;
  for (int r = 0; r < 64; ++r) {
    for (int g = 0; g < 16; ++g) {
      pixels.push_back({static_cast<uint8_t>(r * 4), static_cast<uint8_t>(g * 16), 77, 255});
    }
  }
  const FormatResult<PaletteEntries> p = PaletteOfPicture(pixels);
  ASSERT_TRUE(p.ok());
  ASSERT_EQ(p.value->size(), 256u);
  for (const auto& e : *p.value) {
    for (int16_t c : e) {
      EXPECT_GE(c, 0);
      EXPECT_LE(c, 63);
    }
    EXPECT_EQ(e[2], 19) << "blue is the same in every pixel";
  }
  EXPECT_EQ(*PaletteOfPicture(pixels).value, *p.value) << "the same every time";
}

// A block of 512 neighbouring colours: libimagequant's 256, rounded to 6
// bits, fall onto fewer colours, and the entries left over go to the
// colours served worst, so that every entry is a different colour and the
// nearest one of some colour of the picture.
TEST(PictureColours, NoEntryIsWastedOnACopy) {
  std::vector<Rgba8> pixels;
  std::vector<colour::Oklab> colours;
  for (int r = 0; r < 16; ++r) {
    for (int g = 0; g < 16; ++g) {
      for (int b = 0; b < 2; ++b) {
        const Rgba8 c{colour::Expand6To8(20 + r), colour::Expand6To8(30 + g),
                      colour::Expand6To8(40 + b), 255};
        for (int k = 0; k < 1 + (r * g + b) % 7; ++k) pixels.push_back(c);
        colours.push_back(colour::OklabFrom8(c.r, c.g, c.b));
      }
    }
  }
  const FormatResult<PaletteEntries> p = PaletteOfPicture(pixels);
  ASSERT_TRUE(p.ok()) << p.error->what;
  ASSERT_EQ(p.value->size(), 256u);
  const std::set<std::array<int16_t, 3>> different(p.value->begin(), p.value->end());
  EXPECT_EQ(different.size(), 256u);
  Palette pal{};
  std::copy(p.value->begin(), p.value->end(), pal.begin());
  const colour::PaletteLab lab = colour::PaletteOklab(pal);
  std::set<int> used;
  for (const colour::Oklab& c : colours) used.insert(colour::NearestEntry(lab, c));
  EXPECT_EQ(used.size(), 256u);
}

// The palette of one picture, entry by entry, as a check sum: the web
// build's unit tests run this too, and its libimagequant (without OpenMP
// and SSE) and its floating point must choose exactly what the desktop
// chooses. A new libimagequant may change the sum; the check is that both
// builds agree on it.
TEST(PictureColours, TheChoiceIsTheSameInEveryBuild) {
  const std::vector<Rgba8> pixels = RedGreenPicture();
  const FormatResult<PaletteEntries> p = PaletteOfPicture(pixels);
  ASSERT_TRUE(p.ok()) << p.error->what;
  uint32_t sum = 2166136261u;  // FNV-1a over the 768 components
  for (const auto& e : *p.value) {
    for (const int16_t c : e) sum = (sum ^ static_cast<uint32_t>(c)) * 16777619u;
  }
  EXPECT_EQ(sum, 1831745420u);
}
}  // namespace
}  // namespace tovik
