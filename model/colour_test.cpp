// The colour maths against the plain definitions, over the small domains
// whole.
#include "model/colour.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <vector>

namespace tovik::colour {
namespace {

TEST(Colour, EverySixBitLevelExpandsAndComesBack) {
  for (int c = 0; c < 64; ++c) {
    const int e = Expand6To8(c);
    EXPECT_LE(std::abs(e - c * 255.0 / 63.0), 1.0) << c;
    EXPECT_EQ(Nearest6(e), c) << c;
    EXPECT_EQ(Expand6To8(c + 64), e) << "only the low 6 bits count";
  }
  // Every 8-bit value goes to the level whose exact scaling is nearest.
  for (int v = 0; v < 256; ++v) {
    const int n = Nearest6(v);
    for (int c = 0; c < 64; ++c) {
      EXPECT_LE(std::abs(n * 255.0 / 63.0 - v), std::abs(c * 255.0 / 63.0 - v) + 1e-9) << v;
    }
  }
  EXPECT_EQ(Nearest6(-5), 0);
  EXPECT_EQ(Nearest6(300), 63);
}

TEST(Colour, SrgbAndOklabRoundTripAndHitTheirKnownPoints) {
  for (int v = 0; v < 256; ++v) {
    EXPECT_NEAR(LinearToSrgb(SrgbToLinear(v / 255.0)) * 255.0, v, 1e-9) << v;
  }
  const Oklab white = OklabFrom8(255, 255, 255);
  EXPECT_NEAR(white.L, 1.0, 1e-4);
  EXPECT_NEAR(white.a, 0.0, 1e-4);
  EXPECT_NEAR(white.b, 0.0, 1e-4);
  EXPECT_EQ(OklabFrom8(0, 0, 0), (Oklab{0, 0, 0}));
  // Pure red's published Oklab coordinates.
  const Oklab red = OklabFrom8(255, 0, 0);
  EXPECT_NEAR(red.L, 0.62796, 1e-4);
  EXPECT_NEAR(red.a, 0.22486, 1e-4);
  EXPECT_NEAR(red.b, 0.12585, 1e-4);
  for (const int c : {0, 1, 17, 40, 63}) {
    const LinearRgb lin{SrgbToLinear(c / 63.0), 0.3, SrgbToLinear(1 - c / 63.0)};
    const LinearRgb back = LinearFromOklab(OklabFromLinear(lin));
    EXPECT_NEAR(back.r, lin.r, 1e-6) << c;  // the matrices hold ten digits
    EXPECT_NEAR(back.g, lin.g, 1e-6) << c;  // the matrices hold ten digits
    EXPECT_NEAR(back.b, lin.b, 1e-6) << c;  // the matrices hold ten digits
  }
}

// The nearest entry by the plain definition: every candidate, the distance
// written out.
int SlowNearest(const Palette& pal, const Oklab& want, int first, int last) {
  int best = -1;
  double best_d = 0;
  for (int i = first; i <= last; ++i) {
    const Oklab p = OklabOf6(pal[i][0], pal[i][1], pal[i][2]);
    const double d = (p.L - want.L) * (p.L - want.L) + (p.a - want.a) * (p.a - want.a) +
                     (p.b - want.b) * (p.b - want.b);
    if (best < 0 || d < best_d) {
      best = i;
      best_d = d;
    }
  }
  return best;
}

TEST(Colour, NearestEntryIsTheTrueNearestWithTheLowestIndexOnATie) {
  std::mt19937 g(7);
  Palette pal{};
  for (auto& e : pal) {
    for (auto& c : e) c = static_cast<int16_t>(g() % 64);
  }
  pal[40] = pal[9];  // a duplicate colour: the lower index wins
  const PaletteLab lab = PaletteOklab(pal);
  EXPECT_EQ(NearestEntry(lab, lab[40]), 9);
  EXPECT_EQ(NearestEntry(lab, lab[40], 10, 255), 40);
  for (int n = 0; n < 2000; ++n) {
    const Oklab want = OklabFrom8(g() % 256, g() % 256, g() % 256);
    const int first = static_cast<int>(g() % 256);
    const int last = first + static_cast<int>(g() % (256 - first));
    ASSERT_EQ(NearestEntry(lab, want, first, last), SlowNearest(pal, want, first, last)) << n;
  }
}

TEST(Colour, TheLinearTableIsTheTransferFunction) {
  for (int v = 0; v < 256; ++v) {
    EXPECT_EQ(LinearOf8(static_cast<uint8_t>(v)), SrgbToLinear(v / 255.0)) << v;
  }
  std::mt19937 g(3);
  for (int n = 0; n < 1000; ++n) {
    const uint8_t r = g() % 256, gr = g() % 256, b = g() % 256;
    EXPECT_EQ(OklabFromLinear({LinearOf8(r), LinearOf8(gr), LinearOf8(b)}), OklabFrom8(r, gr, b));
  }
}

// The prepared search gives NearestEntry's answers, ties included, on
// palettes with duplicates, on one of a single grey repeated and on colours
// outside the gamut (as an error-spreading mapping asks for).
TEST(Colour, NearestSearchAgreesWithTheExhaustiveSearch) {
  std::mt19937 g(11);
  const auto random_palette = [&](int levels) {
    Palette pal{};
    for (auto& e : pal) {
      for (auto& c : e) c = static_cast<int16_t>(g() % levels);
    }
    return pal;
  };
  std::vector<Palette> palettes = {random_palette(64), random_palette(4), Palette{}};
  palettes[0][200] = palettes[0][3];
  for (int i = 0; i < kPalEntries; ++i) palettes[2][i] = {20, 20, 20};
  for (const Palette& pal : palettes) {
    const PaletteLab lab = PaletteOklab(pal);
    const NearestSearch search(lab);
    for (int i = 0; i < kPalEntries; ++i)
      ASSERT_EQ(search.Nearest(lab[i]), NearestEntry(lab, lab[i]));
    std::uniform_real_distribution<double> L(-0.2, 1.2), ab(-0.6, 0.6);
    for (int n = 0; n < 3000; ++n) {
      const Oklab want =
          n % 2 ? OklabFrom8(g() % 256, g() % 256, g() % 256) : Oklab{L(g), ab(g), ab(g)};
      ASSERT_EQ(search.Nearest(want), NearestEntry(lab, want)) << n;
    }
  }
}

TEST(Colour, NearestLevelIsNearest6OnEveryEightBitValueAndHeldAtTheEnds) {
  for (int v = 0; v < 256; ++v) EXPECT_EQ(NearestLevel(v / 255.0), Nearest6(v)) << v;
  for (int c = 0; c < 64; ++c) {
    EXPECT_EQ(NearestLevel(c / 63.0), c);
    EXPECT_EQ(NearestLevel((c + 0.5) / 63.0 - 1e-9), c) << "just below a half";
  }
  EXPECT_EQ(NearestLevel(-0.5), 0);
  EXPECT_EQ(NearestLevel(1.7), 63);
  EXPECT_EQ(NearestLevel(std::nan("")), 0);
}

// The level whose shown value is nearest, found by trying all 64, the lower
// of two equally near.
int SlowNearestShownLevel(double encoded) {
  int best = 0;
  for (int c = 1; c < 64; ++c) {
    if (std::abs(Expand6To8(c) / 255.0 - encoded) < std::abs(Expand6To8(best) / 255.0 - encoded)) {
      best = c;
    }
  }
  return best;
}

TEST(Colour, NearestShownLevelIsTheLevelWhoseShownValueIsNearest) {
  std::vector<double> values = {-0.5, -1e-9, 0, 1, 1 + 1e-9, 1.7};
  for (int v = 0; v <= 100000; ++v) values.push_back(v / 100000.0);
  // Either side of the middle between every two neighbouring shown values,
  // where the answer changes and value x 63 would round the other way.
  for (int c = 0; c < 63; ++c) {
    const double middle = (Expand6To8(c) + Expand6To8(c + 1)) / 510.0;
    values.insert(values.end(), {middle - 1e-12, middle + 1e-12});
  }
  int differs_from_nearest_level = 0;
  for (const double v : values) {
    ASSERT_EQ(NearestShownLevel(v), SlowNearestShownLevel(v)) << v;
    differs_from_nearest_level += NearestShownLevel(v) != NearestLevel(v);
  }
  EXPECT_GT(differs_from_nearest_level, 0) << "the two roundings are not the same";
  for (int c = 0; c < 64; ++c) EXPECT_EQ(NearestShownLevel(Encoded6(c)), c);
  EXPECT_EQ(NearestShownLevel(std::nan("")), 0);
}

TEST(Colour, OklchIsOklabInPolarForm) {
  const Oklab red = OklabFrom8(255, 0, 0);
  const Oklch polar = OklchFromOklab(red);
  EXPECT_EQ(polar.L, red.L);
  EXPECT_NEAR(polar.C, std::hypot(red.a, red.b), 1e-15);
  EXPECT_NEAR(polar.h, 29.23, 0.01);  // red's published Oklch hue
  const Oklab back = OklabFromOklch(polar);
  EXPECT_NEAR(back.a, red.a, 1e-15);
  EXPECT_NEAR(back.b, red.b, 1e-15);
  // The hue lies in (-180, 180]: the negative a axis is 180, never -180.
  EXPECT_EQ(OklchFromOklab({0.5, -0.1, -0.0}).h, 180);
  EXPECT_EQ(OklchFromOklab({0.5, -0.1, 0.0}).h, 180);
  EXPECT_NEAR(OklchFromOklab({0.5, 0.0, -0.1}).h, -90, 1e-12);
}

TEST(Colour, IntoGamutKeepsShowableColoursAndBringsOthersInAlongTheirHue) {
  // Every colour the display shows comes back as itself.
  for (int c = 0; c < 64; c += 3) {
    for (const auto& [r, g, b] : {std::array{c, 63 - c, 0}, std::array{c, c, c},
                                  std::array{0, c, 63}, std::array{63, c / 2, c}}) {
      const LinearRgb lin = IntoGamut(OklabOf6(r, g, b));
      EXPECT_EQ(NearestLevel(LinearToSrgb(lin.r)), r);
      EXPECT_EQ(NearestLevel(LinearToSrgb(lin.g)), g);
      EXPECT_EQ(NearestLevel(LinearToSrgb(lin.b)), b);
    }
  }
  // Lightness outside 0..1 is held: black and white, to the last 6-bit level.
  const auto levels = [](const LinearRgb& c) {
    return std::array{NearestLevel(LinearToSrgb(c.r)), NearestLevel(LinearToSrgb(c.g)),
                      NearestLevel(LinearToSrgb(c.b))};
  };
  EXPECT_EQ(levels(IntoGamut({-0.3, 0.2, 0.1})), (std::array{0, 0, 0}));
  EXPECT_EQ(levels(IntoGamut({1.4, -0.1, 0.1})), (std::array{63, 63, 63}));
  // A red of twice the chroma the display has: brought in at its own
  // lightness and hue, on the edge of what can be shown.
  const Oklch red = OklchFromOklab(OklabFrom8(255, 0, 0));
  const Oklab wide = OklabFromOklch({red.L, 2 * red.C, red.h});
  const LinearRgb in = IntoGamut(wide);
  for (const double v : {in.r, in.g, in.b}) {
    EXPECT_GE(v, 0.0);
    EXPECT_LE(v, 1.0);
  }
  const Oklch got = OklchFromOklab(OklabFromLinear(in));
  EXPECT_NEAR(got.L, red.L, 1e-6);
  EXPECT_NEAR(got.h, red.h, 1e-4);
  EXPECT_NEAR(got.C, red.C, 1e-3) << "the red is the most chroma that hue holds at that lightness";
}

}  // namespace
}  // namespace tovik::colour
