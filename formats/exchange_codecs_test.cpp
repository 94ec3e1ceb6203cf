// The codecs of the other programs' formats: every palette format and the
// PNG codec round trip, every kind of PNG that libpng reads comes out as
// its pixels, and each malformed file is refused with its own words.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "formats/act.h"
#include "formats/gpl.h"
#include "formats/jasc.h"
#include "formats/palette_exchange.h"
#include "formats/png_image.h"
#include "formats/quantise.h"
#include "formats/text_lines.h"
#include "model/colour.h"
#include "tests/png_samples.h"

namespace tovik {
namespace {

using test::PngChunk;
using test::SamplePng;
using test::WriteSamplePng;

// The output of mt19937 for a given seed is laid down by the C++ standard, so a failing seed gives
// the same palette on every platform. Taking the remainder by 64 keeps each value a 6-bit level.
Palette RandomPalette(uint32_t seed) {
  std::mt19937 g(seed);
  Palette pal{};
  for (auto& e : pal) {
    for (auto& c : e) c = static_cast<int16_t>(g() % 64);
  }
  return pal;
}

// Decoders return a list of variable length, since a file may hold fewer than 256 colours; this
// puts the fixed table in that form for comparing.
PaletteEntries EntriesOf(const Palette& pal) { return PaletteEntries(pal.begin(), pal.end()); }

// Every 6-bit palette comes back from each format as it went in.
TEST(ExchangeCodecs, SixBitPalettesRoundTripThroughEveryFormat) {
  // The first 64 random entries are then overwritten with a ramp up in red and down in green, so
  // each of the 64 levels is tried whatever the seed gives.
  for (const uint32_t seed : {1u, 2u, 3u}) {
    Palette pal = RandomPalette(seed);
    // Every level somewhere, both ends included.
    for (int i = 0; i < 64; ++i)
      pal[i] = {static_cast<int16_t>(i), static_cast<int16_t>(63 - i), 0};
    // The files hold 8-bit colours, so the round trip relies on widening a level to 8 bits and
    // rounding it back giving the same level.
    const Rgb8Palette colours = DisplayColours(pal);
    struct Case {
      const char* name;
      std::string file;
      PaletteFormat format;
    };
    // A 16 x 16 picture that uses each index once. Only its palette is compared afterwards.
    std::vector<uint8_t> swatch_indices(256);
    for (int i = 0; i < 256; ++i) swatch_indices[i] = static_cast<uint8_t>(i);
    const Case cases[] = {
        {"P.GPL", EncodeGpl(colours, "P"), PaletteFormat::Gpl},
        {"P.PAL", EncodeJasc(colours), PaletteFormat::Jasc},
        {"P.ACT", EncodeAct(colours), PaletteFormat::Act},
        {"P.PNG", *EncodeIndexedPng(16, 16, swatch_indices, colours).value,
         PaletteFormat::PngPalette},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      // The name goes in along with the bytes because its ending helps to choose the format. P.PAL
      // is recognised here as JASC, although the same ending also serves the plain 768-byte
      // palette.
      const FormatResult<ForeignPalette> back = DecodeAnyPalette(AsBytes(c.file), c.name);
      ASSERT_TRUE(back.ok()) << back.error->what;
      EXPECT_EQ(back.value->format, c.format);
      EXPECT_EQ(back.value->entries, EntriesOf(pal));
    }
  }
}

TEST(ExchangeCodecs, TheTextFormatsLookAsTheirProgramsWriteThem) {
  Rgb8Palette colours(256);
  // Values of three, three and one digits show the difference in layout: GPL pads each number to
  // three places, JASC separates them with single blanks.
  colours[1] = {255, 128, 7};
  const std::string gpl = EncodeGpl(colours, "GAME");
  EXPECT_TRUE(gpl.starts_with("GIMP Palette\nName: GAME\nColumns: 16\n#\n  0   0   0\tPAL(0)\n"))
      << gpl.substr(0, 80);
  EXPECT_NE(gpl.find("255 128   7\tPAL(1)\n"), std::string::npos);
  const std::string jasc = EncodeJasc(colours);
  EXPECT_TRUE(jasc.starts_with("JASC-PAL\r\n0100\r\n256\r\n0 0 0\r\n255 128 7\r\n0 0 0\r\n"))
      << jasc.substr(0, 40);
  EXPECT_EQ(EncodeAct(colours).size(), kActSize);
  // The length is given explicitly because the expected bytes start with zeros, at which a plain C
  // string would end.
  EXPECT_EQ(EncodeAct(colours).substr(0, 6), std::string("\0\0\0\xff\x80\x07", 6));
}

// The forms other programs write: comments, blank lines, CR LF, a byte
// order mark, tabs, names with blanks, and fewer colours than 256.
TEST(ExchangeCodecs, TextPalettesAcceptWhatTheirProgramsWrite) {
  // The three colour rows mix leading blanks, tabs and single blanks between numbers, and a name
  // that itself contains blanks. What follows the third number is ignored, and the result holds
  // three colours and is not filled up to 256.
  const std::string gpl =
      "\xEF\xBB\xBFGIMP Palette\r\nName: My palette\r\nColumns: 4\r\n# made by hand\r\n\r\n"
      "  1   2   3\tBlack-ish\r\n255\t255 255 White with a long name\r\n\t7 8 9\r\n";
  const FormatResult<Rgb8Palette> g = DecodeGpl(AsBytes(gpl));
  ASSERT_TRUE(g.ok()) << g.error->what;
  EXPECT_EQ(*g.value, (Rgb8Palette{{1, 2, 3}, {255, 255, 255}, {7, 8, 9}}));

  // Line feeds alone are accepted as well as CR LF, and so is an empty line after the last colour,
  // although a further row of numbers there would be refused.
  const std::string jasc = "JASC-PAL\n0100\n2\n10 20 30\n40 50 60\n\n";
  const FormatResult<Rgb8Palette> j = DecodeJasc(AsBytes(jasc));
  ASSERT_TRUE(j.ok()) << j.error->what;
  EXPECT_EQ(*j.value, (Rgb8Palette{{10, 20, 30}, {40, 50, 60}}));

  // A 772-byte table says how many of its colours are in use.
  std::string act(772, '\0');
  // Byte 3 is the red of the second colour. The count bytes 0 and 2 make 2, so just two colours
  // come back, and the transparent index after them has no effect.
  act[3] = 9;
  act[768] = 0;
  act[769] = 2;
  act[770] = act[771] = '\xff';
  const FormatResult<Rgb8Palette> a = DecodeAct(AsBytes(act));
  ASSERT_TRUE(a.ok()) << a.error->what;
  EXPECT_EQ(*a.value, (Rgb8Palette{{0, 0, 0}, {9, 0, 0}}));
}

// CR LF counts as one ending and a lone CR as another, an empty line between two endings is kept,
// and a last line without an ending still counts. A leading byte order mark is not part of the
// first line.
TEST(ExchangeCodecs, TextLinesEndInEveryWay) {
  const std::string text = "a\r\nb\rc\n\nd";
  const auto lines_of = [](const std::string& t) {
    // The lines are views that own no text, so the string passed in has to outlive them. A
    // temporary argument lasts until the end of the full expression, which covers the comparison.
    TextLineReader reader(AsBytes(t));
    std::vector<std::string_view> lines;
    for (std::string_view line; reader.Next(&line);) lines.push_back(line);
    return lines;
  };
  EXPECT_EQ(lines_of(text), (std::vector<std::string_view>{"a", "b", "c", "", "d"}));
  EXPECT_EQ(lines_of("\xEF\xBB\xBFx\n"), (std::vector<std::string_view>{"x"}));
  EXPECT_TRUE(lines_of("").empty());
  // A text of many empty lines is read where it stands, a line at a time.
  const std::string blank(1 << 20, '\n');
  // The first line feed ends the mark's line, which leaves 1048575 empty lines to pass before the
  // single colour.
  const std::string gpl = "GIMP Palette" + blank + "1 2 3\n";
  const FormatResult<Rgb8Palette> g = DecodeGpl(AsBytes(gpl));
  ASSERT_TRUE(g.ok());
  EXPECT_EQ(g.value->size(), 1u);
}

// The files that carry no mark are told apart by their ending, then by
// their size and bytes.
TEST(ExchangeCodecs, UnmarkedPalettesAreKnownByEndingThenBySize) {
  // 0x3f is 63, the highest 6-bit level, and 0x40 is the first value above it. This pair shows
  // where unmarked bytes stop being taken for 6-bit colours.
  std::string six_bit(768, '\x3f');
  std::string eight_bit(768, '\x40');
  struct Case {
    const char* name;
    std::string file;
    PaletteFormat format;
    int16_t first;
  };
  // The same bytes give different results by ending: 63 stays 63 in a .PAL but becomes level 16 in
  // an .ACT, as 63 * 63 / 255 is about 15.6. Without a known ending the values decide, and 64
  // rules out the 6-bit form. The last case has small values throughout, but its 772 bytes make it
  // an ACT, with a count of 1.
  const Case cases[] = {
      {"X.PAL", six_bit, PaletteFormat::Pal, 63},
      {"X.ACT", six_bit, PaletteFormat::Act, 16},  // 63 in 8 bits is level 16
      {"X", six_bit, PaletteFormat::Pal, 63},
      {"X.BIN", eight_bit, PaletteFormat::Act, 16},
      {"X.PAL", eight_bit, PaletteFormat::Pal, 64},  // the bytes as they are, as LOAD keeps them
      {"X", std::string(768, '\x01') + std::string("\0\1\0\0", 4), PaletteFormat::Act, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const FormatResult<ForeignPalette> p = DecodeAnyPalette(AsBytes(c.file), c.name);
    ASSERT_TRUE(p.ok()) << p.error->what;
    EXPECT_EQ(p.value->format, c.format);
    EXPECT_EQ(p.value->entries[0][0], c.first);
  }
  // The ending comes back in upper case. A dot in a folder's name does not count, and a backslash
  // separates folders just as a slash does.
  EXPECT_EQ(NameEnding("DIR.X/pic.png"), "PNG");
  EXPECT_EQ(NameEnding("DIR.X/pic"), "");
  EXPECT_EQ(NameEnding("A\\B.gpl"), "GPL");
}

// A damaged PNG: `file` with the byte at `at` changed.
std::string Flipped(std::string file, size_t at) {
  // XOR with a value other than 0 always changes the byte, whatever it was, so the damage cannot
  // happen to leave the file as it was.
  file[at] = static_cast<char>(file[at] ^ 0x5A);
  return file;
}

// Bytes run 0, 37, 74, 111 and so on, wrapping at 256. The third pixel is therefore 222, 3, 40,
// since 7 * 37 = 259 and 8 * 37 = 296. The rows follow each other without padding.
SamplePng RgbSample(uint32_t w, uint32_t h) {
  SamplePng s;
  s.width = w;
  s.height = h;
  for (uint32_t i = 0; i < w * h * 3; ++i) s.rows.push_back(static_cast<uint8_t>(i * 37));
  return s;
}

// One row a malformed file: what it is, its name and bytes, and the words
// of its refusal.
struct MalformedCase {
  // Shown in the trace when the case fails; it plays no part in decoding.
  const char* what;
  const char* name;
  std::string file;
  FormatFault fault;
  const char* message;
};

std::vector<MalformedCase> MalformedPalettes() {
  const std::string good_png = WriteSamplePng(RgbSample(4, 4));
  std::string gpl_257 = "GIMP Palette\n";
  for (int i = 0; i < 257; ++i) gpl_257 += "1 2 3\n";
  std::string act_count(772, '\0');
  act_count[768] = 1;
  act_count[769] = 44;  // 300
  // For the two damaged PNGs: the closing IEND chunk takes 12 bytes, so cutting 20 also takes the
  // last 8 of the chunk before it. Byte 20 is the first byte of the height, after 8 bytes of
  // signature, 4 of length, 4 of type and 4 of width, so the change shows up as a CRC error in
  // IHDR.
  return {
      {"GPL without its first line", "X.GPL", "Name: x\n1 2 3\n", FormatFault::NotPalette,
       "line 1 is not GIMP Palette"},
      {"GPL row of two numbers", "X.GPL", "GIMP Palette\n#\n1 2 3\n4 5\n", FormatFault::BadLine,
       "line 4: not 3 numbers 0..255"},
      {"GPL value above 255", "X.GPL", "GIMP Palette\n1 2 256\n", FormatFault::BadLine,
       "line 2: not 3 numbers 0..255"},
      {"GPL negative value", "X.GPL", "GIMP Palette\n1 -2 3\n", FormatFault::BadLine,
       "line 2: not 3 numbers 0..255"},
      {"GPL number run into a name", "X.GPL", "GIMP Palette\n1 2 3x\n", FormatFault::BadLine,
       "line 2: not 3 numbers 0..255"},
      {"GPL of 257 colours", "X.GPL", gpl_257, FormatFault::TooManyColours,
       "line 258: a 257th colour"},
      {"GPL without colours", "X.GPL", "GIMP Palette\nName: empty\n# nothing\n",
       FormatFault::NoColours, "no colours in it"},
      {"JASC of another version", "X.PAL", "JASC-PAL\n0200\n1\n1 2 3\n", FormatFault::BadLine,
       "line 2: version is not 0100"},
      {"JASC count 0", "X.PAL", "JASC-PAL\n0100\n0\n", FormatFault::BadLine,
       "line 3: no count 1..256"},
      {"JASC count 300", "X.PAL", "JASC-PAL\n0100\n300\n", FormatFault::TooManyColours,
       "line 3: 300 colours, over 256"},
      {"JASC row of four numbers", "X.PAL", "JASC-PAL\n0100\n2\n1 2 3\n1 2 3 4\n",
       FormatFault::BadLine, "line 5: not 3 numbers 0..255"},
      {"JASC of fewer rows than its count", "X.PAL", "JASC-PAL\r\n0100\r\n3\r\n1 2 3\r\n",
       FormatFault::BadLine, "ends after 1 of 3 colours"},
      {"JASC of more rows than its count", "X.PAL", "JASC-PAL\n0100\n1\n1 2 3\n4 5 6\n",
       FormatFault::BadLine, "line 5: more than 1 colours"},
      {"ACT of a wrong size", "X.ACT", std::string(769, '\0'), FormatFault::WrongLength,
       "size 769, not 768 or 772"},
      {"ACT counting 300 colours", "X.ACT", act_count, FormatFault::TooManyColours,
       "ACT count 300, not 1..256"},
      {".PAL neither JASC nor 768 bytes", "X.PAL", std::string(700, '\0'), FormatFault::WrongLength,
       "neither JASC nor 768 bytes"},
      {"no format at all", "X.TXT", "hello", FormatFault::NotPalette, "not a palette tovik reads"},
      {"PNG without its signature", "X.PNG", "GIF89a", FormatFault::NotPng, "not a PNG file"},
      {"PNG cut short", "X.PNG", good_png.substr(0, good_png.size() - 20),
       FormatFault::TruncatedPng, "PNG ends early (truncated)"},
      {"PNG with a CRC error", "X.PNG", Flipped(good_png, 20), FormatFault::DamagedPng,
       "bad PNG: IHDR: CRC error"},
  };
}

// A refused palette gives no value beside the error, so a caller cannot go on with part of one.
// The words are compared exactly, which means that a change to a message in a codec has to be made
// here too.
TEST(ExchangeCodecs, EachMalformedPaletteIsRefusedWithItsOwnWords) {
  for (const MalformedCase& c : MalformedPalettes()) {
    SCOPED_TRACE(c.what);
    const FormatResult<ForeignPalette> p = DecodeAnyPalette(AsBytes(c.file), c.name);
    ASSERT_TRUE(p.error.has_value());
    EXPECT_FALSE(p.value.has_value());
    EXPECT_EQ(p.error->fault, c.fault);
    EXPECT_EQ(p.error->what, c.message);
  }
}

// Every colour type and depth libpng reads comes out as 8-bit RGBA, rows
// from the top; an indexed one as its indices and palette.
TEST(ExchangeCodecs, EveryKindOfPngComesOutAsItsPixels) {
  struct Case {
    const char* what;
    SamplePng sample;
    std::vector<Rgba8> want;  // the first three pixels
  };
  // The other grey samples start as copies of this one and change only what differs, so an edit
  // here reaches them all.
  SamplePng grey8;
  grey8.width = 3;
  grey8.colour_type = PNG_COLOR_TYPE_GRAY;
  grey8.rows = {0, 128, 255};
  SamplePng grey1 = grey8;
  grey1.bit_depth = 1;
  // One bit a pixel from the high end: 1, 0, 1, and the remaining five bits are padding. A set bit
  // must come out as 255, not as 1.
  grey1.rows = {0b10100000};
  SamplePng grey16 = grey8;
  grey16.bit_depth = 16;
  grey16.rows = {0x00, 0x00, 0x80, 0x80, 0xFF, 0xFF};  // 0x8080 scales to 128
  SamplePng grey_trns = grey8;
  // Only the pixel equal to the transparent level gets alpha 0, and it keeps its grey of 128.
  grey_trns.grey_transparent = true;
  grey_trns.transparent_grey = 128;
  SamplePng grey_alpha = grey8;
  grey_alpha.colour_type = PNG_COLOR_TYPE_GRAY_ALPHA;
  grey_alpha.rows = {10, 0, 20, 127, 30, 255};
  // Each value takes two bytes, high byte first: 0x1234 is 4660, and 4660 / 257 is about 18, the
  // blue expected for the first pixel.
  SamplePng rgb16;
  rgb16.width = 3;
  rgb16.bit_depth = 16;
  rgb16.rows = {0xFF, 0xFF, 0, 0, 0x12, 0x34, 0, 0, 0, 0, 0, 0, 1, 0, 2, 0, 3, 0};
  SamplePng rgba;
  rgba.width = 3;
  rgba.colour_type = PNG_COLOR_TYPE_RGB_ALPHA;
  rgba.rows = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  // Interlacing stores the pixels in several passes, so they are out of order in the file. The
  // expected values are those of the plain sample, which shows that the passes were put back in
  // place.
  SamplePng interlaced = RgbSample(3, 9);
  interlaced.interlaced = true;
  const Case cases[] = {
      {"grey, 8 bits", grey8, {{0, 0, 0, 255}, {128, 128, 128, 255}, {255, 255, 255, 255}}},
      {"grey, 1 bit", grey1, {{255, 255, 255, 255}, {0, 0, 0, 255}, {255, 255, 255, 255}}},
      {"grey, 16 bits", grey16, {{0, 0, 0, 255}, {128, 128, 128, 255}, {255, 255, 255, 255}}},
      {"grey with a transparent level",
       grey_trns,
       {{0, 0, 0, 255}, {128, 128, 128, 0}, {255, 255, 255, 255}}},
      {"grey and alpha", grey_alpha, {{10, 10, 10, 0}, {20, 20, 20, 127}, {30, 30, 30, 255}}},
      {"RGB, 16 bits", rgb16, {{255, 0, 18, 255}, {0, 0, 0, 255}, {1, 2, 3, 255}}},
      {"RGBA", rgba, {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}}},
      {"RGB interlaced", interlaced, {{0, 37, 74, 255}, {111, 148, 185, 255}, {222, 3, 40, 255}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string file = WriteSamplePng(c.sample);
    ASSERT_FALSE(file.empty());
    // The second argument is a limit on the number of pixels; the largest sample here has 3 * 9 =
    // 27.
    const FormatResult<PngPicture> p = DecodePng(AsBytes(file), 1000);
    ASSERT_TRUE(p.ok()) << p.error->what;
    EXPECT_FALSE(p.value->indexed);
    EXPECT_EQ(p.value->width, c.sample.width);
    ASSERT_EQ(p.value->pixels.size(), c.sample.width * c.sample.height);
    for (size_t i = 0; i < c.want.size(); ++i) {
      const Rgba8 got = p.value->pixels[i];
      EXPECT_EQ(got, c.want[i]) << "pixel " << i << ": " << int(got.r) << " " << int(got.g) << " "
                                << int(got.b) << " " << int(got.a);
    }
  }
}

// At 4 bits a byte holds two pixels, the high half first. Five pixels take three bytes a row, so
// the last half byte of each row is padding: 0x01 0x21 0x00 reads as 0, 1, 2, 1, 0.
TEST(ExchangeCodecs, IndexedPngsKeepIndicesPaletteAndTransparency) {
  SamplePng s;
  s.width = 5;
  s.height = 2;
  s.colour_type = PNG_COLOR_TYPE_PALETTE;
  s.bit_depth = 4;
  s.palette = {{0, 0, 0}, {10, 20, 30}, {255, 255, 255}};
  // Two alpha values for three colours: PNG lets the list be shorter than the palette, and the
  // colours it does not reach are opaque.
  s.palette_alpha = {0, 255};
  s.rows = {0x01, 0x21, 0x00, 0x12, 0x10, 0x20};
  const FormatResult<PngPicture> p = DecodePng(AsBytes(WriteSamplePng(s)), 100);
  ASSERT_TRUE(p.ok()) << p.error->what;
  ASSERT_TRUE(p.value->indexed);
  EXPECT_EQ(p.value->indices, (std::vector<uint8_t>{0, 1, 2, 1, 0, 1, 2, 1, 0, 2}));
  EXPECT_EQ(p.value->palette,
            (std::vector<Rgba8>{{0, 0, 0, 0}, {10, 20, 30, 255}, {255, 255, 255, 255}}));
  EXPECT_EQ(p.value->Colour(1), (Rgba8{10, 20, 30, 255}));

  // Written by the codec and read back: the same indices and palette.
  std::vector<uint8_t> indices(256 * 32);
  for (size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<uint8_t>(i * 7 % 256);
  Rgb8Palette colours(256);
  for (int i = 0; i < 256; ++i)
    colours[i] = {static_cast<uint8_t>(i), 3, static_cast<uint8_t>(255 - i)};
  const FormatResult<std::string> written = EncodeIndexedPng(256, 32, indices, colours);
  ASSERT_TRUE(written.ok());
  // The limit equals the number of pixels, which shows that a picture of exactly that size is
  // still accepted.
  const FormatResult<PngPicture> back = DecodePng(AsBytes(*written.value), 256 * 32);
  ASSERT_TRUE(back.ok()) << back.error->what;
  EXPECT_EQ(back.value->indices, indices);
  ASSERT_EQ(back.value->palette.size(), 256u);
  EXPECT_EQ(back.value->palette[200], (Rgba8{200, 3, 55, 255}));
  // The header alone gives the width and whether the picture is indexed, without a pixel limit to
  // pass.
  EXPECT_EQ(DecodePngHeader(AsBytes(*written.value)).value->width, 256u);
  EXPECT_TRUE(DecodePngHeader(AsBytes(*written.value)).value->indexed);
}

// Puts a PNG together from its chunks, for headers and contents that a proper encoder would not
// produce. `raw` is the data before compression and so has to include the filter byte at the start
// of each row. The PLTE chunk is left out when `plte` is empty, which is how the case without a
// palette is made.
std::string HandMadePng(const std::string& ihdr, const std::string& plte, const std::string& raw) {
  std::string file = test::PngSignature() + PngChunk("IHDR", ihdr);
  if (!plte.empty()) file += PngChunk("PLTE", plte);
  return file + PngChunk("IDAT", test::Deflated(raw)) + PngChunk("IEND", "");
}

TEST(ExchangeCodecs, EachMalformedPngIsRefusedWithItsOwnWords) {
  const std::string good = WriteSamplePng(RgbSample(8, 8));
  // The IDAT's type comes after its 4-byte length; its CRC after its data.
  const size_t idat = good.find("IDAT");
  // Only the low two of the four length bytes are read, which is enough: 8 rows of 24 bytes and a
  // filter byte each come to 200 bytes before compression. The casts keep a char above 127 from
  // turning negative.
  const size_t idat_length =
      (size_t{static_cast<uint8_t>(good[idat - 2])} << 8) | static_cast<uint8_t>(good[idat - 1]);
  // `idat` is where the type starts, so 4 steps over the type and the length steps over the data.
  const size_t idat_crc = idat + 4 + idat_length;
  std::string zero_width = test::IhdrData(0, 1, 8, PNG_COLOR_TYPE_RGB);
  std::string bad_depth = test::IhdrData(1, 1, 3, PNG_COLOR_TYPE_RGB);
  // Two pixels in one row, so the raw data is a filter byte and two indices. With a palette of 6
  // bytes, or two colours, index 1 is valid and index 5 is not, and the refusal names it as pixel
  // 1,0.
  const std::string indexed = test::IhdrData(2, 1, 8, PNG_COLOR_TYPE_PALETTE);
  struct Case {
    const char* what;
    std::string file;
    FormatFault fault;
    const char* message;
  };
  // The byte changed at `idat` + 6 is the first one after the two-byte zlib header, so the data
  // fails to inflate before its CRC is reached. The change at `idat_crc` leaves the data whole and
  // spoils just the checksum.
  const Case cases[] = {
      {"empty", "", FormatFault::NotPng, "not a PNG file"},
      {"signature only", test::PngSignature(), FormatFault::TruncatedPng,
       "PNG ends early (truncated)"},
      {"cut inside the pixels", good.substr(0, idat + 20), FormatFault::TruncatedPng,
       "PNG ends early (truncated)"},
      {"CRC error in the pixels", Flipped(good, idat_crc), FormatFault::DamagedPng,
       "bad PNG: IDAT: CRC error"},
      {"pixel data that does not inflate", Flipped(good, idat + 6), FormatFault::DamagedPng,
       "bad PNG: IDAT: invalid distance too far back"},
      {"zero width", HandMadePng(zero_width, "", std::string(1, '\0')), FormatFault::DamagedPng,
       "bad PNG: Invalid IHDR data"},
      {"bit depth 3", HandMadePng(bad_depth, "", std::string(4, '\0')), FormatFault::DamagedPng,
       "bad PNG: Invalid IHDR data"},
      {"indexed without a palette", HandMadePng(indexed, "", std::string(3, '\0')),
       FormatFault::DamagedPng, "bad PNG: IDAT: Missing PLTE before IDAT"},
      {"a pixel past its palette",
       HandMadePng(indexed, std::string(6, '\x10'), std::string("\0\1\5", 3)),
       FormatFault::BadPixelIndex, "pixel 1,0 past the palette"},
      {"pixels missing", HandMadePng(test::IhdrData(4, 4, 8, PNG_COLOR_TYPE_GRAY), "", "\0\1\2"),
       FormatFault::DamagedPng, "bad PNG: Not enough image data"},
      {"too many pixels", WriteSamplePng(RgbSample(40, 30)), FormatFault::PictureSize,
       "40 x 30 is too large"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The limit of 1000 is what refuses the last case, with 40 * 30 = 1200 pixels.
    const FormatResult<PngPicture> p = DecodePng(AsBytes(c.file), 1000);
    ASSERT_TRUE(p.error.has_value());
    EXPECT_FALSE(p.value.has_value());
    EXPECT_EQ(p.error->fault, c.fault);
    EXPECT_EQ(p.error->what, c.message);
  }
}

// A picture of at most 256 colours after rounding keeps exactly those, in
// the order they first appear; transparent pixels have no say.
TEST(ExchangeCodecs, PictureColoursAreKeptExactlyUpTo256) {
  std::vector<Rgba8> pixels;
  for (int i = 0; i < 1000; ++i) {
    // 7 and 300 have no common factor, so 1000 steps reach all 300 values. Those from 256 up start
    // red again at 0 with blue 200, which adds new colours. After rounding there are 64 levels of
    // red without blue and 12 with it, 76 colours in all, well within a palette.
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

  // With transparent pixels left out, nothing remains to take a colour from, and that is an error,
  // not an empty palette.
  EXPECT_EQ(PaletteOfPicture(std::vector<Rgba8>{{1, 2, 3, 0}}).error->what, "no opaque pixel");
}

// More colours than a palette holds are chosen by libimagequant: 256 of
// them, each a 6-bit colour, the same for the same picture.
TEST(ExchangeCodecs, ManyColoursAreReducedTo256) {
  // Red and green take 64 values each, so thousands of different colours remain after rounding to
  // 6 bits, and the picture cannot be kept exactly.
  std::vector<Rgba8> pixels;
  for (int r = 0; r < 64; ++r) {
    for (int g = 0; g < 64; ++g) {
      pixels.push_back({static_cast<uint8_t>(r * 4), static_cast<uint8_t>(g * 4),
                        static_cast<uint8_t>((r + g) * 2), 255});
    }
  }
  const FormatResult<PaletteEntries> p = PaletteOfPicture(pixels);
  ASSERT_TRUE(p.ok()) << p.error->what;
  EXPECT_EQ(p.value->size(), 256u);
  for (const auto& e : *p.value) {
    for (const int16_t c : e) EXPECT_TRUE(c >= 0 && c <= 63);
  }
  // A second run on the same pixels must choose the same colours in the same order, so the choice
  // may not depend on chance or on state left by the first run.
  EXPECT_EQ(*PaletteOfPicture(pixels).value, *p.value);
}

// The palette of a picture depends only on the colours the display shows:
// 8-bit colours that round to one 6-bit colour count as that one, whatever
// their share, and the pixels' order does not matter.
TEST(ExchangeCodecs, ChosenColoursDependOnlyOnWhatTheDisplayShows) {
  std::mt19937 g(11);
  std::vector<Rgba8> pixels;
  // The values in a braced list are evaluated from left to right, so red, green and blue draw from
  // the generator in a fixed order and the picture is the same everywhere. Blue stays below 64,
  // which makes the colours uneven.
  for (int i = 0; i < 20000; ++i) {
    pixels.push_back({static_cast<uint8_t>(g()), static_cast<uint8_t>(g()),
                      static_cast<uint8_t>(g() % 64), 255});
  }
  std::vector<Rgba8> shown = pixels;
  // Rounds each colour to its nearest 6-bit level and widens it again. The picture then has fewer
  // distinct 8-bit colours than before but looks the same on the display.
  for (Rgba8& p : shown) {
    p = {colour::Expand6To8(colour::Nearest6(p.r)), colour::Expand6To8(colour::Nearest6(p.g)),
         colour::Expand6To8(colour::Nearest6(p.b)), 255};
  }
  // Shuffled so that a result that depended on which pixel comes first would differ between the
  // two pictures.
  std::shuffle(shown.begin(), shown.end(), g);
  const FormatResult<PaletteEntries> p = PaletteOfPicture(pixels);
  ASSERT_TRUE(p.ok()) << p.error->what;
  EXPECT_EQ(p.value->size(), 256u);
  // The whole lists are compared, so the order of the chosen colours has to match as well as the
  // colours themselves.
  EXPECT_EQ(*PaletteOfPicture(shown).value, *p.value);
}

}  // namespace
}  // namespace tovik
