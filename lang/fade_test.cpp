// FADE: the map it makes against a slow obvious search, its ideal colours at
// known points, the cells it leaves alone and the statements it refuses.
#include <gtest/gtest.h>

#include <array>
#include <bitset>
#include <cmath>
#include <random>
#include <string>

#include "lang/colour_commands.h"
#include "lang/commands_test_support.h"
#include "lang/parse.h"
#include "lang/statements.h"
#include "tests/demo_files.h"

namespace tovik {
namespace {

using colour::Oklab;
using test::Cmp;
using test::SessionFixture;

// The ideal colour as the statement defines it, written out: each channel
// widened to 8 bits, the two colours mixed by (31 - level) / 31, encoded or
// in linear light.
Oklab PlainIdeal(const Palette& pal, int c, int level, std::array<int, 3> toward, bool linear) {
  const double t = (31.0 - level) / 31.0;
  double channel[3];
  for (int k = 0; k < 3; ++k) {
    const double own = colour::Expand6To8(pal[c][k]) / 255.0;
    const double fade = colour::Expand6To8(toward[k]) / 255.0;
    channel[k] = linear ? colour::SrgbToLinear(own) * (1 - t) + colour::SrgbToLinear(fade) * t
                        : colour::SrgbToLinear(own * (1 - t) + fade * t);
  }
  return colour::OklabFromLinear({channel[0], channel[1], channel[2]});
}

// Every candidate tried but the kept entries, the Oklab distance written
// out, the first of the nearest kept.
int SlowNearest(const Palette& pal, const Oklab& want, int first, int last,
                const std::bitset<kPalEntries>& kept = {}) {
  int best = -1;
  double best_distance = 0;
  for (int i = first; i <= last; ++i) {
    if (kept[i]) continue;
    const Oklab p = colour::OklabOf6(pal[i][0], pal[i][1], pal[i][2]);
    const double distance =
        std::sqrt((p.L - want.L) * (p.L - want.L) + (p.a - want.a) * (p.a - want.a) +
                  (p.b - want.b) * (p.b - want.b));
    if (best < 0 || distance < best_distance) {
      best = i;
      best_distance = distance;
    }
  }
  return best;
}

// The whole map FADE should make, the slow way: a kept colour shows
// itself.
ColourMap SlowFade(const Palette& pal, ColourMap cmp, const FadeRequest& request) {
  for (int level = request.first_level; level <= request.last_level; ++level) {
    for (int c = request.first_colour; c <= request.last_colour; ++c) {
      cmp[level * kColours + c] = static_cast<int16_t>(
          request.keep[c]
              ? c
              : SlowNearest(pal, PlainIdeal(pal, c, level, request.toward, request.linear),
                            request.first_entry, request.last_entry, request.keep));
    }
  }
  return cmp;
}

void ExpectSameMap(const ColourMap& got, const ColourMap& want) {
  int differences = 0;
  for (int i = 0; i < kCmpEntries && differences < 5; ++i) {
    if (got[i] != want[i]) {
      ADD_FAILURE() << "level " << i / kColours << ", colour " << i % kColours << ": " << got[i]
                    << ", the slow search gives " << want[i];
      ++differences;
    }
  }
}

Palette RandomPalette(std::mt19937& g) {
  Palette pal{};
  for (auto& e : pal) {
    for (auto& c : e) c = static_cast<int16_t>(g() % 64);
  }
  // Some colours twice, so that ties arise and go to the lower index.
  for (int n = 0; n < 16; ++n) pal[g() % 256] = pal[g() % 256];
  return pal;
}

TEST(Fade, MakesTheMapOfTheSlowSearchOnTheDemoPalette) {
  const Palette pal = test::DemoPalette();
  const struct {
    const char* name;
    std::array<int, 3> toward;
    bool linear;
    int first_entry, last_entry;
  } cases[] = {
      {"darkness", {0, 0, 0}, false, 0, 255},
      {"darkness in linear light", {0, 0, 0}, true, 0, 255},
      {"blue-grey fog", {20, 24, 30}, false, 0, 255},
      {"red tint in linear light, greys and reds only", {63, 0, 0}, true, 0, 47},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto ws = std::make_unique<Workspace>();
    ws->PAL = pal;
    ws->CMP = test::DemoColourMap();
    FadeRequest request;
    request.toward = c.toward;
    request.linear = c.linear;
    request.first_entry = c.first_entry;
    request.last_entry = c.last_entry;
    const ColourMap want = SlowFade(pal, ws->CMP, request);
    FadeColourMap(*ws, request);
    ExpectSameMap(ws->CMP, want);
  }
}

TEST(Fade, MakesTheMapOfTheSlowSearchOnRandomPalettes) {
  std::mt19937 g(1817);
  for (int n = 0; n < 6; ++n) {
    SCOPED_TRACE("palette " + std::to_string(n));
    auto ws = std::make_unique<Workspace>();
    ws->PAL = RandomPalette(g);
    for (int i = 0; i < kCmpFileEntries; ++i) ws->CMP[i] = static_cast<int16_t>(g() % 256);
    FadeRequest request;
    request.toward = {static_cast<int>(g() % 64), static_cast<int>(g() % 64),
                      static_cast<int>(g() % 64)};
    request.linear = n % 2 == 1;
    request.first_level = static_cast<int>(g() % 8);
    request.last_level = 31 - static_cast<int>(g() % 8);
    request.first_colour = static_cast<int>(g() % 64);
    request.last_colour = 255 - static_cast<int>(g() % 64);
    request.first_entry = n < 3 ? 0 : static_cast<int>(g() % 100);
    request.last_entry = n < 3 ? 255 : 150 + static_cast<int>(g() % 106);
    const ColourMap want = SlowFade(ws->PAL, ws->CMP, request);
    FadeColourMap(*ws, request);
    ExpectSameMap(ws->CMP, want);
  }
}

TEST(Fade, IdealRunsFromThePaletteColourToTheFadeColour) {
  Palette pal{};
  pal[7] = {63, 63, 63};
  pal[8] = {10, 40, 20};
  FadeRequest gamma;
  gamma.toward = {0, 0, 0};
  FadeRequest linear = gamma;
  linear.linear = true;
  FadeRequest fog;
  fog.toward = {20, 24, 30};
  // Level 31 is the palette colour itself and level 0 the fade colour, exactly.
  for (const FadeRequest* request : {&gamma, &linear, &fog}) {
    EXPECT_EQ(FadeIdeal(pal, 8, 31, *request), colour::OklabOf6(10, 40, 20));
    EXPECT_EQ(FadeIdeal(pal, 8, 0, *request),
              colour::OklabOf6(request->toward[0], request->toward[1], request->toward[2]));
  }
  // White toward black: the encoded value falls as level / 31, linear light
  // as level / 31 (and Oklab lightness of a grey is the cube root of it).
  for (int level : {1, 10, 15, 16, 30}) {
    const double f = level / 31.0;
    EXPECT_NEAR(FadeIdeal(pal, 7, level, gamma).L, colour::OklabFromSrgb(f, f, f).L, 1e-12);
    EXPECT_NEAR(FadeIdeal(pal, 7, level, linear).L, std::cbrt(f), 1e-4) << level;
    EXPECT_LT(FadeIdeal(pal, 7, level, gamma).L, FadeIdeal(pal, 7, level, linear).L)
        << "the encoded mix is darker than the linear one";
  }
}

// A palette of a grey ramp 0..31, a red ramp 32..47 and entry 48 the same
// colour as entry 40: FADE's results can be worked out by eye.
void RampPalette(Workspace& ws) {
  for (int i = 0; i < kPalEntries; ++i) ws.PAL[i] = {63, 0, 63};  // a magenta no fade wants
  for (int i = 0; i < 32; ++i) {
    const auto v = static_cast<int16_t>((i * 63 + 15) / 31);
    ws.PAL[i] = {v, v, v};
  }
  for (int i = 0; i < 16; ++i) ws.PAL[32 + i] = {static_cast<int16_t>(4 * i + 3), 0, 0};
  ws.PAL[48] = ws.PAL[40];
}

TEST(Fade, DarkensEachColourWithinThePaletteAndKeepsTheLowestOfEqualEntries) {
  SessionFixture f;
  RampPalette(f.ws);
  f.Enter("FADE CMP[0-31][0-255],0,0,0 ");
  EXPECT_TRUE(f.shown.empty());
  for (int c = 0; c < 48; ++c) EXPECT_EQ(Cmp(f.ws, 31, c), c) << "level 31 shows the palette";
  EXPECT_EQ(Cmp(f.ws, 31, 48), 40) << "entry 48 has entry 40's colour; the lower index wins";
  for (int c = 0; c < kColours; ++c) EXPECT_EQ(Cmp(f.ws, 0, c), 0) << "level 0 is black";
  // A grey stays a grey and a red a red (or black) at every level.
  for (int level = 0; level < kLevels; ++level) {
    EXPECT_LT(Cmp(f.ws, level, 20), 32) << level;
    const int red = Cmp(f.ws, level, 45);
    EXPECT_TRUE(red == 0 || (red >= 32 && red < 48)) << level << ": " << red;
  }
  EXPECT_TRUE(f.ws.ColourMapUnsaved);
}

TEST(Fade, LeavesTheCellsOutsideItsRangesAndTheHlRowAlone) {
  SessionFixture f;
  test::CommandPattern(f.ws);
  RampPalette(f.ws);
  const Workspace before = f.ws;
  // Reversed and signed bounds are put in order as for the range commands,
  // and the levels past 31 are skipped.
  f.Enter("FADE CMP[40-30][5--3],0,0,0,PAL[31-0] ");
  ASSERT_TRUE(f.shown.empty()) << f.shown[0].text;
  for (int level = 0; level < kLevels; ++level) {
    for (int c = 0; c < kColours; ++c) {
      const bool inside = level >= 30 && c >= 3 && c <= 5;
      if (!inside) {
        ASSERT_EQ(Cmp(f.ws, level, c), Cmp(before, level, c)) << level << ", " << c;
      } else {
        EXPECT_LT(Cmp(f.ws, level, c), 32) << "only the greys are candidates";
      }
    }
  }
  EXPECT_EQ(Cmp(f.ws, 31, 4), 4);
  for (int i = kHlBase; i < kCmpEntries; ++i) ASSERT_EQ(f.ws.CMP[i], before.CMP[i]) << i;
  EXPECT_EQ(f.ws.PAL, before.PAL);
  EXPECT_EQ(f.ws.LRows, before.LRows);
}

TEST(Fade, KeepsFullBrightColoursOutOfTheRangeForTheLanguageToFill) {
  SessionFixture f;
  RampPalette(f.ws);
  f.Enter("FADE CMP[0-31][0-47],0,0,0 ");
  f.Enter("CMP[0-31][224-255]=224-255 ");
  ASSERT_TRUE(f.shown.empty());
  for (int level = 0; level < kLevels; ++level) {
    for (int c = 224; c < 256; ++c) ASSERT_EQ(Cmp(f.ws, level, c), c) << level;
  }
}

TEST(Fade, LinearLightKeepsMoreOfTheColourAtMiddleLevels) {
  SessionFixture gamma;
  RampPalette(gamma.ws);
  gamma.Enter("FADE CMP[0-31][0-47],0,0,0 ");
  SessionFixture linear;
  RampPalette(linear.ws);
  linear.Enter("FADE CMP[0-31][0-47],0,0,0,LINEAR ");
  ASSERT_TRUE(gamma.shown.empty() && linear.shown.empty());
  // White at level 16: about half its encoded value, or about half its light.
  EXPECT_LT(Cmp(gamma.ws, 16, 31), Cmp(linear.ws, 16, 31));
  // The options may come in either order.
  SessionFixture swapped;
  RampPalette(swapped.ws);
  swapped.Enter("FADE CMP[0-31][0-47],0,0,0,LINEAR,PAL[0-255] ");
  EXPECT_EQ(swapped.ws.CMP, linear.ws.CMP);
}

// The palette of RampPalette with full-bright colours at 224..255: each a
// colour near a darkened one (a dark red, a grey), which a fade without
// kept entries would pick.
void PaletteWithGlows(Workspace& ws) {
  RampPalette(ws);
  for (int e = 224; e < 256; ++e) {
    const auto v = static_cast<int16_t>((e - 224) * 2);
    ws.PAL[e] = e % 2 ? std::array<int16_t, 3>{v, 0, 0} : std::array<int16_t, 3>{v, v, v};
  }
}

// What every FADE with kept entries must leave: inside the target, a kept
// colour's column is its own entry at every level, and no other cell holds
// a kept entry; outside it every cell is as it was, the HL row too; the
// rest is the slow search's.
TEST(Fade, KeptColoursShowThemselvesAndNoOtherCellOfTheTargetTakesThem) {
  const struct {
    const char* statement;
    int first_level, last_level, first_colour, last_colour;
    int first_entry, last_entry;
    bool linear;
    std::vector<std::pair<int, int>> kept;
  } cases[] = {
      {"FADE CMP[0-31][0-255],0,0,0,KEEP[224-255]", 0, 31, 0, 255, 0, 255, false, {{224, 255}}},
      {"FADE CMP[0-31][0-255],0,0,0,KEEP[224-255],KEEP[0-0]",
       0,
       31,
       0,
       255,
       0,
       255,
       false,
       {{224, 255}, {0, 0}}},
      // Options in any order, kept ranges reversed, overlapping, single.
      {"FADE CMP[0-31][0-255],20,24,30,KEEP[255-240],LINEAR,KEEP[7],KEEP[230-245]",
       0,
       31,
       0,
       255,
       0,
       255,
       true,
       {{224 + 6, 255}, {7, 7}}},
      {"FADE CMP[0-31][0-255],0,0,0,LINEAR,KEEP[224-255],PAL[0-239]",
       0,
       31,
       0,
       255,
       0,
       239,
       true,
       {{224, 255}}},
      {"FADE CMP[0-31][0-255],63,0,0,PAL[16-47],KEEP[20-30]",
       0,
       31,
       0,
       255,
       16,
       47,
       false,
       {{20, 30}}},
      // A target of part of the map: the kept colours outside it are still
      // no candidates, and their cells outside the target stay as they were.
      {"FADE CMP[5-20][100-240],0,0,0,KEEP[224-255],KEEP[10-12]",
       5,
       20,
       100,
       240,
       0,
       255,
       false,
       {{224, 255}, {10, 12}}},
      {"FADE CMP[20-5][240-100],0,0,0,KEEP[0-200]", 5, 20, 100, 240, 0, 255, false, {{0, 200}}},
      // Every colour of the target kept: no candidate is needed.
      {"FADE CMP[0-31][224-255],0,0,0,KEEP[0-255]", 0, 31, 224, 255, 0, 255, false, {{0, 255}}},
      {"FADE CMP[0-31][0-255],0,0,0,KEEP[0-127],KEEP[128-255]",
       0,
       31,
       0,
       255,
       0,
       255,
       false,
       {{0, 255}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.statement);
    SessionFixture f;
    test::CommandPattern(f.ws);
    PaletteWithGlows(f.ws);
    const Workspace before = f.ws;
    f.Enter(std::string(c.statement) + " ");
    ASSERT_TRUE(f.shown.empty()) << f.shown[0].text;
    std::bitset<kPalEntries> kept;
    for (const auto& [first, last] : c.kept) {
      for (int e = first; e <= last; ++e) kept.set(e);
    }
    for (int level = 0; level < kLevels; ++level) {
      for (int colour = 0; colour < kColours; ++colour) {
        const int got = Cmp(f.ws, level, colour);
        const bool inside = level >= c.first_level && level <= c.last_level &&
                            colour >= c.first_colour && colour <= c.last_colour;
        if (!inside) {
          ASSERT_EQ(got, Cmp(before, level, colour)) << "outside, " << level << ", " << colour;
        } else if (kept[colour]) {
          ASSERT_EQ(got, colour) << "kept, level " << level;
        } else {
          ASSERT_FALSE(kept[got]) << level << ", " << colour << " shows kept entry " << got;
          ASSERT_GE(got, c.first_entry);
          ASSERT_LE(got, c.last_entry);
        }
      }
    }
    FadeRequest request;
    request.first_level = c.first_level;
    request.last_level = c.last_level;
    request.first_colour = c.first_colour;
    request.last_colour = c.last_colour;
    request.first_entry = c.first_entry;
    request.last_entry = c.last_entry;
    request.linear = c.linear;
    request.keep = kept;
    request.toward = {static_cast<int>(ReadNumber(CommaField(c.statement, 2))),
                      static_cast<int>(ReadNumber(CommaField(c.statement, 3))),
                      static_cast<int>(ReadNumber(CommaField(c.statement, 4)))};
    ExpectSameMap(f.ws.CMP, SlowFade(before.PAL, before.CMP, request));
    for (int i = kHlBase; i < kCmpEntries; ++i) ASSERT_EQ(f.ws.CMP[i], before.CMP[i]) << i;
    EXPECT_EQ(f.ws.PAL, before.PAL);
  }
}

TEST(Fade, OneKeepDoesWhatACandidateRangeAndAnAssignmentDid) {
  std::mt19937 g(4242);
  std::vector<Palette> palettes = {test::DemoPalette()};
  for (int n = 0; n < 3; ++n) palettes.push_back(RandomPalette(g));
  for (const Palette& pal : palettes) {
    for (const char* linear : {"", ",LINEAR"}) {
      SessionFixture two;
      SessionFixture one;
      for (SessionFixture* f : {&two, &one}) {
        f->ws.PAL = pal;
        f->ws.CMP = test::DemoColourMap();
      }
      two.Enter(std::string("FADE CMP[0-31][0-223],0,0,0,PAL[0-223]") + linear + " ");
      two.Enter("CMP[0-31][224-255]=224-255 ");
      one.Enter(std::string("FADE CMP[0-31][0-255],0,0,0,KEEP[224-255]") + linear + " ");
      ASSERT_TRUE(two.shown.empty() && one.shown.empty());
      EXPECT_EQ(one.ws.CMP, two.ws.CMP) << linear;
    }
  }
}

TEST(Fade, RefusesABadOperandAndChangesNothing) {
  test::ExpectRefused({
      {"FADE PAL[0][0],0,0,0 ", "Syntax Error!"},  // not the colour map
      {"FADE L0[0-255],0,0,0 ", "Syntax Error!"},
      {"FADE XYZ[0],0,0,0 ", "Unknown Array!..."},
      {"FADE CMP[0-31],0,0,0 ", "Syntax Error!"},  // the second pair missing
      {"FADE CMP[0-31][0-255],0,0 ", "Syntax Error!"},
      {"FADE CMP[0-31][0-255] ", "Syntax Error!"},
      {"FADE CMP[0-31][0-255],64,0,0 ", "Overflow!"},
      {"FADE CMP[0-31][0-255],0,0,-1 ", "Overflow!"},
      {"FADE CMP[0-31][0-255],0,10000,0 ", "Overflow!"},
      {"FADE CMP[0-31][0-255],0,0,0,PAL[0-256] ", "Overflow!"},
      {"FADE CMP[0-31][0-255],0,0,0,PAL[0-31][0] ", "Syntax Error!"},  // components
      {"FADE CMP[0-31][0-255],0,0,0,L0[0-31] ", "Syntax Error!"},
      {"FADE CMP[0-31][0-255],0,0,0,PAL ", "Syntax Error!"},
      {"FADE CMP[0-31][0-255],0,0,0,FOG ", "Syntax Error!"},
      {"FADE CMP[0-31][0-255],0,0,0,LINEAR,LINEAR ", "Syntax Error!"},
      {"FADE CMP[0-31][0-255],0,0,0,PAL[0-9],PAL[0-9] ", "Syntax Error!"},
      {"FADE CMP[0-31][0-255],0,0,0,PAL[0-9],LINEAR, ", "Syntax Error!"},
      {"FADE CMP[0-31][0-255],0,0,0,KEEP[0-256] ", "Overflow!"},
      {"FADE CMP[0-31][0-255],0,0,0,KEEP[0-31][0] ", "Syntax Error!"},  // components
      {"FADE CMP[0-31][0-255],0,0,0,KEEP ", "Syntax Error!"},
      {"FADE CMP[0-31][0-255],0,0,0,KEEP224 ", "Syntax Error!"},
      {"FADE CMP[0-31][0-255],0,0,0,KEEP[1-9],PAL[0-9],PAL[0-9] ", "Syntax Error!"},
      {"FADE CMP[0-31][0-255],0,0,0,KEEP[1-9],, ", "Syntax Error!"},
      // Every candidate kept, and colours that are not kept to show.
      {"FADE CMP[0-31][0-255],0,0,0,PAL[224-255],KEEP[224-255] ", "Syntax Error!"},
      {"FADE CMP[0-31][0-255],0,0,0,PAL[0-127],KEEP[0-99],KEEP[90-127] ", "Syntax Error!"},
      {"FADE CMP[0-31][0-9],0,0,0,KEEP[0-8],PAL[0-8] ", "Syntax Error!"},
  });
}

}  // namespace
}  // namespace tovik
