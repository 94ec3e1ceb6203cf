// The codecs of the other programs' palette formats: every format round
// trips, and each malformed file is refused with its own words. The PNG
// pictures and the palette of a picture have theirs in png_image_test.cpp.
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

using test::Flipped;
using test::RgbSample;
using test::SamplePng;
using test::WriteSamplePng;

Palette RandomPalette(uint32_t seed) {
  std::mt19937 g(seed);
  Palette pal{};
  for (auto& e : pal) {
    for (auto& c : e) c = static_cast<int16_t>(g() % 64);
  }
  return pal;
}

PaletteEntries EntriesOf(const Palette& pal) { return PaletteEntries(pal.begin(), pal.end()); }

// Every 6-bit palette comes back from each format as it went in.
TEST(ExchangeCodecs, SixBitPalettesRoundTripThroughEveryFormat) {
  for (const uint32_t seed : {1u, 2u, 3u}) {
    Palette pal = RandomPalette(seed);
    // Every level somewhere, both ends included.
    for (int i = 0; i < 64; ++i)
      pal[i] = {static_cast<int16_t>(i), static_cast<int16_t>(63 - i), 0};
    const Rgb8Palette colours = DisplayColours(pal);
    struct Case {
      const char* name;
      std::string file;
      PaletteFormat format;
    };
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
      const FormatResult<ForeignPalette> back = DecodeAnyPalette(AsBytes(c.file), c.name);
      ASSERT_TRUE(back.ok()) << back.error->what;
      EXPECT_EQ(back.value->format, c.format);
      EXPECT_EQ(back.value->entries, EntriesOf(pal));
    }
  }
}

TEST(ExchangeCodecs, TheTextFormatsLookAsTheirProgramsWriteThem) {
  Rgb8Palette colours(256);
  colours[1] = {255, 128, 7};
  const std::string gpl = EncodeGpl(colours, "GAME");
  EXPECT_TRUE(gpl.starts_with("GIMP Palette\nName: GAME\nColumns: 16\n#\n  0   0   0\tPAL(0)\n"))
      << gpl.substr(0, 80);
  EXPECT_NE(gpl.find("255 128   7\tPAL(1)\n"), std::string::npos);
  const std::string jasc = EncodeJasc(colours);
  EXPECT_TRUE(jasc.starts_with("JASC-PAL\r\n0100\r\n256\r\n0 0 0\r\n255 128 7\r\n0 0 0\r\n"))
      << jasc.substr(0, 40);
  EXPECT_EQ(EncodeAct(colours).size(), kActSize);
  EXPECT_EQ(EncodeAct(colours).substr(0, 6), std::string("\0\0\0\xff\x80\x07", 6));
}

// The forms other programs write: comments, blank lines, CR LF, a byte
// order mark, tabs, names with blanks, and fewer colours than 256.
TEST(ExchangeCodecs, TextPalettesAcceptWhatTheirProgramsWrite) {
  const std::string gpl =
      "\xEF\xBB\xBFGIMP Palette\r\nName: My palette\r\nColumns: 4\r\n# made by hand\r\n\r\n"
      "  1   2   3\tBlack-ish\r\n255\t255 255 White with a long name\r\n\t7 8 9\r\n";
  const FormatResult<Rgb8Palette> g = DecodeGpl(AsBytes(gpl));
  ASSERT_TRUE(g.ok()) << g.error->what;
  EXPECT_EQ(*g.value, (Rgb8Palette{{1, 2, 3}, {255, 255, 255}, {7, 8, 9}}));

  const std::string jasc = "JASC-PAL\n0100\n2\n10 20 30\n40 50 60\n\n";
  const FormatResult<Rgb8Palette> j = DecodeJasc(AsBytes(jasc));
  ASSERT_TRUE(j.ok()) << j.error->what;
  EXPECT_EQ(*j.value, (Rgb8Palette{{10, 20, 30}, {40, 50, 60}}));

  // A 772-byte table says how many of its colours are in use.
  std::string act(772, '\0');
  act[3] = 9;
  act[768] = 0;
  act[769] = 2;
  act[770] = act[771] = '\xff';
  const FormatResult<Rgb8Palette> a = DecodeAct(AsBytes(act));
  ASSERT_TRUE(a.ok()) << a.error->what;
  EXPECT_EQ(*a.value, (Rgb8Palette{{0, 0, 0}, {9, 0, 0}}));
}

TEST(ExchangeCodecs, TextLinesEndInEveryWay) {
  const std::string text = "a\r\nb\rc\n\nd";
  const auto lines_of = [](const std::string& t) {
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
  const std::string gpl = "GIMP Palette" + blank + "1 2 3\n";
  const FormatResult<Rgb8Palette> g = DecodeGpl(AsBytes(gpl));
  ASSERT_TRUE(g.ok());
  EXPECT_EQ(g.value->size(), 1u);
}

// The files that carry no mark are told apart by their ending, then by
// their size and bytes.
TEST(ExchangeCodecs, UnmarkedPalettesAreKnownByEndingThenBySize) {
  std::string six_bit(768, '\x3f');
  std::string eight_bit(768, '\x40');
  struct Case {
    const char* name;
    std::string file;
    PaletteFormat format;
    int16_t first;
  };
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
  EXPECT_EQ(NameEnding("DIR.X/pic.png"), "PNG");
  EXPECT_EQ(NameEnding("DIR.X/pic"), "");
  EXPECT_EQ(NameEnding("A\\B.gpl"), "GPL");
}

// One row a malformed file: what it is, its name and bytes, and the words
// of its refusal.
struct MalformedCase {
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

}  // namespace
}  // namespace tovik
