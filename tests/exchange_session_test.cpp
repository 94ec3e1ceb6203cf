// EXPORT, IMPORT and REMAP typed into the editor: the level sheet written in
// the editor's own font, and a refusal shown as one message line that waits
// for a key and leaves the screen as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "formats/png_image.h"
#include "platform/font8x8.h"
#include "tests/file_harness.h"
#include "tests/process.h"
#include "tests/session_fixture.h"

namespace tovik {
namespace {

using test::SessionFixture;

class ExchangeSession : public ::testing::Test {
 protected:
  void SetUp() override {
    f.ws.BmSizeX = 30;
    f.ws.BmSizeY = 12;
    for (int r = 0; r < 12; ++r) {
      for (int k = 0; k < 30; ++k) f.ws.BM[r][k] = static_cast<int16_t>((r * 30 + k) % 256);
    }
    for (int i = 0; i < kPalEntries; ++i) f.ws.PAL[i] = {int16_t(i % 64), int16_t(i / 4), 9};
  }
  void TearDown() override { std::filesystem::current_path(previous); }
  std::string Path(const std::string& name) { return folder / name; }

  const std::filesystem::path previous = std::filesystem::current_path();

  testing_files::TempFolder folder;
  struct : SessionFixture {
    std::vector<std::string> notices;
  } f;
};

TEST_F(ExchangeSession, TheLevelSheetIsLabelledInTheEditorsFont) {
  f.ws.TextColour = 77;
  f.Enter("EXPORT BM," + Path("SHEET.PNG") + ",ALL ");
  ASSERT_TRUE(f.shown.empty()) << f.shown.front().text;
  const std::string file = testing::ReadFile(Path("SHEET.PNG"));
  const FormatResult<PngPicture> sheet = DecodePng(AsBytes(file), 1u << 22);
  ASSERT_TRUE(sheet.ok());
  const PngPicture& s = *sheet.value;
  // The raw view's cell is 30 wide, "RAW" 24: the label starts 3 pixels in,
  // under the picture and a gap of 2.
  const uint32_t x0 = 4 + 3, y0 = 4 + 12 + 2;
  const std::string label = "RAW";
  for (size_t c = 0; c < label.size(); ++c) {
    const GlyphRows& glyph = Glyph(static_cast<unsigned char>(label[c]));
    for (uint32_t y = 0; y < 8; ++y) {
      for (uint32_t x = 0; x < 8; ++x) {
        const bool ink = glyph[y] & (0x80 >> x);
        const uint32_t at = (y0 + y) * s.width + x0 + static_cast<uint32_t>(c) * 8 + x;
        ASSERT_EQ(s.indices[at], ink ? 77 : 0) << label[c] << " " << x << "," << y;
      }
    }
  }
}

TEST_F(ExchangeSession, ARefusalIsOneMessageLineThatWaitsAndScrollsNothing) {
  const uint64_t scrolls = f.d().Scrolls();
  const std::string top = f.d().TextRowString(2);
  const std::string name = "NOT-THERE/WITH/A/LONG/NAME/OF/FOLDERS/PICTURE.PNG";
  f.Enter("IMPORT BM," + name + " ", "x");
  ASSERT_EQ(f.shown.size(), 1u);
  const std::string& text = f.shown.front().text;
  EXPECT_EQ(text, "..." + name.substr(name.size() - 23) + ": no such file");
  EXPECT_EQ(text.size(), 40u);
  EXPECT_TRUE(f.backend.ScriptEmpty()) << "the message waited for the key";
  EXPECT_EQ(f.d().Scrolls(), scrolls);
  EXPECT_EQ(f.d().TextRowString(2), top);
  EXPECT_EQ(f.ws.BmSizeX, 30) << "nothing changed";
}

TEST_F(ExchangeSession, AnImportShowsItsCountAndThePalette) {
  std::filesystem::current_path(folder.path);
  f.Enter("EXPORT PAL,P.GPL ");
  for (auto& e : f.ws.PAL) e = {0, 0, 0};
  f.s.on_note = [&](const std::string& text) {
    f.notices.push_back(text);
    // The notice stands on the screen while it waits, over the new colours.
    EXPECT_TRUE(f.ScreenHolds(text));
    EXPECT_EQ(f.d().Palette()[70].g, 17) << "the palette is shown before the key";
  };
  f.Enter("IMPORT PAL,P.GPL ", "x");
  EXPECT_EQ(f.ws.PAL[70], (std::array<int16_t, 3>{6, 17, 9}));
  EXPECT_EQ(f.d().Palette()[70].g, 17) << "the imported palette is on the display";
  ASSERT_EQ(f.shown.size(), 0u) << "a notice is no message";
  EXPECT_EQ(f.notices, std::vector<std::string>{"256 colours read (GIMP palette)"});
  EXPECT_TRUE(f.backend.ScriptEmpty()) << "it waited for the key";
}

}  // namespace
}  // namespace tovik
