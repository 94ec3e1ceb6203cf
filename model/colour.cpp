#include "model/colour.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>

namespace tovik::colour {

int Nearest6(int value8) {
  const int v = value8 < 0 ? 0 : value8 > 255 ? 255 : value8;
  // (v x 63 + 127) / 255 rounds v x 63 / 255 to the nearest integer; no
  // value lies exactly half-way, as 255 is odd.
  return (v * 63 + 127) / 255;
}

double SrgbToLinear(double encoded) {
  return encoded <= 0.04045 ? encoded / 12.92 : std::pow((encoded + 0.055) / 1.055, 2.4);
}

double LinearToSrgb(double linear) {
  return linear <= 0.0031308 ? 12.92 * linear : 1.055 * std::pow(linear, 1.0 / 2.4) - 0.055;
}

Oklab OklabFromLinear(const LinearRgb& c) {
  const double l = 0.4122214708 * c.r + 0.5363325363 * c.g + 0.0514459929 * c.b;
  const double m = 0.2119034982 * c.r + 0.6806995451 * c.g + 0.1073969566 * c.b;
  const double s = 0.0883024619 * c.r + 0.2817188376 * c.g + 0.6299787005 * c.b;
  const double l_ = std::cbrt(l), m_ = std::cbrt(m), s_ = std::cbrt(s);
  return {0.2104542553 * l_ + 0.7936177850 * m_ - 0.0040720468 * s_,
          1.9779984951 * l_ - 2.4285922050 * m_ + 0.4505937099 * s_,
          0.0259040371 * l_ + 0.7827717662 * m_ - 0.8086757660 * s_};
}

LinearRgb LinearFromOklab(const Oklab& c) {
  const double l_ = c.L + 0.3963377774 * c.a + 0.2158037573 * c.b;
  const double m_ = c.L - 0.1055613458 * c.a - 0.0638541728 * c.b;
  const double s_ = c.L - 0.0894841775 * c.a - 1.2914855480 * c.b;
  const double l = l_ * l_ * l_, m = m_ * m_ * m_, s = s_ * s_ * s_;
  return {4.0767416621 * l - 3.3077115913 * m + 0.2309699292 * s,
          -1.2684380046 * l + 2.6097574011 * m - 0.3413193965 * s,
          -0.0041960863 * l - 0.7034186147 * m + 1.7076147010 * s};
}

Oklab OklabFrom8(int r8, int g8, int b8) {
  return OklabFromLinear(
      {SrgbToLinear(r8 / 255.0), SrgbToLinear(g8 / 255.0), SrgbToLinear(b8 / 255.0)});
}

Oklab OklabOf6(int r6, int g6, int b6) {
  return OklabFrom8(Expand6To8(r6), Expand6To8(g6), Expand6To8(b6));
}

Oklab OklabFromSrgb(double r, double g, double b) {
  return OklabFromLinear({SrgbToLinear(r), SrgbToLinear(g), SrgbToLinear(b)});
}

int NearestLevel(double encoded) {
  if (!(encoded > 0)) return 0;  // NaN too
  if (encoded >= 1) return 63;
  return static_cast<int>(std::floor(encoded * 63 + 0.5));
}

int NearestShownLevel(double encoded) {
  // The shown values lie within half a step of value x 63, so the nearest
  // is NearestLevel's answer or one of its two neighbours.
  const int guess = NearestLevel(encoded);
  int best = guess;
  double best_d = std::abs(Encoded6(guess) - encoded);
  for (int level = std::max(guess - 1, 0); level <= std::min(guess + 1, kMaxLevel); ++level) {
    const double d = std::abs(Encoded6(level) - encoded);
    if (d < best_d || (d == best_d && level < best)) {
      best = level;
      best_d = d;
    }
  }
  return best;
}

Oklch OklchFromOklab(const Oklab& c) {
  constexpr double kDegrees = 180.0 / std::numbers::pi;
  const double h = std::atan2(c.b, c.a) * kDegrees;
  // atan2 gives -180 for a hue exactly on the negative axis with b = -0;
  // the polar form keeps every hue in (-180, 180].
  return {c.L, std::hypot(c.a, c.b), h <= -180 ? h + 360 : h};
}

Oklab OklabFromOklch(const Oklch& c) {
  constexpr double kRadians = std::numbers::pi / 180.0;
  return {c.L, c.C * std::cos(c.h * kRadians), c.C * std::sin(c.h * kRadians)};
}

namespace {

// A linear channel this far outside 0..1 still counts as inside: the Oklab
// matrices hold ten digits, so a colour of the display that goes through
// Oklab and back can land a few millionths outside.
constexpr double kGamutSlack = 1e-6;

bool Inside(const LinearRgb& c) {
  const auto in = [](double v) { return v >= -kGamutSlack && v <= 1 + kGamutSlack; };
  return in(c.r) && in(c.g) && in(c.b);
}

LinearRgb Held(const LinearRgb& c) {
  return {std::clamp(c.r, 0.0, 1.0), std::clamp(c.g, 0.0, 1.0), std::clamp(c.b, 0.0, 1.0)};
}

// Halving the interval this often brings the chroma factor to within 1e-12,
// far below what a 6-bit level can show.
constexpr int kGamutSteps = 40;

}  // namespace

LinearRgb IntoGamut(const Oklab& c) {
  const Oklab held{std::clamp(c.L, 0.0, 1.0), c.a, c.b};
  const LinearRgb direct = LinearFromOklab(held);
  if (Inside(direct)) return Held(direct);
  // The grey of the same lightness is always inside; the largest fraction of
  // the chroma that stays inside is found by halving.
  double inside = 0;
  double outside = 1;
  for (int step = 0; step < kGamutSteps; ++step) {
    const double k = (inside + outside) / 2;
    if (Inside(LinearFromOklab({held.L, held.a * k, held.b * k}))) {
      inside = k;
    } else {
      outside = k;
    }
  }
  return Held(LinearFromOklab({held.L, held.a * inside, held.b * inside}));
}

PaletteLab PaletteOklab(const Palette& pal) {
  PaletteLab lab;
  for (int i = 0; i < kPalEntries; ++i) lab[i] = OklabOf6(pal[i][0], pal[i][1], pal[i][2]);
  return lab;
}

int NearestEntry(const PaletteLab& pal, const Oklab& want, int first, int last) {
  int best = first;
  double best_d = Distance2(pal[first], want);
  for (int i = first + 1; i <= last; ++i) {
    const double d = Distance2(pal[i], want);
    // Only a strictly nearer entry wins, so the lowest index wins a tie.
    if (d < best_d) {
      best = i;
      best_d = d;
    }
  }
  return best;
}

double LinearOf8(uint8_t value8) {
  static const std::array<double, 256> table = [] {
    std::array<double, 256> t{};
    for (int v = 0; v < 256; ++v) t[v] = SrgbToLinear(v / 255.0);
    return t;
  }();
  return table[value8];
}

NearestSearch::NearestSearch(const PaletteLab& pal) {
  std::array<int16_t, kPalEntries> order{};
  std::iota(order.begin(), order.end(), int16_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&](int16_t x, int16_t y) { return pal[x].L < pal[y].L; });
  for (int k = 0; k < kPalEntries; ++k) {
    index_[k] = order[k];
    lab_[k] = pal[order[k]];
    lightness_[k] = pal[order[k]].L;
  }
}

int NearestSearch::Nearest(const Oklab& want) const {
  // Start at the entry of nearest lightness and walk outwards both ways.
  // A candidate whose lightness difference squared exceeds the best
  // distance cannot be nearer, and neither can any beyond it on that side;
  // one exactly as far is still looked at, as it may win a tie by its
  // lower index.
  const int n = kPalEntries;
  int up = static_cast<int>(std::lower_bound(lightness_.begin(), lightness_.end(), want.L) -
                            lightness_.begin());
  int down = up - 1;
  int best = -1;
  double best_d = 0;
  const auto consider = [&](int k) {
    const double d = Distance2(lab_[k], want);
    if (best < 0 || d < best_d || (d == best_d && index_[k] < best)) {
      best = index_[k];
      best_d = d;
    }
  };
  while (up < n || down >= 0) {
    if (up < n) {
      const double dl = lightness_[up] - want.L;
      if (best >= 0 && dl * dl > best_d) {
        up = n;
      } else {
        consider(up++);
      }
    }
    if (down >= 0) {
      const double dl = want.L - lightness_[down];
      if (best >= 0 && dl * dl > best_d) {
        down = -1;
      } else {
        consider(down--);
      }
    }
  }
  return best;
}

}  // namespace tovik::colour
