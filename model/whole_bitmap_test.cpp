// The whole picture beside the table: what goes into the table, what is
// kept, and what comes back out with the table's cells in their place.
#include "model/whole_bitmap.h"

#include <gtest/gtest.h>

#include <vector>

#include "model/workspace.h"

namespace tovik {
namespace {

std::vector<uint8_t> Pattern(int32_t width, int32_t height) {
  std::vector<uint8_t> p(static_cast<size_t>(width) * height);
  for (size_t i = 0; i < p.size(); ++i) p[i] = static_cast<uint8_t>(i * 7 + i / 251);
  return p;
}

TEST(WholeBitmap, EachSizeFillsTheTableKeepsTheRestAndComesBackWhole) {
  struct Case {
    int32_t width, height;
    bool whole;
  } cases[] = {{320, 182, false}, {321, 182, true}, {320, 183, true}, {2, 1000, true},
               {1000, 1, true},   {400, 256, true}, {3, 2, false},    {0, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    Workspace ws;
    ws.BM[182][320] = 77;  // a spare cell the picture does not reach keeps its value
    const std::vector<uint8_t> pixels = Pattern(c.width, c.height);
    PutWholeBitmap(ws, c.width, c.height, pixels);
    EXPECT_EQ(ws.BmWhole != nullptr, c.whole);
    EXPECT_EQ(ws.BmSizeX, std::min(c.width, 320));
    EXPECT_EQ(ws.BmSizeY, std::min(c.height, 182));
    EXPECT_EQ(BitmapWidth(ws), c.width);
    EXPECT_EQ(BitmapHeight(ws), c.height);
    if (c.width > 0 && c.height > 0) {
      EXPECT_EQ(ws.BM[0][0], pixels[0]);
      const int32_t k = std::min(c.width, 321) - 1, r = std::min(c.height, 183) - 1;
      EXPECT_EQ(ws.BM[r][k], pixels[static_cast<size_t>(k) * c.height + r])
          << "the last cell reached";
    }
    if (c.width < 321 || c.height < 183) {
      EXPECT_EQ(ws.BM[182][320], 77);
    }

    // An edit of a cell, and of the spare row, which never goes into the
    // picture.
    ws.BM[0][0] = 5;
    ws.BM[182][0] = 9;
    std::vector<uint8_t> expected = pixels;
    if (!expected.empty()) expected[0] = 5;
    EXPECT_EQ(ComposeWholeBitmap(ws), expected);
  }
}

TEST(WholeBitmap, ACellWithoutAByteIsClampedAndNamed) {
  Workspace ws;
  PutWholeBitmap(ws, 400, 2, Pattern(400, 2));
  ws.BM[1][3] = 300;
  ws.BM[0][7] = -4;
  std::optional<CellOutsideByte> outside;
  const std::vector<uint8_t> composed = ComposeWholeBitmap(ws, &outside);
  ASSERT_TRUE(outside);
  EXPECT_EQ(outside->row, 1);
  EXPECT_EQ(outside->column, 3);
  EXPECT_EQ(outside->value, 300);
  EXPECT_EQ(composed[3 * 2 + 1], 255);
  EXPECT_EQ(composed[7 * 2 + 0], 0);
}

TEST(WholeBitmap, APictureThatFitsDropsTheWholeOneBefore) {
  Workspace ws;
  PutWholeBitmap(ws, 400, 256, Pattern(400, 256));
  const auto kept = ws.BmWhole;
  Workspace copy = ws;
  EXPECT_EQ(copy.BmWhole, kept) << "a copy of the workspace shares the picture";
  PutWholeBitmap(ws, 8, 4, Pattern(8, 4));
  EXPECT_EQ(ws.BmWhole, nullptr);
  EXPECT_EQ(BitmapWidth(ws), 8);
  EXPECT_EQ(copy.BmWhole->width, 400);
}

}  // namespace
}  // namespace tovik
