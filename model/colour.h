// The editor's colour maths, in one place: 6-bit palette levels as the
// display shows them in 8 bits, sRGB and linear light, the Oklab colour space
// and the exact nearest search over palette entries. Import, remapping,
// colour-map generation and the palette tools all use these.
#pragma once

#include <array>
#include <cstdint>

#include "model/tables.h"

namespace tovik::colour {

// A palette level 0..63 (its low 6 bits) in 8 bits, as the display expands
// it: the six bits on top and their two high bits repeated below.
inline constexpr uint8_t Expand6To8(int level) {
  const int c = level & 63;
  return static_cast<uint8_t>((c << 2) | (c >> 4));
}

// The highest 6-bit level.
inline constexpr int kMaxLevel = 63;

// A palette level as the gamma-encoded value 0..1 the display shows.
inline constexpr double Encoded6(int level) { return Expand6To8(level) / 255.0; }

// The 6-bit level nearest to an 8-bit channel value 0..255 (v x 63 / 255
// rounded, a half going up), so that Nearest6(Expand6To8(c)) == c.
int Nearest6(int value8);

// sRGB's transfer function, on values 0..1.
double SrgbToLinear(double encoded);
double LinearToSrgb(double linear);

struct Oklab {
  double L = 0;  // lightness 0..1
  double a = 0;  // green-red
  double b = 0;  // blue-yellow

  bool operator==(const Oklab&) const = default;
};

struct LinearRgb {
  double r = 0, g = 0, b = 0;  // linear light, 0..1 inside the gamut
};

Oklab OklabFromLinear(const LinearRgb& c);
LinearRgb LinearFromOklab(const Oklab& c);
// An 8-bit sRGB colour.
Oklab OklabFrom8(int r8, int g8, int b8);
// A palette entry as the display shows it (each component's low 6 bits).
Oklab OklabOf6(int r6, int g6, int b6);
// An sRGB colour of gamma-encoded channels 0..1, fractions allowed (a mix
// of two encoded colours lies between the levels).
Oklab OklabFromSrgb(double r, double g, double b);

// The 6-bit level nearest to a gamma-encoded channel value 0..1 (value x 63
// rounded, a half going up; values outside 0..1 are held at its ends), the
// continuous counterpart of Nearest6: NearestLevel(v / 255.0) == Nearest6(v).
int NearestLevel(double encoded);

// The 6-bit level whose value as the display shows it (Expand6To8 / 255) is
// nearest to a gamma-encoded channel value 0..1; of two equally near, the
// lower. It differs from NearestLevel only close to the middle between two
// levels, where the display's expansion lies off value x 63; a shown value
// comes back to its own level: NearestShownLevel(Encoded6(c)) == c.
int NearestShownLevel(double encoded);

// Oklab in polar form: the same lightness, the chroma C (the distance from
// the grey axis) and the hue angle h in degrees, -180 < h <= 180.
struct Oklch {
  double L = 0;
  double C = 0;
  double h = 0;
};
Oklch OklchFromOklab(const Oklab& c);
Oklab OklabFromOklch(const Oklch& c);

// A colour that may lie outside what the display can show, brought inside
// it: lightness held to 0..1, then the chroma reduced (hue and lightness
// kept) until every channel lies in 0..1. Returns the colour in linear light,
// each channel in 0..1. A colour already inside is returned as it is.
LinearRgb IntoGamut(const Oklab& c);

// Squared Euclidean distance in Oklab.
inline double Distance2(const Oklab& x, const Oklab& y) {
  const double dL = x.L - y.L, da = x.a - y.a, db = x.b - y.b;
  return dL * dL + da * da + db * db;
}

// Every palette entry in Oklab, as the display shows it.
using PaletteLab = std::array<Oklab, kPalEntries>;
PaletteLab PaletteOklab(const Palette& pal);

// The entry of first..last (0 <= first <= last <= 255) nearest to `want`;
// of entries equally near, the lowest index. The search is exact: every
// candidate's distance is compared.
int NearestEntry(const PaletteLab& pal, const Oklab& want, int first = 0,
                 int last = kPalEntries - 1);

// The linear light of an 8-bit sRGB channel value 0..255, from a table:
// exactly SrgbToLinear(value8 / 255.0), so that
// OklabFromLinear({LinearOf8(r), LinearOf8(g), LinearOf8(b)}) == OklabFrom8(r, g, b).
double LinearOf8(uint8_t value8);

// A palette made ready for many nearest searches (a whole picture mapped to
// it). Nearest gives what NearestEntry(pal, want) gives over all 256
// entries, the lowest index on a tie, and computes the same distances; it
// only skips the entries whose lightness alone already puts them farther
// away than the best one found.
class NearestSearch {
 public:
  explicit NearestSearch(const PaletteLab& pal);
  int Nearest(const Oklab& want) const;

 private:
  // The entries ordered by lightness (equal lightness by index).
  std::array<Oklab, kPalEntries> lab_{};
  std::array<double, kPalEntries> lightness_{};
  std::array<int16_t, kPalEntries> index_{};
};

}  // namespace tovik::colour
