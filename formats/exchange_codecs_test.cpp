// The codecs of the other programs' palette formats: every format round
// trips, and each malformed file is refused with its own words. The PNG
// pictures and the palette of a picture have theirs in png_image_test.cpp.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "formats/act.h"
#include "formats/ase.h"
#include "formats/gpl.h"
#include "formats/hex.h"
#include "formats/jasc.h"
#include "formats/paint_txt.h"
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

// The standard fixes what mt19937 yields for a seed, so a failing seed gives the same palette on
// every platform. The remainder by 64 keeps each channel in 0..63, the range in which the round
// trip can be exact.
Palette RandomPalette(uint32_t seed) {
  std::mt19937 g(seed);
  Palette pal{};
  for (auto& e : pal) {
    for (auto& c : e) c = static_cast<int16_t>(g() % 64);
  }
  return pal;
}

// Decoded palettes may hold fewer than 256 colours and so come as a vector; the fixed array is
// copied into that shape to be compared whole.
PaletteEntries EntriesOf(const Palette& pal) { return PaletteEntries(pal.begin(), pal.end()); }

// Every 6-bit palette comes back from each format as it went in.
TEST(ExchangeCodecs, SixBitPalettesRoundTripThroughEveryFormat) {
  // Each seed changes only the entries from 64 on, since the first 64 are overwritten below with
  // the same ramp: red rises 0..63 while green falls 63..0.
  for (const uint32_t seed : {1u, 2u, 3u}) {
    Palette pal = RandomPalette(seed);
    // Every level somewhere, both ends included.
    for (int i = 0; i < 64; ++i)
      pal[i] = {static_cast<int16_t>(i), static_cast<int16_t>(63 - i), 0};
    // The formats checked here hold more than 6 bits a channel, so the palette is widened first.
    // The test passes only if the rounding on the way back undoes this widening for each level.
    const Rgb8Palette colours = DisplayColours(pal);
    struct Case {
      const char* name;
      std::string file;
      PaletteFormat format;
    };
    // A picture of 16 x 16 has 256 cells, so each index 0..255 occurs once and every palette entry
    // is used by a cell.
    std::vector<uint8_t> swatch_indices(256);
    for (int i = 0; i < 256; ++i) swatch_indices[i] = static_cast<uint8_t>(i);
    const Case cases[] = {
        {"P.GPL", EncodeGpl(colours, "P"), PaletteFormat::Gpl},
        {"P.PAL", EncodeJasc(colours), PaletteFormat::Jasc},
        {"P.ACT", EncodeAct(colours), PaletteFormat::Act},
        {"P.PNG", *EncodeIndexedPng(16, 16, swatch_indices, colours).value,
         PaletteFormat::PngPalette},
        {"P.HEX", EncodeHex(colours), PaletteFormat::Hex},
        {"P.TXT", EncodePaintTxt(colours), PaletteFormat::PaintTxt},
        {"P.ASE", EncodeAse(colours), PaletteFormat::Ase},
    };
    for (const Case& c : cases) {
      // All formats share the checks below, so a failure would not say which file it came from
      // without this label.
      SCOPED_TRACE(c.name);
      // Goes through the detecting entry point and not through each codec's own decoder, so the
      // choice of format is tested along with the colours.
      const FormatResult<ForeignPalette> back = DecodeAnyPalette(AsBytes(c.file), c.name);
      ASSERT_TRUE(back.ok()) << back.error->what;
      EXPECT_EQ(back.value->format, c.format);
      EXPECT_EQ(back.value->entries, EntriesOf(pal));
    }
  }
}

TEST(ExchangeCodecs, TheTextFormatsLookAsTheirProgramsWriteThem) {
  Rgb8Palette colours(256);
  // Channels of three digits and of one digit show the padding: GPL sets 7 in three columns, as
  // "255 128   7", while JASC writes it bare.
  colours[1] = {255, 128, 7};
  const std::string gpl = EncodeGpl(colours, "GAME");
  EXPECT_TRUE(gpl.starts_with("GIMP Palette\nName: GAME\nColumns: 16\n#\n  0   0   0\tPAL(0)\n"))
      << gpl.substr(0, 80);
  EXPECT_NE(gpl.find("255 128   7\tPAL(1)\n"), std::string::npos);
  const std::string jasc = EncodeJasc(colours);
  EXPECT_TRUE(jasc.starts_with("JASC-PAL\r\n0100\r\n256\r\n0 0 0\r\n255 128 7\r\n0 0 0\r\n"))
      << jasc.substr(0, 40);
  EXPECT_EQ(EncodeAct(colours).size(), kActSize);
  // The expected bytes begin with zeros, so the length 6 is given; without it the string would end
  // at the first zero and be empty.
  EXPECT_EQ(EncodeAct(colours).substr(0, 6), std::string("\0\0\0\xff\x80\x07", 6));
}

// The forms other programs write: comments, blank lines, CR LF, a byte
// order mark, tabs, names with blanks, and fewer colours than 256.
TEST(ExchangeCodecs, TextPalettesAcceptWhatTheirProgramsWrite) {
  // Numbers are parted by blanks or by a tab, and a row may begin with either. The result has
  // exactly the three rows given: "Columns: 4" is no colour count, and nothing is padded to 256.
  const std::string gpl =
      "\xEF\xBB\xBFGIMP Palette\r\nName: My palette\r\nColumns: 4\r\n# made by hand\r\n\r\n"
      "  1   2   3\tBlack-ish\r\n255\t255 255 White with a long name\r\n\t7 8 9\r\n";
  const FormatResult<Rgb8Palette> g = DecodeGpl(AsBytes(gpl));
  ASSERT_TRUE(g.ok()) << g.error->what;
  EXPECT_EQ(*g.value, (Rgb8Palette{{1, 2, 3}, {255, 255, 255}, {7, 8, 9}}));

  // The count line says 2 and two rows follow, so the blank line at the end must not be taken for
  // a row too many. A further row of numbers would be refused, as the malformed cases show.
  const std::string jasc = "JASC-PAL\n0100\n2\n10 20 30\n40 50 60\n\n";
  const FormatResult<Rgb8Palette> j = DecodeJasc(AsBytes(jasc));
  ASSERT_TRUE(j.ok()) << j.error->what;
  EXPECT_EQ(*j.value, (Rgb8Palette{{10, 20, 30}, {40, 50, 60}}));

  // A 772-byte table says how many of its colours are in use.
  std::string act(772, '\0');
  // Byte 3 is the red of the second colour, as each colour takes three bytes from the start.
  act[3] = 9;
  // The count follows the 768 colour bytes, high byte first: 0 * 256 + 2 = 2. The 254 colours
  // after the second are dropped, so the result has two entries.
  act[768] = 0;
  act[769] = 2;
  act[770] = act[771] = '\xff';
  const FormatResult<Rgb8Palette> a = DecodeAct(AsBytes(act));
  ASSERT_TRUE(a.ok()) << a.error->what;
  EXPECT_EQ(*a.value, (Rgb8Palette{{0, 0, 0}, {9, 0, 0}}));
}

TEST(ExchangeCodecs, TextLinesEndInEveryWay) {
  // One ending of each kind: CR LF counts once, a lone CR and a lone LF once each, two LF in a row
  // leave an empty line between them, and the last line has no ending at all.
  const std::string text = "a\r\nb\rc\n\nd";
  const auto lines_of = [](const std::string& t) {
    // The reader is gone when the lambda returns, so the collected views have to point into the
    // text itself. The caller's string must therefore live until the comparison is done.
    TextLineReader reader(AsBytes(t));
    std::vector<std::string_view> lines;
    for (std::string_view line; reader.Next(&line);) lines.push_back(line);
    return lines;
  };
  EXPECT_EQ(lines_of(text), (std::vector<std::string_view>{"a", "b", "c", "", "d"}));
  // The byte order mark is not part of the first line, and the line feed at the end does not open
  // an empty second line.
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
  // Two files of one size on either side of the limit: 0x3f is 63, the highest 6-bit level, and
  // 0x40 is 64, the first value that cannot be one.
  std::string six_bit(768, '\x3f');
  std::string eight_bit(768, '\x40');
  struct Case {
    const char* name;
    std::string file;
    PaletteFormat format;
    int16_t first;
  };
  // The same bytes give different entries by name. As .PAL, 63 is already a level and stays 63; as
  // .ACT it is rounded as 63 * 63 / 255 = 15.6, so 16. With an ending that says nothing, bytes of
  // 64 rule out a 6-bit palette and the size makes it an ACT. The last row is 772 bytes long with
  // a count of 0 * 256 + 1, and its 1 rounds to level 0.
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
  // The ending comes back in upper case and without its dot. A dot in a folder's name is no
  // ending, so "DIR.X/pic" gives an empty string.
  EXPECT_EQ(NameEnding("DIR.X/pic.png"), "PNG");
  EXPECT_EQ(NameEnding("DIR.X/pic"), "");
  EXPECT_EQ(NameEnding("A\\B.gpl"), "GPL");
}

// One row a malformed file: what it is, its name and bytes, and the words
// of its refusal.
struct MalformedCase {
  const char* what;
  // Handed to the decoder beside the bytes, because the ending takes part in telling the format
  // and so in whose words the refusal comes.
  const char* name;
  std::string file;
  FormatFault fault;
  // Compared as a whole, so a changed wording in a codec has to be changed in its row here too.
  const char* message;
};

// Copies the bytes, since reading a float through a pointer to uint32_t is undefined behaviour. As
// an example, 1.0f gives 0x3F800000.
uint32_t BitsOf(float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  return bits;
}

// An ASE file of the given blocks, its count `count` (the blocks' own
// number when negative).
std::string AseFile(const std::vector<std::string>& blocks, int count = -1) {
  // A count that differs from the number of blocks makes a false header: one block with a count of
  // 2 is the file that ends before block 2 of 2.
  const uint32_t n =
      count < 0 ? static_cast<uint32_t>(blocks.size()) : static_cast<uint32_t>(count);
  // The literal holds zeros, so its length is given. Mark and version take 8 bytes and the count 4
  // more, which puts the first block at byte 12.
  std::string file("ASEF\0\1\0\0", 8);
  // High byte first: a count of 257 is written as 00 00 01 01.
  for (int i = 3; i >= 0; --i) file += static_cast<char>(n >> (8 * i) & 0xff);
  for (const std::string& b : blocks) file += b;
  return file;
}

// Writes the lowest bytes of v, the highest of them first: Big(300, 2) gives 01 2C. Bits above the
// asked width are dropped without notice, so the caller picks a width that holds the value.
std::string Big(uint32_t v, int bytes) {
  std::string out;
  for (int i = bytes - 1; i >= 0; --i) out += static_cast<char>(v >> (8 * i) & 0xff);
  return out;
}

// A block of `type` around `body`.
std::string AseBlock(uint16_t type, const std::string& body) {
  // The length counts the body alone, without the 6 bytes of type and length before it. A body of
  // 24 bytes makes a block of 30.
  return Big(type, 2) + Big(static_cast<uint32_t>(body.size()), 4) + body;
}

// A name as ASE keeps it: its length in UTF-16 units with the closing 0.
std::string AseName(const std::string& ascii) {
  // "PAL(1)" has 6 characters and the closing 0, so it counts 7 units and takes 2 + 14 = 16 bytes.
  // Each character is widened to two bytes, which is right for ASCII only.
  std::string out = Big(static_cast<uint32_t>(ascii.size() + 1), 2);
  for (const char c : ascii) out += Big(static_cast<uint8_t>(c), 2);
  return out + Big(0, 2);
}

// A colour entry of `model` with its channels, of colour type `type`.
std::string AseColour(const std::string& model, const std::vector<float>& channels,
                      uint16_t type = 2, const std::string& name = "c") {
  // The model must be given with its four characters, blanks included, as in "RGB ", because
  // nothing is padded here. The channel count is not checked against the model either. An RGB
  // entry named "c" has a body of 6 + 4 + 12 + 2 = 24 bytes.
  std::string body = AseName(name) + model;
  for (const float v : channels) body += Big(BitsOf(v), 4);
  return AseBlock(0x0001, body + Big(type, 2));
}

std::vector<MalformedCase> MalformedPalettes() {
  // The PNG rows damage a picture that is sound otherwise, so the one fault made in it is the one
  // that gets reported.
  const std::string good_png = WriteSamplePng(RgbSample(4, 4));
  std::string gpl_257 = "GIMP Palette\n";
  for (int i = 0; i < 257; ++i) gpl_257 += "1 2 3\n";
  std::string act_count(772, '\0');
  // The count is stored high byte first: 1 * 256 + 44 = 300.
  act_count[768] = 1;
  act_count[769] = 44;  // 300
  std::string hex_257, txt_257 = "; many\n";
  std::vector<std::string> ase_257;
  for (int i = 0; i < 257; ++i) {
    hex_257 += "010203\n";
    txt_257 += "FF010203\n";
    ase_257.push_back(AseColour("RGB ", {0, 0, 0}));
  }
  const std::string rgb = AseColour("RGB ", {1, 0, 0});
  // Where the sizes in the ASE rows come from: a name of 40 units claims 80 bytes in a block that
  // holds 10. The entry without its type ends after the 12 bytes of three floats. The CMYK entry
  // has 14 bytes left where four floats and the type need 18. The PNG cut by 20 bytes loses the 12
  // of IEND and 8 of the chunk before it; byte 20 lies in the height inside IHDR, which the CRC of
  // that chunk covers.
  return {
      {"HEX of five digits", "X.HEX", "ff8007\n12345\n", FormatFault::BadLine,
       "line 2: not RRGGBB"},
      {"HEX with a name after the colour", "X.HEX", "ff8007 orange\n", FormatFault::BadLine,
       "line 1: not RRGGBB"},
      {"HEX of eight digits", "X.HEX", "\nFFFF8007\n", FormatFault::BadLine, "line 2: not RRGGBB"},
      {"HEX of a letter past F", "X.HEX", "00ff0g\n", FormatFault::BadLine, "line 1: not RRGGBB"},
      {"HEX with a comment", "X.HEX", "ff8007\n; orange\n", FormatFault::BadLine,
       "line 2: not RRGGBB"},
      {"HEX of 257 colours", "X.HEX", hex_257, FormatFault::TooManyColours,
       "line 257: a 257th colour"},
      {"HEX without colours", "X.HEX", "\r\n \r\n", FormatFault::NoColours, "no colours in it"},
      {"TXT of six digits", "X.TXT", "; list\nFF112233\nFF1122\n", FormatFault::BadLine,
       "line 3: not AARRGGBB"},
      {"TXT with a name after a colour", "X.TXT", "FF112233\nFF112233 grey\n", FormatFault::BadLine,
       "line 2: not AARRGGBB"},
      {"TXT of 257 colours", "X.TXT", txt_257, FormatFault::TooManyColours,
       "line 258: a 257th colour"},
      // A text whose first line is no colour is no palette: notes, a script.
      {"TXT that starts as no palette", "X.TXT", "; list\n112233\nFF112233\n",
       FormatFault::NotPalette, "not a palette tovik reads"},
      {"TXT of comments only", "X.TXT", "; nothing\n;\n", FormatFault::NotPalette,
       "not a palette tovik reads"},
      {"ASE without its mark", "X.ASE", "ASEX" + AseFile({rgb}).substr(4), FormatFault::NotPalette,
       "not an ASE file (no ASEF)"},
      {"ASE header cut short", "X.ASE", AseFile({rgb}).substr(0, 9), FormatFault::BadBlock,
       "ASE header cut short"},
      {"ASE of version 2", "X.ASE", "ASEF" + Big(2, 2) + AseFile({rgb}).substr(6),
       FormatFault::BadBlock, "ASE version 2.0, not 1.0"},
      {"ASE of fewer blocks than its count", "X.ASE", AseFile({rgb}, 2), FormatFault::BadBlock,
       "ASE ends before block 2 of 2"},
      {"ASE block longer than the file", "X.ASE", AseFile({rgb.substr(0, rgb.size() - 1)}),
       FormatFault::BadBlock, "ASE block 1: longer than the rest of the file"},
      {"ASE name longer than its block", "X.ASE",
       AseFile({AseBlock(1, Big(40, 2) + std::string(10, '\0'))}), FormatFault::BadBlock,
       "ASE block 1: colour entry cut short"},
      {"ASE entry without its colour type", "X.ASE",
       AseFile({AseBlock(1, AseName("c") + "RGB " + std::string(12, '\0'))}), FormatFault::BadBlock,
       "ASE block 1: colour entry cut short"},
      {"ASE entry of too few channels", "X.ASE",
       AseFile({AseBlock(1, AseName("c") + "CMYK" + std::string(14, '\0'))}), FormatFault::BadBlock,
       "ASE block 1: colour entry cut short"},
      {"ASE colour model HSB", "X.ASE", AseFile({rgb, AseColour("HSB ", {0, 0, 0})}),
       FormatFault::BadBlock, "ASE block 2: colour model \"HSB \", not RGB, Gray, CMYK or LAB"},
      {"ASE of 257 colours", "X.ASE", AseFile(ase_257), FormatFault::TooManyColours,
       "ASE block 257: a 257th colour"},
      {"ASE of an empty group", "X.ASE",
       AseFile({AseBlock(0xC001, AseName("empty")), AseBlock(0xC002, "")}), FormatFault::NoColours,
       "no colours in it"},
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

// The swatch lists as their programs write them: HEX in lower case, LF;
// Paint.NET's in upper case, opaque, after a header of comments, CR LF;
// ASE as RGB entries of type normal named after their entry.
TEST(ExchangeCodecs, TheSwatchFormatsLookAsTheirProgramsWriteThem) {
  Rgb8Palette colours(256);
  colours[1] = {255, 128, 7};
  const std::string hex = EncodeHex(colours);
  EXPECT_TRUE(hex.starts_with("000000\nff8007\n000000\n")) << hex.substr(0, 30);
  // Six digits and a line feed make 7 bytes a line, and the last line has its line feed too.
  EXPECT_EQ(hex.size(), 256u * 7);
  const std::string txt = EncodePaintTxt(colours);
  EXPECT_TRUE(
      txt.starts_with("; Paint.NET Palette File\r\n; 256 colours written by tovik, "
                      "AARRGGBB a line\r\nFF000000\r\nFFFF8007\r\n"))
      << txt.substr(0, 90);
  const std::string ase = EncodeAse(colours);
  // The count in the header is 00 00 01 00, which is 256.
  EXPECT_EQ(ase.substr(0, 12), std::string("ASEF\0\1\0\0\0\0\1\0", 12));
  // The second entry: type, length 34, "PAL(1)" in 7 units, RGB, then 2.
  const std::string second = ase.substr(12 + 40, 40);
  // The floats are compared bit by bit, so the encoder has to divide by 255 in a way that gives
  // the same float. A result that differs in its last bit fails.
  EXPECT_EQ(second, AseColour("RGB ", {1.0f, 128 / 255.0f, 7 / 255.0f}, 2, "PAL(1)"));
}

// The forms other programs write: either case, a '#', CR LF, blanks, blank
// lines, a byte order mark; Paint.NET's comments and any alpha, transparent
// too, which keeps the entry in its place.
TEST(ExchangeCodecs, SwatchListsAcceptWhatTheirProgramsWrite) {
  const FormatResult<Rgb8Palette> hex =
      DecodeHex(AsBytes("\xEF\xBB\xBF#FF8007\r\n\r\n  a0B1c2\t\r\n#000000"));
  ASSERT_TRUE(hex.ok()) << hex.error->what;
  // Each pair of digits is one channel whatever its case: B1 is 11 * 16 + 1 = 177.
  EXPECT_EQ(*hex.value, (Rgb8Palette{{255, 128, 7}, {160, 177, 194}, {0, 0, 0}}));
  const FormatResult<Rgb8Palette> txt = DecodePaintTxt(
      AsBytes(";paint.net Palette File\n; Colors: 3\nFFff8007\n\n  00A0B1C2\n;x\n80000000"));
  ASSERT_TRUE(txt.ok()) << txt.error->what;
  // The first two digits are the alpha and leave no trace in the result: 00A0B1C2 and 80000000
  // give the same colours as A0B1C2 and 000000 would in a HEX list.
  EXPECT_EQ(*txt.value, (Rgb8Palette{{255, 128, 7}, {160, 177, 194}, {0, 0, 0}}));
  // A list is known by its first colour line whatever its name.
  EXPECT_EQ(DecodeAnyPalette(AsBytes("\n#ff8007\n"), "X").value->format, PaletteFormat::Hex);
  EXPECT_EQ(DecodeAnyPalette(AsBytes(";\nFFff8007\n"), "X").value->format, PaletteFormat::PaintTxt);
}

// Each model of an ASE colour entry, inside a group and out, of every
// colour type, with blocks of other types passed over.
TEST(ExchangeCodecs, AseEntriesOfEveryModelAreReadInOrder) {
  // Nine blocks give six colours. Group blocks and the one of type 0x1234 add no entry, but their
  // lengths must still be followed to find the next block.
  const std::string file = AseFile({
      AseBlock(0xC001, AseName("warm")), AseColour("RGB ", {1.0f, 0.5f, 0.0f}, 0),
      AseColour("Gray", {0.5f}, 1), AseBlock(0xC002, ""), AseBlock(0x1234, "anything"),
      AseColour("CMYK", {0.5f, 0.0f, 1.0f, 0.5f}, 2), AseColour("LAB ", {1.0f, 0.0f, 0.0f}),
      AseColour("LAB ", {0.0f, 0.0f, 0.0f}),
      AseColour("RGB ",
                {-1.0f, 2.0f, std::numeric_limits<float>::quiet_NaN()}),  // clipped; NaN is 0
  });
  // The ending .BIN names no format, so the ASEF mark alone has to tell what the file is.
  const FormatResult<ForeignPalette> p = DecodeAnyPalette(AsBytes(file), "X.BIN");
  ASSERT_TRUE(p.ok()) << p.error->what;
  EXPECT_EQ(p.value->format, PaletteFormat::Ase);
  // A channel is scaled by 63 and rounded, a half going up: 0.5 is 31.5 and becomes 32. The CMYK
  // red is (1 - 0.5) * (1 - 0.5) = 0.25, which is 15.75 and becomes 16.
  EXPECT_EQ(p.value->entries, (PaletteEntries{{63, 32, 0},
                                              {32, 32, 32},
                                              {16, 32, 0},  // 0.25, 0.5, 0
                                              {63, 63, 63},
                                              {0, 0, 0},
                                              {0, 63, 0}}));
}

// The colours of the display written as CIE Lab against D50, worked out the
// other way here (sRGB to XYZ, Bradford to D50, Lab), come back as the
// levels they were.
TEST(ExchangeCodecs, AseLabColoursComeBackAsTheLevelsTheyWere) {
  const auto lab_of = [](std::array<int, 3> level) {
    std::array<double, 3> lin{};
    // The matrices below work on linear light, so the display's encoding has to be undone first.
    for (int i = 0; i < 3; ++i) lin[i] = colour::SrgbToLinear(colour::Encoded6(level[i]));
    const double m[3][3] = {{0.4124564, 0.3575761, 0.1804375},
                            {0.2126729, 0.7151522, 0.0721750},
                            {0.0193339, 0.1191920, 0.9503041}};
    const double to_d50[3][3] = {{1.0478112, 0.0228866, -0.0501270},
                                 {0.0295424, 0.9904844, -0.0170491},
                                 {-0.0092345, 0.0150436, 0.7521316}};
    std::array<double, 3> xyz{}, xyz50{};
    for (int i = 0; i < 3; ++i) xyz[i] = m[i][0] * lin[0] + m[i][1] * lin[1] + m[i][2] * lin[2];
    for (int i = 0; i < 3; ++i)
      xyz50[i] = to_d50[i][0] * xyz[0] + to_d50[i][1] * xyz[1] + to_d50[i][2] * xyz[2];
    const double white[3] = {0.96422, 1.0, 0.82521};
    double f[3];
    for (int i = 0; i < 3; ++i) {
      // For white each quotient is about 1, so each f is 1, the lightness (116 - 16) / 100 = 1 and
      // both other channels 0. This is the entry {1, 0, 0} that the test above expects as white.
      const double t = xyz50[i] / white[i];
      // For small t the cube root gives way to a straight line. The two meet at 216/24389, where
      // both give 24/116, about 0.207; black has t = 0 and so a lightness of 0.
      f[i] = t > 216.0 / 24389.0 ? std::cbrt(t) : (24389.0 / 27.0 * t + 16) / 116;
    }
    // The lightness is divided by 100 because the file holds it as 0..1, while the other two
    // channels are stored undivided.
    return std::vector<float>{static_cast<float>((116 * f[1] - 16) / 100),
                              static_cast<float>(500 * (f[0] - f[1])),
                              static_cast<float>(200 * (f[1] - f[2]))};
  };
  std::mt19937 g(7);
  std::vector<std::string> blocks;
  PaletteEntries want;
  for (int i = 0; i < 256; ++i) {
    std::array<int, 3> level{};
    // The first 64 colours are the greys of every level, where an error in the white point would
    // show as a tint. The rest are random, apart from full red and full blue, which are put in by
    // hand.
    for (int& c : level) c = i < 64 ? i : static_cast<int>(g() % 64);
    if (i == 64) level = {63, 0, 0};
    if (i == 65) level = {0, 0, 63};
    blocks.push_back(AseColour("LAB ", lab_of(level)));
    want.push_back({static_cast<int16_t>(level[0]), static_cast<int16_t>(level[1]),
                    static_cast<int16_t>(level[2])});
  }
  const FormatResult<ForeignPalette> p = DecodeAnyPalette(AsBytes(AseFile(blocks)), "X.ASE");
  ASSERT_TRUE(p.ok()) << p.error->what;
  // The match is exact although floats lie between: an error is rounded away as long as it stays
  // under half a level, 1/126 of the range.
  EXPECT_EQ(p.value->entries, want);
}

TEST(ExchangeCodecs, EachMalformedPaletteIsRefusedWithItsOwnWords) {
  for (const MalformedCase& c : MalformedPalettes()) {
    SCOPED_TRACE(c.what);
    const FormatResult<ForeignPalette> p = DecodeAnyPalette(AsBytes(c.file), c.name);
    // An accepted file ends the whole test here, because the checks below read the error. The rows
    // after it are then not run.
    ASSERT_TRUE(p.error.has_value());
    // A refusal must not carry a half-read palette along with its error.
    EXPECT_FALSE(p.value.has_value());
    EXPECT_EQ(p.error->fault, c.fault);
    EXPECT_EQ(p.error->what, c.message);
  }
}

}  // namespace
}  // namespace tovik
