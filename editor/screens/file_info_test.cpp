/*
 * Pins how a long file name is shortened and what the file information screen draws. The
 * shortening is tested as a plain function, without a session. The screen tests first fill the
 * workspace, then install an idle handler that supplies the key, and only then run the screen to
 * its end with RunSteps. The text is read back from the display afterwards, so the expectations
 * rest on the rows staying in place once the key has been taken.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "editor/dispatch.h"
#include "editor/messages.h"
#include "editor/screens/screens.h"
#include "editor/screens/screens_test_support.h"
#include "files/table_io.h"
#include "model/whole_bitmap.h"

namespace tovik {
namespace {

TEST(ShortenedFileName, KeepsThirtyThreeCharacters) {
  const std::string head40 = "C:\\WORK\\GAMES\\COLOURS\\AND\\MAPS\\";  // 32 characters
  const struct {
    const char* name;
    std::string file_name;
    std::string shown;
  } cases[] = {
      {"a short name stays", "SECBASE.PAL", "SECBASE.PAL"},
      {"33 characters stay", std::string(24, 'D') + "\\SEC.PAL1",
       std::string(24, 'D') + "\\SEC.PAL1"},
      // 40 characters with a tail of 8: the first 21, "\..\", the tail.
      {"40 characters with a tail of 8", head40 + "SEC1.PAL",
       head40.substr(0, 21) + "\\..\\" + "SEC1.PAL"},
      {"34 characters", std::string(22, 'D') + "\\" + "SECBASE.PAL",
       std::string(18, 'D') + "\\..\\" + "SECBASE.PAL"},
      {"a slash separates too", std::string(30, 'd') + "/MY.BM",
       std::string(24, 'd') + "\\..\\MY.BM"},
      {"a name that ends with a separator", std::string(40, 'd') + "\\",
       std::string(29, 'd') + "\\..\\"},
      // Not a name the editor makes: the tail keeps its last 29 characters.
      {"a tail longer than 29", std::string(40, 'a') + std::string(1, 'Z'),
       "\\..\\" + std::string(28, 'a') + "Z"},
  };
  for (const auto& c : cases) {
    const std::string shown = ShortenedFileName(c.file_name);
    EXPECT_EQ(shown, c.shown) << c.name;
    // A shortened name fills the field exactly. For the 34-character case the tail has 11
    // characters, so 29 - 11 = 18 leading ones stay, and 18 + 4 + 11 = 33.
    if (c.file_name.size() > 33) {
      EXPECT_EQ(shown.size(), 33u) << c.name;
    }
  }
}

// GoogleTest builds a new fixture object for every TEST_F, so file names and bitmaps set by one
// test do not reach the next.
class FileInfoTest : public ::testing::Test, public ScreenSession {};

TEST_F(FileInfoTest, ShowsTheNamesAndTheBitmapSize) {
  // A 64 x 32 bitmap read from its file.
  std::string bm = "BM \x1e";
  // Width and height are two bytes each, low byte first. With the 4 bytes before them and the 24
  // zeros after, 32 bytes precede the 64 * 32 pixels.
  bm += std::string(1, 64) + '\0' + std::string(1, 32) + '\0';
  bm += std::string(24, '\0') + std::string(64 * 32, '\x07');
  WriteFile("SPRITE.BM", bm);
  Outcome read;
  ReadBm(ws, s.files, "SPRITE.BM", OnFailure::Report, read);
  RunSteps(s, ShowOutcome(s, read, HandBack));
  ASSERT_EQ(ws.BmSizeX, 64);
  ws.PalFileName = "SECBASE.PAL";
  // 42 characters, so this name gets shortened: 18 + 4 + 11 = 33, which with the 6-character label
  // leaves the last of the 40 cells blank.
  ws.CmpFileName = std::string(30, 'D') + "\\SECBASE.CMP";
  ws.BmFileName = "SPRITE.BM";
  // The information screen writes nothing on row 15, so this text can vanish only by the clearing.
  d().MoveTextCursor(15, 1);
  d().PrintText("left from the caller");
  int waits = 0;
  std::string shown_while_waiting;
  // Row 12 is captured before the key is pushed, which proves the sizes are already drawn when the
  // screen starts to wait.
  backend.on_idle = [&](HeadlessBackend& b) {
    ++waits;
    shown_while_waiting = d().TextRowString(12);
    b.PushKey("x");
  };
  RunSteps(s, FileInfoScreen(s, HandBack));
  EXPECT_EQ(waits, 1);
  EXPECT_TRUE(backend.ScriptEmpty()) << "the key was taken";
  EXPECT_EQ(Text(15, 1, 4), "    ") << "the screen was cleared";
  EXPECT_EQ(Text(1, 1, 12), "File Info.. ");
  EXPECT_EQ(Text(3, 1, 18), " PAL: SECBASE.PAL ");
  EXPECT_EQ(Text(5, 1, 40), " CMP: " + std::string(18, 'D') + "\\..\\SECBASE.CMP ");
  EXPECT_EQ(Text(7, 1, 16), " BM : SPRITE.BM ");
  EXPECT_EQ(Text(10, 1, 10), "Bm Info.. ");
  EXPECT_EQ(Text(12, 1, 13), " X-size: 64  ");
  EXPECT_EQ(Text(13, 1, 13), " Y-size: 32  ");
  EXPECT_EQ(shown_while_waiting.substr(0, 12), " X-size: 64 ");
  EXPECT_TRUE(backend.PointerVisible());
  EXPECT_EQ(d().Mode(), DisplayMode::Graphics);
}

// A bitmap larger than the table shows its whole size, and the part the
// table shows beside a size that differs; a size that fits reads as ever.
TEST_F(FileInfoTest, ABitmapLargerThanTheTableShowsItsWholeSize) {
  // Width and height are judged separately: 2 x 1000 shortens only the height. The padding to 25
  // characters checks that no "(shown" part follows a size that fits.
  const struct {
    int32_t width, height;
    std::string x_line, y_line;
  } cases[] = {
      {400, 256, " X-size: 400 (shown 320) ", " Y-size: 256 (shown 182) "},
      {2, 1000, " X-size: 2                ", " Y-size: 1000 (shown 182) "},
      {321, 182, " X-size: 321 (shown 320) ", " Y-size: 182              "},
      {320, 182, " X-size: 320              ", " Y-size: 182              "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    PutWholeBitmap(ws, c.width, c.height,
                   std::vector<uint8_t>(static_cast<size_t>(c.width) * c.height, 3));
    backend.on_idle = [](HeadlessBackend& b) { b.PushKey("x"); };
    RunSteps(s, FileInfoScreen(s, HandBack));
    EXPECT_EQ(Text(12, 1, c.x_line.size()), c.x_line);
    EXPECT_EQ(Text(13, 1, c.y_line.size()), c.y_line);
  }
}

}  // namespace
}  // namespace tovik
