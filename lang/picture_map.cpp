#include "lang/picture_map.h"

#include <algorithm>
#include <array>

#include "model/colour.h"

namespace tovik {

namespace {

using colour::Oklab;

constexpr int kTransparentIndex = 0;
constexpr int kNoEntry = -1;

int Key6(int r6, int g6, int b6) { return (r6 << 12) | (g6 << 6) | b6; }
int Key6Of8(const Rgba8& c) {
  return Key6(colour::Nearest6(c.r), colour::Nearest6(c.g), colour::Nearest6(c.b));
}

// For every 6-bit colour the lowest entry that shows it, or kNoEntry.
class ExactEntries {
 public:
  explicit ExactEntries(const Palette& pal) : entry_(1 << 18, kNoEntry) {
    for (int i = kPalEntries - 1; i >= 0; --i) {
      entry_[Key6(pal[i][0] & 63, pal[i][1] & 63, pal[i][2] & 63)] = static_cast<int16_t>(i);
    }
  }
  int Of(const Rgba8& c) const { return entry_[Key6Of8(c)]; }

 private:
  std::vector<int16_t> entry_;
};

Oklab LabOf(const Rgba8& c) {
  return colour::OklabFromLinear(
      {colour::LinearOf8(c.r), colour::LinearOf8(c.g), colour::LinearOf8(c.b)});
}

bool Transparent(const Rgba8& c) { return c.a < kOpaqueFrom; }

// Without dithering a pixel's index depends on its colour alone: an indexed
// picture is mapped one palette entry at a time, and a true-colour one
// keeps the answer for the colour of the pixel before.
MappedPicture MapEach(const PngPicture& p, const Palette& pal) {
  MappedPicture m;
  m.indices.resize(p.PixelCount());
  const ExactEntries exact(pal);
  const colour::NearestSearch search(colour::PaletteOklab(pal));
  // The index of a colour, and whether it is exact.
  const auto map = [&](const Rgba8& c, bool* inexact) {
    *inexact = false;
    if (Transparent(c)) return kTransparentIndex;
    if (const int e = exact.Of(c); e != kNoEntry) return e;
    *inexact = true;
    return search.Nearest(LabOf(c));
  };
  if (p.indexed) {
    std::array<uint8_t, 256> index{};
    std::array<bool, 256> inexact{};
    for (size_t i = 0; i < p.palette.size(); ++i) {
      index[i] = static_cast<uint8_t>(map(p.palette[i], &inexact[i]));
    }
    for (size_t i = 0; i < m.indices.size(); ++i) {
      m.indices[i] = index[p.indices[i]];
      m.inexact += inexact[p.indices[i]] ? 1 : 0;
    }
    return m;
  }
  Rgba8 last{};
  int last_index = -1;
  bool last_inexact = false;
  for (size_t i = 0; i < m.indices.size(); ++i) {
    const Rgba8& c = p.pixels[i];
    if (last_index < 0 || !(c == last)) {
      last = c;
      last_index = map(c, &last_inexact);
    }
    m.indices[i] = static_cast<uint8_t>(last_index);
    m.inexact += last_inexact ? 1 : 0;
  }
  return m;
}

// Lightness and the two colour axes are held where colours lie, so that the
// error gathered on a stretch the palette cannot reach does not grow
// without end.
Oklab Limited(const Oklab& c) {
  return {std::clamp(c.L, 0.0, 1.0), std::clamp(c.a, -0.5, 0.5), std::clamp(c.b, -0.5, 0.5)};
}

MappedPicture MapDithered(const PngPicture& p, const Palette& pal) {
  MappedPicture m;
  m.indices.resize(p.PixelCount());
  const ExactEntries exact(pal);
  const colour::PaletteLab lab = colour::PaletteOklab(pal);
  const colour::NearestSearch search(lab);
  const size_t w = p.width;
  // The error owed to each pixel of this row and the next, one spare
  // column at each side so that the edges need no test.
  std::vector<Oklab> row(w + 2), next(w + 2);
  const auto add = [](Oklab& to, const Oklab& e, double share) {
    to.L += e.L * share;
    to.a += e.a * share;
    to.b += e.b * share;
  };
  for (size_t y = 0; y < p.height; ++y) {
    std::fill(next.begin(), next.end(), Oklab{});
    for (size_t x = 0; x < w; ++x) {
      const size_t i = y * w + x;
      const Rgba8 c = p.Colour(i);
      if (Transparent(c)) {
        m.indices[i] = kTransparentIndex;
        continue;
      }
      if (const int e = exact.Of(c); e != kNoEntry) {
        m.indices[i] = static_cast<uint8_t>(e);
        continue;
      }
      const Oklab own = LabOf(c);
      const Oklab& owed = row[x + 1];
      const Oklab want = Limited({own.L + owed.L, own.a + owed.a, own.b + owed.b});
      const int chosen = search.Nearest(want);
      m.indices[i] = static_cast<uint8_t>(chosen);
      ++m.inexact;
      const Oklab error{want.L - lab[chosen].L, want.a - lab[chosen].a, want.b - lab[chosen].b};
      add(row[x + 2], error, 7.0 / 16);
      add(next[x], error, 3.0 / 16);
      add(next[x + 1], error, 5.0 / 16);
      add(next[x + 2], error, 1.0 / 16);
    }
    std::swap(row, next);
  }
  return m;
}

}  // namespace

bool PaletteMatches(const PngPicture& p, const Palette& pal) {
  if (!p.indexed || p.palette.size() > kPalEntries) return false;
  for (size_t i = 0; i < p.palette.size(); ++i) {
    const Rgba8& c = p.palette[i];
    if (colour::Nearest6(c.r) != (pal[i][0] & 63) || colour::Nearest6(c.g) != (pal[i][1] & 63) ||
        colour::Nearest6(c.b) != (pal[i][2] & 63)) {
      return false;
    }
  }
  return true;
}

MappedPicture MapToPalette(const PngPicture& p, const Palette& pal, Dither dither) {
  if (PaletteMatches(p, pal)) {
    MappedPicture m;
    m.indices = p.indices;
    m.kept_indices = true;
    return m;
  }
  return dither == Dither::FloydSteinberg ? MapDithered(p, pal) : MapEach(p, pal);
}

}  // namespace tovik
