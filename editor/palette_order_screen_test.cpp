// MOVE, SWAP and ORDER typed on the main screen of the headless editor: the
// L strips show the same colours pixel for pixel, and the palette strip and
// the colour map the same columns in the new order.
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <vector>

#include "editor/dispatch.h"
#include "editor/drawing.h"
#include "editor/layout.h"
#include "editor/screens/screens_test_support.h"
#include "platform/platform.h"
#include "tests/demo_files.h"

namespace tovik {
namespace {

using Rgb = std::array<int, 3>;
// A picture column (x) by column, each as the colours of its pixel rows.
using Area = std::vector<std::vector<Rgb>>;

class PaletteOrderScreen : public ::testing::Test, public ScreenSession {
 protected:
  // The colours the display shows in the rectangle, through its registers.
  Area Colours(int x0, int y0, int x1, int y1) {
    Area area;
    for (int x = x0; x <= x1; ++x) {
      std::vector<Rgb> column;
      for (int y = y0; y <= y1; ++y) {
        const Rgb6 c = d().Palette()[d().Pixel(x, y)];
        column.push_back({c.r, c.g, c.b});
      }
      area.push_back(column);
    }
    return area;
  }
  // The four strips, without the background between them.
  Area LStrips() {
    Area strips;
    for (int k = 0; k < 4; ++k) {
      const Area strip =
          Colours(kMainTableX, LRowY0(k), kMainTableX + 255, LRowY0(k) + kLRowHeight);
      strips.insert(strips.end(), strip.begin(), strip.end());
    }
    return strips;
  }
  Area PaletteStrip() { return Colours(kMainTableX, kPalStripY0, kMainTableX + 255, kPalStripY1); }
  Area ColourMap() { return Colours(kMainTableX, kCmpY0, kMainTableX + 255, kCmpY1); }

  void Show() {
    UploadPalette(s);
    RunUntilIdle(s, Next::MainLoopFullEntry);
  }
  void Type(const std::string& statement) {
    backend.PushExtended(keys::kCtrlHome);
    backend.PushText(statement);
    backend.PushKey(keys::Char(keys::kEnter));
    RunUntilIdle(s, Next::Idle);
  }
};

void Random(Workspace& ws, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> component(0, 63);
  std::uniform_int_distribution<int> index(0, 255);
  for (auto& e : ws.PAL) {
    for (auto& k : e) k = static_cast<int16_t>(component(rng));
  }
  for (int i = 0; i < kCmpFileEntries; ++i) ws.CMP[i] = static_cast<int16_t>(index(rng));
  for (int k = 0; k < 4; ++k) {
    for (auto& v : ws.LRows[k]) v = static_cast<int16_t>(index(rng));
  }
  for (auto& row : ws.BM) {
    for (auto& cell : row) cell = static_cast<int16_t>(index(rng) % (seed * 100));
  }
}

const char* const kStatements[] = {
    "MOVE PAL[10-40],200",      "MOVE PAL[0-99],156",         "SWAP PAL[0-15],PAL[240-255]",
    "SWAP PAL[7],PAL[77]",      "ORDER PAL[0-255],LIGHTNESS", "ORDER PAL[0-255],HUE",
    "ORDER PAL[16-200],CHROMA", "ORDER PAL[0-255],USAGE",
};

TEST_F(PaletteOrderScreen, TheLStripsKeepTheirColoursAndTheOtherTablesTheirColumns) {
  for (int tables = 0; tables < 3; ++tables) {
    for (const char* statement : kStatements) {
      SCOPED_TRACE(std::string(statement) + (tables == 0 ? " on the demo files" : " on random"));
      if (tables == 0) {
        ws.PAL = test::DemoPalette();
        ws.CMP = test::DemoColourMap();
        for (int k = 0; k < 4; ++k) {
          for (int i = 0; i < 256; ++i) ws.LRows[k][i] = static_cast<int16_t>((i * 5 + k) % 256);
        }
        for (int r = 0; r < kBmRows; ++r) {
          for (int c = 0; c < kBmColumns; ++c) ws.BM[r][c] = static_cast<int16_t>((r * c) % 200);
        }
      } else {
        Random(ws, static_cast<unsigned>(tables));
      }
      // A bitmap for USAGE to count, and its spare row says where each
      // entry went.
      ws.BmSizeX = 64;
      ws.BmSizeY = 40;
      for (int e = 0; e < kPalEntries; ++e) ws.BM[kBmRows - 1][e] = static_cast<int16_t>(e);
      Show();
      const Area strips = LStrips();
      const Area palette = PaletteStrip();
      const Area map = ColourMap();

      Type(statement);
      ASSERT_EQ(ws.CommandLine.rfind(statement, 0), 0u);
      EXPECT_TRUE(LStrips() == strips) << "an L strip shows another colour";
      const Area new_palette = PaletteStrip();
      const Area new_map = ColourMap();
      int moved = 0;
      for (int e = 0; e < kPalEntries; ++e) {
        const int to = ws.BM[kBmRows - 1][e];
        moved += to != e ? 1 : 0;
        ASSERT_TRUE(new_palette[to] == palette[e]) << "entry " << e << " went to " << to;
        ASSERT_TRUE(new_map[to] == map[e]) << "colour " << e << " went to " << to;
      }
      EXPECT_GT(moved, 0) << "the statement moved no entry";
    }
  }
}

}  // namespace
}  // namespace tovik
