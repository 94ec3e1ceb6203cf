// Workspaces for the tests of the keyword commands: tables whose entries
// tell each other apart, and a way to see that a refused statement left
// every table as it was.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "model/workspace.h"
#include "tests/session_fixture.h"

namespace tovik::test {

// L0 is the identity ramp, L1 the reversed ramp, L2 entry i is i mod 16 and
// L3 holds 7 throughout; palette entry i is (i mod 64, i div 4, 63 - i mod
// 64); colour-map entry level l, colour c is (l + c) mod 256; HL entry i is
// i; the bitmap is 10 columns by 5 rows, cell (r, c) = 10 r + c, with 99 in
// the cells just beyond its size.
inline void CommandPattern(Workspace& ws) {
  for (int i = 0; i < 256; ++i) {
    ws.LRows[0][i] = static_cast<int16_t>(i);
    ws.LRows[1][i] = static_cast<int16_t>(255 - i);
    ws.LRows[2][i] = static_cast<int16_t>(i % 16);
    ws.LRows[3][i] = 7;
    ws.PAL[i] = {static_cast<int16_t>(i % 64), static_cast<int16_t>(i / 4),
                 static_cast<int16_t>(63 - i % 64)};
  }
  for (int l = 0; l < kLevels; ++l) {
    for (int c = 0; c < kColours; ++c) ws.CMP[l * 256 + c] = static_cast<int16_t>((l + c) % 256);
  }
  for (int i = 0; i < kHlEntries; ++i) ws.CMP[kHlBase + i] = static_cast<int16_t>(i);
  ws.CMP[kCmpFileEntries] = 99;
  ws.BmSizeX = 10;
  ws.BmSizeY = 5;
  for (int r = 0; r < 6; ++r) {
    for (int c = 0; c < 11; ++c)
      ws.BM[r][c] = static_cast<int16_t>(r < 5 && c < 10 ? 10 * r + c : 99);
  }
}

// Every table and value that a command may change.
struct Tables {
  decltype(Workspace::PAL) pal;
  decltype(Workspace::CMP) cmp;
  decltype(Workspace::LRows) lrows;
  decltype(Workspace::BM) bm;
  int16_t text_colour;
  int16_t auto_text_colour;
  bool operator==(const Tables&) const = default;
};

inline Tables TablesOf(const Workspace& ws) {
  return {ws.PAL, ws.CMP, ws.LRows, ws.BM, ws.TextColour, ws.AutoTextColour};
}

inline int Cmp(const Workspace& ws, int level, int colour) { return ws.CMP[level * 256 + colour]; }
inline int Hl(const Workspace& ws, int i) { return ws.CMP[kHlBase + i]; }

// One statement typed on the pattern above and checked against the tables
// before it; a case that shows any message fails.
struct CommandCase {
  const char* name;
  const char* statement;                  // as typed, with the blank that typing leaves
  std::function<void(Workspace&)> setup;  // after CommandPattern
  std::function<void(const Workspace& after, const Workspace& before)> check;
};

inline void RunCases(const std::vector<CommandCase>& cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + ": \"" + c.statement + "\"");
    SessionFixture f;
    CommandPattern(f.ws);
    if (c.setup) c.setup(f.ws);
    const Workspace before = f.ws;
    f.Enter(c.statement, "x");
    for (const auto& m : f.shown) ADD_FAILURE() << "message: " << m.text;
    c.check(f.ws, before);
  }
}

// A statement that must be refused with `message`, typed on the pattern
// above: it shows that one message, changes none of the tables and marks
// none unsaved.
struct RefusedCase {
  const char* line;  // as typed, with the blank that typing leaves
  const char* message;
};

inline void ExpectRefused(const std::vector<RefusedCase>& cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    SessionFixture f;
    CommandPattern(f.ws);
    const Workspace before = f.ws;
    f.Enter(c.line, "x");
    ASSERT_EQ(f.shown.size(), 1u);
    EXPECT_EQ(f.shown[0].text, c.message);
    EXPECT_EQ(f.ws.PAL, before.PAL);
    EXPECT_EQ(f.ws.CMP, before.CMP);
    EXPECT_EQ(f.ws.LRows, before.LRows);
    EXPECT_EQ(f.ws.BM, before.BM);
    EXPECT_FALSE(f.ws.PaletteUnsaved);
    EXPECT_FALSE(f.ws.ColourMapUnsaved);
    EXPECT_FALSE(f.ws.BitmapUnsaved);
  }
}

}  // namespace tovik::test
