// The palette file: 768 bytes, red, green and blue of each colour in turn.
#include "tests/file_harness.h"

namespace tovik {
namespace {

using testing_files::Harness;
using testing_files::SameBytes;

// Builds the 768 file bytes by asking for red, green and blue (components 0, 1, 2) of entry 0,
// then entry 1 and so on, so that value(i, c) lands at offset 3 * i + c. The cast to char keeps
// the bit pattern of 128..255, which ReadPal recovers by going through uint8_t.
std::string PalOf(const std::function<int(int entry, int component)>& value) {
  std::string data;
  for (int i = 0; i < 256; ++i) {
    for (int c = 0; c < 3; ++c) data.push_back(static_cast<char>(value(i, c)));
  }
  return data;
}

TEST(ReadPal, PureRedLoadsAsRed) {
  Harness h;
  h.Put("/red.pal", PalOf([](int, int c) { return c == 0 ? 0x3F : 0; }));
  ReadPal(h, "RED.PAL");
  for (const auto& entry : h.ws.PAL) EXPECT_EQ(entry, (std::array<int16_t, 3>{63, 0, 0}));
  EXPECT_TRUE(h.messages.empty());
}

TEST(ReadPal, StoresEveryByteUnchangedAndSendsItToTheDisplay) {
  Harness h;
  // Each byte is its own file offset modulo 256, so swapped components or a shifted entry would
  // show up as a wrong number.
  h.Put("/a.pal", PalOf([](int i, int c) { return (i * 3 + c) % 256; }));
  h.ws.PaletteUnsaved = true;
  ReadPal(h, "A.PAL");
  for (int i = 0; i < 256; ++i) {
    for (int c = 0; c < 3; ++c) ASSERT_EQ(h.ws.PAL[i][c], (i * 3 + c) % 256) << i << "," << c;
  }
  // The display keeps the low 6 bits of what it was sent: 200 shows as 8.
  EXPECT_EQ(h.ws.PAL[66][2], 200);
  EXPECT_EQ(h.s.display().Palette()[66].b, 200 & 63);
  // Entry 17's green is 52, already below 64, so the mask leaves it as it is.
  EXPECT_EQ(h.s.display().Palette()[17].g, (17 * 3 + 1) & 63);
  EXPECT_EQ(h.matched, (std::vector<FileMatch>{{FileKind::Palette, "A.PAL"}}))
      << "the table now matches its file";
  EXPECT_TRUE(h.ws.PaletteUnsaved) << "the mark is the edit history's to change";
}

TEST(ReadPal, PicksTheBrightestEntryAsTextColourWhenAutomatic) {
  // Entry 7 is grey 60 among greys of 10, so it is the brightest however the components are
  // weighed.
  const std::string file = PalOf([](int i, int) { return i == 7 ? 60 : 10; });
  for (int16_t automatic : {int16_t{1}, int16_t{0}}) {
    Harness h;
    h.ws.AutoTextColour = automatic;
    // Starting from 3, neither the picked 7 nor 0, shows whether ReadPal left the colour alone.
    h.ws.TextColour = 3;
    h.Put("/a.pal", file);
    ReadPal(h, "A.PAL");
    EXPECT_EQ(h.ws.TextColour, automatic ? 7 : 3);
  }
}

TEST(WritePal, WritesTheTableByteForByteAndReadsItBack) {
  Harness h;
  // Each component follows its own formula: entry 100 is 36, 155, 100.
  for (int i = 0; i < 256; ++i) h.ws.PAL[i] = {int16_t(i % 64), int16_t(255 - i), int16_t(i)};
  h.ws.PaletteUnsaved = true;
  ASSERT_TRUE(WritePal(h, "OUT.PAL"));
  const std::string want = PalOf([](int i, int c) {
    return c == 0 ? i % 64 : c == 1 ? 255 - i : i;
  });
  const std::string got = h.Get("/OUT.PAL");
  EXPECT_TRUE(SameBytes(want, got));
  EXPECT_EQ(static_cast<uint8_t>(got[3 * 17 + 2]), 17) << "offset 3 x 17 + 2 is the blue of 17";
  EXPECT_EQ(h.matched, (std::vector<FileMatch>{{FileKind::Palette, "OUT.PAL"}}));

  const auto table = h.ws.PAL;
  // Cleared so that the comparison cannot pass on values left from before the read.
  h.ws.PAL = {};
  ReadPal(h, "OUT.PAL");
  EXPECT_EQ(h.ws.PAL, table);
}

TEST(WritePal, AValueWithoutAByteWritesNothing) {
  // A component outside 0..255 would read back as another value, so the save
  // is refused (code 5) rather than written with that value changed.
  for (int16_t bad : {int16_t{256}, int16_t{-1}, int16_t{32767}}) {
    Harness h;
    h.Put("/a.pal", "old");
    h.Arm();
    // This is byte 3 * 200 + 1 = 601, so 601 good bytes are gathered before the refusal; WritePal
    // returns before it reaches the file. Cut to a byte, 256 would become 0, and -1 and 32767 both
    // 255.
    h.ws.PAL[200][1] = bad;
    h.ws.PaletteUnsaved = true;
    EXPECT_FALSE(WritePal(h, "A.PAL"));
    EXPECT_EQ(h.Get("/a.pal"), "old");
    EXPECT_EQ(h.messages, std::vector<std::string>{"5 Bad Filename or Device!"});
    EXPECT_TRUE(h.ws.PaletteUnsaved);
    EXPECT_FALSE(h.Matched(FileKind::Palette));
    EXPECT_EQ(h.ws.PAL[200][1], bad);
  }
}

}  // namespace
}  // namespace tovik
