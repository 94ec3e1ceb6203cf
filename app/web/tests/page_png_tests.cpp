// The page's PNG (app/web/page_png.cpp) and its choice of a picture's
// palette (page_quantise.cpp), under node, whose zlib streams are the
// browser's. The pictures are made here by hand (the zlib stream of stored
// blocks), so that every colour type, depth, filter and the interlace are
// read as PNG defines them.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "formats/png_image.h"
#include "formats/quantise.h"

namespace tovik {
namespace {

// PNG and the zlib checksum store numbers with the highest byte first: 258 becomes 0, 0, 1, 2.
void Be32(std::string& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((v >> shift) & 255));
}

// The CRC-32 of PNG chunks, worked bit by bit from the lowest bit, with the register inverted at
// the start and at the end.
uint32_t Crc(const std::string& s) {
  uint32_t c = 0xFFFFFFFFu;
  for (unsigned char b : s) {
    c ^= b;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
  }
  return c ^ 0xFFFFFFFFu;
}

// A zlib stream of stored blocks.
std::string Stored(const std::string& data) {
  // The two header bytes read as one number, 0x7801 = 30721, must divide by 31, and do: 31 x 991.
  std::string out = "\x78\x01";
  size_t at = 0;
  // The loop runs at least once, so empty data still gives one final block of length 0, without
  // which the stream would have no end.
  do {
    // A stored block holds at most 65535 bytes, as its length has 16 bits. 70000 bytes make a
    // block of 65535 with flag 0 and a last one of 4465 with flag 1.
    const size_t n = std::min<size_t>(65535, data.size() - at);
    out.push_back(at + n == data.size() ? 1 : 0);
    out.push_back(static_cast<char>(n & 255));
    out.push_back(static_cast<char>(n >> 8));
    // The length is repeated with its bits inverted, and an inflater refuses the block when the
    // two disagree.
    out.push_back(static_cast<char>(~n & 255));
    out.push_back(static_cast<char>((~n >> 8) & 255));
    out.append(data, at, n);
    at += n;
  } while (at < data.size());
  // Adler-32 of the uncompressed data: `a` sums the bytes from 1, `b` sums the values of `a`, both
  // modulo 65521. Empty data gives 1.
  uint32_t a = 1, b = 0;
  for (unsigned char c : data) {
    a = (a + c) % 65521;
    b = (b + a) % 65521;
  }
  Be32(out, b << 16 | a);
  return out;
}

// The length counts the data alone, while the CRC covers the type and the data but not the length.
std::string Chunk(const std::string& type, const std::string& data) {
  std::string out;
  Be32(out, static_cast<uint32_t>(data.size()));
  out += type + data;
  Be32(out, Crc(type + data));
  return out;
}

const std::string kSignature("\x89PNG\r\n\x1a\n", 8);

// A PNG of the given header, chunks before the pixels, and the zlib stream
// of its scanlines.
std::string PngOfStream(uint32_t width, uint32_t height, int depth, int type,
                        const std::string& before, const std::string& stream,
                        bool interlaced = false) {
  std::string header;
  Be32(header, width);
  Be32(header, height);
  header += static_cast<char>(depth);
  header += static_cast<char>(type);
  // The compression and filter methods, both 0. The explicit length is needed because a plain
  // literal would end at its first zero byte.
  header += std::string("\0\0", 2);
  header += static_cast<char>(interlaced ? 1 : 0);
  // `before` lands between IHDR and IDAT, where PNG wants the palette and the transparency.
  return kSignature + Chunk("IHDR", header) + before + Chunk("IDAT", stream) + Chunk("IEND", "");
}

// The same with the scanlines (their filter bytes included) stored.
std::string Png(uint32_t width, uint32_t height, int depth, int type, const std::string& before,
                const std::string& scanlines, bool interlaced = false) {
  return PngOfStream(width, height, depth, type, before, Stored(scanlines), interlaced);
}

std::string Bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s.push_back(static_cast<char>(v));
  return s;
}

ByteSpan Span(const std::string& s) { return AsBytes(s); }

// A round trip through the encoder and both decoders, so it shows that they agree with each other;
// the hand-made pictures below test the decoder against PNG itself.
TEST(PagePng, AnIndexedPictureItWritesReadsBackAsItWas) {
  const std::vector<uint8_t> indices = {0, 1, 2, 3, 3, 2, 1, 0, 1, 1, 2, 2};
  const Rgb8Palette palette = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {10, 20, 30}};
  const FormatResult<std::string> png = EncodeIndexedPng(4, 3, indices, palette);
  ASSERT_TRUE(png.ok()) << png.error->what;
  EXPECT_TRUE(HasPngSignature(Span(*png.value)));
  const FormatResult<PngHeader> header = DecodePngHeader(Span(*png.value));
  ASSERT_TRUE(header.ok());
  EXPECT_EQ(header.value->width, 4u);
  EXPECT_EQ(header.value->height, 3u);
  EXPECT_TRUE(header.value->indexed);
  // The limit of 12 is exactly 4 x 3 pixels, so a picture that just reaches the limit has to be
  // accepted.
  const FormatResult<PngPicture> read = DecodePng(Span(*png.value), 12);
  ASSERT_TRUE(read.ok()) << read.error->what;
  EXPECT_TRUE(read.value->indexed);
  EXPECT_EQ(read.value->indices, indices);
  ASSERT_EQ(read.value->palette.size(), 4u);
  // The encoder was given no alpha, so the colour has to come back opaque.
  EXPECT_EQ(read.value->palette[3], (Rgba8{10, 20, 30, 255}));

  // A width of zero and an empty palette are both to be refused with an error.
  EXPECT_FALSE(EncodeIndexedPng(0, 3, {}, palette).ok());
  EXPECT_FALSE(EncodeIndexedPng(4, 3, indices, {}).ok());
}

TEST(PagePng, ReadsEveryKindOfPixelAsLibpngGivesIt) {
  struct Case {
    const char* name;
    std::string png;
    std::vector<Rgba8> pixels;
  };
  // Each scanline starts with its filter number, 0 for none. Small grey depths are stretched to
  // 0..255: in 0x5F the 4-bit 5 becomes 5 x 17 = 85. 16-bit samples are divided by 257 and
  // rounded: 0xFF7F is 65407, which gives 254.502 and so 255. The colour key holds 16-bit samples
  // even at depth 8. In the second rows, average gives 1 + (0 + 10) / 2 = 6, then 1 + (6 + 20) / 2
  // = 14; Paeth predicts from the pixel above both times, giving 1 + 10 and 1 + 20.
  const std::vector<Case> cases = {
      {"grey, 1 bit",
       Png(3, 1, 1, 0, "", Bytes({0, 0b10100000})),
       {{255, 255, 255, 255}, {0, 0, 0, 255}, {255, 255, 255, 255}}},
      {"grey, 4 bits",
       Png(2, 1, 4, 0, "", Bytes({0, 0x5F})),
       {{85, 85, 85, 255}, {255, 255, 255, 255}}},
      {"grey, 16 bits scaled with rounding",
       Png(2, 1, 16, 0, "", Bytes({0, 0x12, 0x80, 0xFF, 0x7F})),
       {{0x12, 0x12, 0x12, 255}, {0xFF, 0xFF, 0xFF, 255}}},
      {"grey with alpha", Png(1, 1, 8, 4, "", Bytes({0, 40, 100})), {{40, 40, 40, 100}}},
      {"colour",
       Png(2, 1, 8, 2, "", Bytes({0, 1, 2, 3, 4, 5, 6})),
       {{1, 2, 3, 255}, {4, 5, 6, 255}}},
      {"colour, 16 bits",
       Png(1, 1, 16, 2, "", Bytes({0, 0, 0x80, 0x7F, 0x80, 0xFF, 0xFF})),
       {{0, 0x7F, 255, 255}}},
      {"colour with alpha", Png(1, 1, 8, 6, "", Bytes({0, 9, 8, 7, 6})), {{9, 8, 7, 6}}},
      {"colour key",
       Png(2, 1, 8, 2, Chunk("tRNS", Bytes({0, 4, 0, 5, 0, 6})), Bytes({0, 1, 2, 3, 4, 5, 6})),
       {{1, 2, 3, 255}, {4, 5, 6, 0}}},
      // The filters: Sub, Up, Average and Paeth on a second row.
      {"sub", Png(2, 1, 8, 0, "", Bytes({1, 10, 5})), {{10, 10, 10, 255}, {15, 15, 15, 255}}},
      {"up", Png(1, 2, 8, 0, "", Bytes({0, 10, 2, 7})), {{10, 10, 10, 255}, {17, 17, 17, 255}}},
      {"average",
       Png(2, 2, 8, 0, "", Bytes({0, 10, 20, 3, 1, 1})),
       {{10, 10, 10, 255}, {20, 20, 20, 255}, {6, 6, 6, 255}, {14, 14, 14, 255}}},
      {"paeth",
       Png(2, 2, 8, 0, "", Bytes({0, 10, 20, 4, 1, 1})),
       {{10, 10, 10, 255}, {20, 20, 20, 255}, {11, 11, 11, 255}, {21, 21, 21, 255}}},
  };
  for (const Case& c : cases) {
    const FormatResult<PngPicture> read = DecodePng(Span(c.png), 100);
    // ASSERT leaves the test at the first picture that fails to decode, as its value could not be
    // read below; the name tells which it was.
    ASSERT_TRUE(read.ok()) << c.name << ": " << read.error->what;
    EXPECT_FALSE(read.value->indexed) << c.name;
    EXPECT_EQ(read.value->pixels, c.pixels) << c.name;
  }
}

// Each grey value is its pixel's place in reading order, counted from 1, so a pixel put in the
// wrong place shows up as a number out of order.
TEST(PagePng, ReadsAnInterlacedPictureAsItsRows) {
  // 3 x 3 grey, Adam7: pass 1 (0,0); pass 4 (2,0); pass 5 (0,2) (2,2);
  // pass 6 (1,0) (1,2); pass 7 row 1 (0,1) (1,1) (2,1). Passes 2 and 3 are
  // empty and have no bytes at all.
  const std::string rows = Bytes({0, 1, 0, 3, 0, 7, 9, 0, 2, 0, 8, 0, 4, 5, 6});
  const FormatResult<PngPicture> read = DecodePng(Span(Png(3, 3, 8, 0, "", rows, true)), 9);
  ASSERT_TRUE(read.ok()) << read.error->what;
  std::vector<uint8_t> grey;
  for (const Rgba8& p : read.value->pixels) grey.push_back(p.r);
  EXPECT_EQ(grey, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

// Four 2-bit indices share one byte, the highest bits first: 00 01 10 00 is 0, 1, 2, 0. The tRNS
// chunk covers only two of the three colours, and the third has to come out opaque.
TEST(PagePng, IndexedPicturesKeepTheirIndicesAndTheAlphaOfTheirPalette) {
  const std::string plte = Chunk("PLTE", Bytes({1, 2, 3, 4, 5, 6, 7, 8, 9}));
  const std::string png =
      Png(4, 1, 2, 3, plte + Chunk("tRNS", Bytes({0, 128})), Bytes({0, 0b00011000}));
  const FormatResult<PngPicture> read = DecodePng(Span(png), 4);
  ASSERT_TRUE(read.ok()) << read.error->what;
  EXPECT_EQ(read.value->indices, (std::vector<uint8_t>{0, 1, 2, 0}));
  EXPECT_EQ(read.value->palette,
            (std::vector<Rgba8>{{1, 2, 3, 0}, {4, 5, 6, 128}, {7, 8, 9, 255}}));
}

TEST(PagePng, RefusesWhatIsNoGoodPngWithTheDesktopsWords) {
  const std::string plte = Chunk("PLTE", Bytes({1, 2, 3}));
  // Two pixels that both use the only colour, index 0; the cut and the CRC cases are made from it.
  const std::string good = Png(2, 1, 8, 3, plte, Bytes({0, 0, 0}));
  std::string bad_crc = good;
  // Byte 20 is the first byte of the height, after 8 of signature, 4 of length, 4 of type and 4 of
  // width. The stored CRC is left alone, so the CRC has to be reported and not the changed height.
  bad_crc[20] ^= 1;  // inside IHDR
  struct Case {
    const char* name;
    std::string png;
    FormatFault fault;
    std::string what;
  };
  // The 20 bytes cut off are the 12 of IEND, the 4 of the IDAT CRC and the last 4 of its data. A 1
  // x 2 grey picture needs two rows of 2 bytes and gets one. The one-colour palette allows only
  // index 0, so the second pixel, x 1 and y 0, is the one named. The last picture has complete
  // data, 10 rows of 11 bytes, so only its size can be refused.
  const std::vector<Case> cases = {
      {"empty", "", FormatFault::NotPng, "not a PNG file"},
      {"another format", "GIF89a", FormatFault::NotPng, "not a PNG file"},
      {"signature only", kSignature, FormatFault::TruncatedPng, "PNG ends early (truncated)"},
      {"cut inside the pixels", good.substr(0, good.size() - 20), FormatFault::TruncatedPng,
       "PNG ends early (truncated)"},
      {"CRC error", bad_crc, FormatFault::DamagedPng, "bad PNG: IHDR: CRC error"},
      {"zero width", Png(0, 1, 8, 0, "", Bytes({0})), FormatFault::DamagedPng,
       "bad PNG: Invalid IHDR data"},
      {"bit depth 3", Png(1, 1, 3, 0, "", Bytes({0, 0})), FormatFault::DamagedPng,
       "bad PNG: Invalid IHDR data"},
      {"indexed without a palette", Png(1, 1, 8, 3, "", Bytes({0, 0})), FormatFault::DamagedPng,
       "bad PNG: IDAT: Missing PLTE before IDAT"},
      {"a filter that does not exist", Png(1, 1, 8, 0, "", Bytes({7, 0})), FormatFault::DamagedPng,
       "bad PNG: IDAT: bad adaptive filter value"},
      {"too few rows", Png(1, 2, 8, 0, "", Bytes({0, 0})), FormatFault::DamagedPng,
       "bad PNG: IDAT: Not enough image data"},
      {"an index past the palette", Png(2, 1, 8, 3, plte, Bytes({0, 0, 1})),
       FormatFault::BadPixelIndex, "pixel 1,0 past the palette"},
      {"larger than the caller takes", Png(10, 10, 8, 0, "", std::string(110, '\0')),
       FormatFault::PictureSize, "10 x 10 is too large"},
  };
  for (const Case& c : cases) {
    // The limit of 50 pixels is above the size of every picture here but the last, which has 100.
    const FormatResult<PngPicture> read = DecodePng(Span(c.png), 50);
    ASSERT_FALSE(read.ok()) << c.name;
    EXPECT_EQ(read.error->fault, c.fault) << c.name;
    EXPECT_EQ(read.error->what, c.what) << c.name;
  }
  // Pixel data that does not inflate (a stored block whose length and its
  // complement disagree): the browser's zlib says why.
  const FormatResult<PngPicture> read =
      DecodePng(Span(PngOfStream(1, 1, 8, 0, "", Bytes({0x78, 0x01, 1, 2, 0, 0, 0, 0, 0}))), 1);
  ASSERT_FALSE(read.ok());
  EXPECT_EQ(read.error->fault, FormatFault::DamagedPng);
  // rfind from position 0 tests for a prefix; the words after it come from the platform's zlib and
  // are not fixed.
  EXPECT_EQ(read.error->what.rfind("bad PNG: IDAT: ", 0), 0u) << read.error->what;
}

// The repeated red is not listed twice, the pixel of alpha 0 gives no colour, and alpha 200 still
// counts as opaque. Levels run to 63, so 255 becomes 63.
TEST(PageQuantise, AFewColoursAreTheColoursInTheOrderTheyCome) {
  const std::vector<Rgba8> pixels = {
      {255, 0, 0, 255}, {0, 0, 255, 255}, {255, 0, 0, 255}, {9, 9, 9, 0}, {0, 255, 0, 200}};
  const FormatResult<PaletteEntries> p = PaletteOfPicture(pixels);
  ASSERT_TRUE(p.ok());
  EXPECT_EQ(*p.value, (PaletteEntries{{63, 0, 0}, {0, 0, 63}, {0, 63, 0}}));
  // A picture without an opaque pixel is no error and gives an empty palette.
  EXPECT_TRUE(PaletteOfPicture(std::vector<Rgba8>{{1, 1, 1, 0}}).value->empty());
}

TEST(PageQuantise, ManyColoursGiveTwoHundredAndFiftySixNearThem) {
  std::vector<Rgba8> pixels;
  // Steps of 4 in red and 16 in green keep far more than 256 colours apart at 6 bits, so the
  // median cut has to run and has enough colours to fill every entry.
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
    // With one blue level throughout, a box's mean is that level again, so rounding must not move
    // it: (19n + n/2) / n is 19 in whole numbers.
    EXPECT_EQ(e[2], 19) << "blue is the same in every pixel";
  }
  EXPECT_EQ(*PaletteOfPicture(pixels).value, *p.value) << "the same every time";
}

}  // namespace
}  // namespace tovik
