// RAMP against a slow version written out here entry by entry, its ramps at
// points that can be worked out by hand, the ranges that change nothing and
// the statements it refuses.
#include "lang/ramp.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "lang/commands_test_support.h"
#include "model/colour.h"
#include "tests/demo_files.h"

namespace tovik {
namespace {

using test::SessionFixture;
using Rgb = std::array<int16_t, 3>;

// ---- The slow version ---------------------------------------------------

// The 6-bit level whose shown value is nearest, all 64 tried, the lower of
// two equally near.
int16_t SlowLevel(double encoded) {
  int16_t best = 0;
  for (int16_t c = 1; c < 64; ++c) {
    const double shown = ((c << 2) | (c >> 4)) / 255.0;
    const double best_shown = ((best << 2) | (best >> 4)) / 255.0;
    if (std::abs(shown - encoded) < std::abs(best_shown - encoded)) best = c;
  }
  return best;
}

Rgb SlowRounded(const colour::LinearRgb& c) {
  return {SlowLevel(colour::LinearToSrgb(c.r)), SlowLevel(colour::LinearToSrgb(c.g)),
          SlowLevel(colour::LinearToSrgb(c.b))};
}

double Shown(int16_t v) { return colour::SrgbToLinear(((v & 63) * 4 + ((v & 63) >> 4)) / 255.0); }

bool IsGrey(const Rgb& c) { return (c[0] & 63) == (c[1] & 63) && (c[1] & 63) == (c[2] & 63); }

// The colour of entry i of a ramp over first..last from `from` to `to`.
Rgb SlowRampEntry(const Rgb& from, const Rgb& to, int first, int last, int i, RampSpace space) {
  const double t = static_cast<double>(i - first) / (last - first);
  if (space == RampSpace::Linear) {
    return SlowRounded({Shown(from[0]) + (Shown(to[0]) - Shown(from[0])) * t,
                        Shown(from[1]) + (Shown(to[1]) - Shown(from[1])) * t,
                        Shown(from[2]) + (Shown(to[2]) - Shown(from[2])) * t});
  }
  const colour::Oklab a = colour::OklabOf6(from[0], from[1], from[2]);
  const colour::Oklab b = colour::OklabOf6(to[0], to[1], to[2]);
  if (space == RampSpace::Oklab) {
    return SlowRounded(
        colour::IntoGamut({a.L + (b.L - a.L) * t, a.a + (b.a - a.a) * t, a.b + (b.b - a.b) * t}));
  }
  // Through the hue: of the turns from the one hue to the other (the direct
  // one and the two that go once more round), the smallest; of a half turn
  // either way, the rising one. A grey takes the other end's hue.
  const double ca = std::hypot(a.a, a.b);
  const double cb = std::hypot(b.a, b.b);
  double ha = std::atan2(a.b, a.a) * 180 / std::numbers::pi;
  double hb = std::atan2(b.b, b.a) * 180 / std::numbers::pi;
  if (IsGrey(from)) ha = hb;
  if (IsGrey(to)) hb = ha;
  double turn = hb - ha;
  for (const double other : {hb - ha + 360, hb - ha - 360}) {
    if (std::abs(other) < std::abs(turn) || (std::abs(other) == std::abs(turn) && other > turn)) {
      turn = other;
    }
  }
  const double c = ca + (cb - ca) * t;
  const double h = (ha + turn * t) * std::numbers::pi / 180;
  return SlowRounded(colour::IntoGamut({a.L + (b.L - a.L) * t, c * std::cos(h), c * std::sin(h)}));
}

Palette SlowRamp(Palette pal, int first, int last, RampSpace space) {
  const Rgb from = pal[first];
  const Rgb to = pal[last];
  for (int i = first + 1; i < last; ++i) pal[i] = SlowRampEntry(from, to, first, last, i, space);
  return pal;
}

// ---- Cases --------------------------------------------------------------

Palette RandomPalette(std::mt19937& g) {
  Palette pal{};
  for (auto& e : pal) {
    for (auto& c : e) c = static_cast<int16_t>(g() % 64);
  }
  // Greys, so that the hue of an end is undefined in some ramps.
  for (int n = 0; n < 40; ++n) {
    const auto v = static_cast<int16_t>(g() % 64);
    pal[g() % 256] = {v, v, v};
  }
  return pal;
}

constexpr RampSpace kSpaces[] = {RampSpace::Oklab, RampSpace::Oklch, RampSpace::Linear};
const char* SpaceName(RampSpace s) {
  return s == RampSpace::Oklab ? "Oklab" : s == RampSpace::Oklch ? "OKLCH" : "LINEAR";
}

void ExpectSamePalette(const Palette& got, const Palette& want, const Palette& before) {
  int differences = 0;
  for (int e = 0; e < kPalEntries && differences < 5; ++e) {
    if (got[e] != want[e]) {
      ADD_FAILURE() << "entry " << e << " (was " << before[e][0] << "," << before[e][1] << ","
                    << before[e][2] << "): " << got[e][0] << "," << got[e][1] << "," << got[e][2]
                    << ", the slow version gives " << want[e][0] << "," << want[e][1] << ","
                    << want[e][2];
      ++differences;
    }
  }
}

TEST(Ramp, FillsTheEntriesAsTheSlowVersionDoesOnRandomAndDemoPalettes) {
  std::mt19937 g(3001);
  std::vector<std::pair<std::string, Palette>> palettes = {{"demo", test::DemoPalette()}};
  for (int n = 0; n < 8; ++n) palettes.push_back({"random " + std::to_string(n), RandomPalette(g)});
  for (const auto& [name, pal] : palettes) {
    // The whole palette, a short and a long stretch, ends that are greys.
    std::vector<std::pair<int, int>> ranges = {{0, 255}, {3, 6}, {31, 47}};
    for (int k = 0; k < 12; ++k) {
      const int a = static_cast<int>(g() % 256);
      const int b = static_cast<int>(g() % 256);
      ranges.emplace_back(std::min(a, b), std::max(a, b));
    }
    for (const RampSpace space : kSpaces) {
      for (const auto& [first, last] : ranges) {
        SCOPED_TRACE(name + ", " + SpaceName(space) + ", " + std::to_string(first) + ".." +
                     std::to_string(last));
        auto ws = std::make_unique<Workspace>();
        ws->PAL = pal;
        RampPalette(*ws, first, last, space);
        ExpectSamePalette(ws->PAL, SlowRamp(pal, first, last, space), pal);
      }
    }
  }
}

// Ramps whose every step can be said without the slow version.
TEST(Ramp, RampsBetweenKnownColoursGoWhereTheySay) {
  const auto ramp = [](Rgb from, Rgb to, RampSpace space) {
    auto ws = std::make_unique<Workspace>();
    ws->PAL[10] = from;
    ws->PAL[20] = to;
    RampPalette(*ws, 10, 20, space);
    return ws->PAL;
  };
  for (const RampSpace space : kSpaces) {
    SCOPED_TRACE(SpaceName(space));
    // Between one colour and itself, every entry is that colour.
    for (const Rgb& c : {Rgb{0, 0, 0}, Rgb{63, 63, 63}, Rgb{40, 12, 33}, Rgb{63, 0, 0}}) {
      const Palette p = ramp(c, c, space);
      for (int e = 10; e <= 20; ++e) ASSERT_EQ(p[e], c) << e;
    }
    // Black to white is a grey ramp, darkest first, each step brighter.
    const Palette grey = ramp({0, 0, 0}, {63, 63, 63}, space);
    for (int e = 11; e <= 20; ++e) {
      EXPECT_TRUE(IsGrey(grey[e])) << e;
      EXPECT_GT(grey[e][0], grey[e - 1][0]) << e;
    }
  }
  // The middle of black and white: half the light (encoded 0.735, level 46),
  // or Oklab's middle lightness 0.5, a linear light of 0.125, encoded 0.3885:
  // nearer level 25's shown 101/255 than level 24's 97/255, although
  // 0.3885 x 63 = 24.48 would round to 24.
  EXPECT_EQ(ramp({0, 0, 0}, {63, 63, 63}, RampSpace::Linear)[15], (Rgb{46, 46, 46}));
  EXPECT_EQ(ramp({0, 0, 0}, {63, 63, 63}, RampSpace::Oklab)[15], (Rgb{25, 25, 25}));
  EXPECT_EQ(ramp({0, 0, 0}, {63, 63, 63}, RampSpace::Oklch)[15], (Rgb{25, 25, 25}));

  // Red to blue through the hue goes the shorter way, by magenta, never by
  // green; straight through Oklab the middle loses chroma.
  const Palette hue = ramp({63, 0, 0}, {0, 0, 63}, RampSpace::Oklch);
  const Palette straight = ramp({63, 0, 0}, {0, 0, 63}, RampSpace::Oklab);
  for (int e = 11; e < 20; ++e) {
    EXPECT_LE(hue[e][1], 2) << e << ": no green on the way";
    EXPECT_GT(hue[e][0] + hue[e][2], 50) << e;
  }
  const auto chroma = [](const Rgb& c) {
    return colour::OklchFromOklab(colour::OklabOf6(c[0], c[1], c[2])).C;
  };
  EXPECT_GT(chroma(hue[15]), chroma(straight[15]));

  // From a grey the hue is the other end's all the way: a grey to a red
  // gives reds (and greys) only, never another hue.
  const Palette from_grey = ramp({32, 32, 32}, {63, 0, 0}, RampSpace::Oklch);
  for (int e = 11; e < 20; ++e) {
    const colour::Oklch c =
        colour::OklchFromOklab(colour::OklabOf6(from_grey[e][0], from_grey[e][1], from_grey[e][2]));
    const colour::Oklch red = colour::OklchFromOklab(colour::OklabOf6(63, 0, 0));
    EXPECT_NEAR(c.h, red.h, 12) << e;
  }
  // A half turn goes the way of rising hue from the lower entry, so the
  // order of the two ends in the statement changes nothing.
  SessionFixture up;
  SessionFixture down;
  for (SessionFixture* f : {&up, &down}) {
    f->ws.PAL[0] = {40, 20, 20};
    f->ws.PAL[8] = {20, 40, 40};
  }
  up.Enter("RAMP PAL[0-8],OKLCH ");
  down.Enter("RAMP PAL[8-0],OKLCH ");
  EXPECT_EQ(up.ws.PAL, down.ws.PAL);
}

// Each ramp takes only the entries strictly between its ends; every other
// entry and every other table stays as it was.
TEST(Ramp, ChangesOnlyTheEntriesBetweenItsEnds) {
  const struct {
    const char* statement;
    int first, last;  // the ends, in order
    RampSpace space;
    bool changes;
  } cases[] = {
      {"RAMP PAL[10-40]", 10, 40, RampSpace::Oklab, true},
      {"RAMP PAL[40-10]", 10, 40, RampSpace::Oklab, true},  // the same ramp
      {"RAMP PAL[ 0 - 255 ] , OKLCH", 0, 255, RampSpace::Oklch, true},
      {"RAMP PAL[100-3],LINEAR", 3, 100, RampSpace::Linear, true},
      {"RAMP PAL[7-9],OKLCH", 7, 9, RampSpace::Oklch, true},  // one entry between
      {"RAMP PAL[7-8]", 7, 8, RampSpace::Oklab, false},       // adjacent: nothing between
      {"RAMP PAL[7]", 7, 7, RampSpace::Oklab, false},
      {"RAMP PAL[9-9],LINEAR", 9, 9, RampSpace::Linear, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.statement);
    SessionFixture f;
    test::CommandPattern(f.ws);
    const Workspace before = f.ws;
    f.Enter(std::string(c.statement) + " ");
    ASSERT_TRUE(f.shown.empty()) << f.shown[0].text;
    ExpectSamePalette(f.ws.PAL, SlowRamp(before.PAL, c.first, c.last, c.space), before.PAL);
    EXPECT_EQ(f.ws.PAL[c.first], before.PAL[c.first]);
    EXPECT_EQ(f.ws.PAL[c.last], before.PAL[c.last]);
    EXPECT_EQ(f.ws.CMP, before.CMP);
    EXPECT_EQ(f.ws.LRows, before.LRows);
    EXPECT_EQ(f.ws.BM, before.BM);
    EXPECT_EQ(f.ws.PaletteUnsaved, c.changes);
    EXPECT_FALSE(f.ws.ColourMapUnsaved);
    // The display shows the new palette at once.
    const int middle = (c.first + c.last) / 2;
    EXPECT_EQ(f.backend.display().Palette()[middle].r, f.ws.PAL[middle][0]);
  }
}

TEST(Ramp, ReadsItsEndsAsTheDisplayShowsThem) {
  // Components past 63 show their low six bits, and the ramp starts from
  // what is shown; the ends themselves keep what they hold.
  auto ws = std::make_unique<Workspace>();
  ws->PAL[0] = {64 + 10, 128 + 20, 30};
  ws->PAL[4] = {50, 40, 192 + 30};
  RampPalette(*ws, 0, 4, RampSpace::Oklab);
  Palette shown = ws->PAL;
  shown[0] = {10, 20, 30};
  shown[4] = {50, 40, 30};
  Palette want = SlowRamp(shown, 0, 4, RampSpace::Oklab);
  want[0] = ws->PAL[0];
  want[4] = ws->PAL[4];
  EXPECT_EQ(ws->PAL, want);
  EXPECT_EQ(ws->PAL[0], (Rgb{64 + 10, 128 + 20, 30}));
}

TEST(Ramp, RefusesABadStatementAndChangesNothing) {
  test::ExpectRefused({
      {"RAMP PAL[0-255],HSV ", "Syntax Error!"},
      {"RAMP PAL[0-255],OKLCH,LINEAR ", "Syntax Error!"},
      {"RAMP PAL[0-255],LINEAR,LINEAR ", "Syntax Error!"},
      {"RAMP PAL[0-255], ", "Syntax Error!"},
      {"RAMP PAL[0-255][0] ", "Syntax Error!"},  // components
      {"RAMP CMP[0][0-9] ", "Syntax Error!"},
      {"RAMP L0[0-9] ", "Syntax Error!"},
      {"RAMP OKLCH,PAL[0-9] ", "Unknown Array!..."},
      {"RAMP XYZ[1-9] ", "Unknown Array!..."},
      {"RAMP PAL[0-256] ", "Overflow!"},
      {"RAMP PAL[300-2],OKLCH ", "Overflow!"},
  });
}

}  // namespace
}  // namespace tovik
