#include "lang/picture_map.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "model/colour.h"

namespace tovik {

namespace {

using colour::Oklab;

constexpr int kTransparentIndex = 0;
constexpr int kNoEntry = -1;

uint32_t Key8(int r8, int g8, int b8) {
  return (static_cast<uint32_t>(r8) << 16) | (static_cast<uint32_t>(g8) << 8) |
         static_cast<uint32_t>(b8);
}

// The ways other programs write a 6-bit level in 8 bits: the display's (the
// six bits on top and their two high bits repeated below), the level scaled
// to 255 and rounded, and the six bits on top alone. A level's three values
// lie within 3 of 4 x level, so no two levels share one.
using Expansion = int (*)(int level);
constexpr std::array<Expansion, 3> kExpansions = {
    [](int v) { return static_cast<int>(colour::Expand6To8(v)); },
    [](int v) { return (v * 255 + 31) / 63; },
    [](int v) { return v << 2; },
};

// For every 8-bit colour that is exactly a palette entry's colour under one
// of kExpansions the lowest such entry, or kNoEntry: at most 768 colours in
// a small open-addressed table, which is made for every statement at the
// cost of a few kilobytes.
class ExactEntries {
 public:
  explicit ExactEntries(const Palette& pal) {
    keys_.fill(kEmpty);
    // In ascending order, so the first entry of a colour keeps its slot.
    for (int i = 0; i < kPalEntries; ++i) {
      for (const Expansion expand : kExpansions) {
        const uint32_t key =
            Key8(expand(pal[i][0] & 63), expand(pal[i][1] & 63), expand(pal[i][2] & 63));
        size_t slot = Slot(key);
        while (keys_[slot] != kEmpty && keys_[slot] != key) slot = (slot + 1) & kMask;
        if (keys_[slot] == kEmpty) {
          keys_[slot] = key;
          entry_[slot] = static_cast<int16_t>(i);
        }
      }
    }
  }
  int Of(const Rgba8& c) const {
    const uint32_t key = Key8(c.r, c.g, c.b);
    for (size_t slot = Slot(key);; slot = (slot + 1) & kMask) {
      if (keys_[slot] == key) return entry_[slot];
      if (keys_[slot] == kEmpty) return kNoEntry;
    }
  }

 private:
  // More than five slots for every colour the table can hold, so a probe
  // seldom goes on.
  static constexpr int kSlotBits = 12;
  static constexpr size_t kMask = (size_t{1} << kSlotBits) - 1;
  static constexpr uint32_t kEmpty = UINT32_MAX;
  static size_t Slot(uint32_t key) { return (key * 2654435761u) >> (32 - kSlotBits); }

  std::array<uint32_t, kMask + 1> keys_;
  std::array<int16_t, kMask + 1> entry_{};
};

colour::LinearRgb LinearOf(const Rgba8& c) {
  return {colour::LinearOf8(c.r), colour::LinearOf8(c.g), colour::LinearOf8(c.b)};
}

Oklab LabOf(const Rgba8& c) { return colour::OklabFromLinear(LinearOf(c)); }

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

// The light of each channel is held within what a colour can have, so that
// the error gathered on a stretch the palette cannot reach does not grow
// without end.
colour::LinearRgb Limited(const colour::LinearRgb& c) {
  return {std::clamp(c.r, 0.0, 1.0), std::clamp(c.g, 0.0, 1.0), std::clamp(c.b, 0.0, 1.0)};
}

MappedPicture MapDithered(const PngPicture& p, const Palette& pal) {
  MappedPicture m;
  m.indices.resize(p.PixelCount());
  const ExactEntries exact(pal);
  const colour::NearestSearch search(colour::PaletteOklab(pal));
  // The error is kept in linear light, where mixing pixels adds their
  // light as the eye sees a dithered area; the choice is made in Oklab.
  std::array<colour::LinearRgb, kPalEntries> light{};
  for (int i = 0; i < kPalEntries; ++i) {
    light[i] = {colour::LinearOf8(colour::Expand6To8(pal[i][0])),
                colour::LinearOf8(colour::Expand6To8(pal[i][1])),
                colour::LinearOf8(colour::Expand6To8(pal[i][2]))};
  }
  const size_t w = p.width;
  // The error owed to each pixel of this row and the next, one spare
  // column at each side so that the edges need no test.
  std::vector<colour::LinearRgb> row(w + 2), next(w + 2);
  const auto add = [](colour::LinearRgb& to, const colour::LinearRgb& e, double share) {
    to.r += e.r * share;
    to.g += e.g * share;
    to.b += e.b * share;
  };
  for (size_t y = 0; y < p.height; ++y) {
    std::fill(next.begin(), next.end(), colour::LinearRgb{});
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
      const colour::LinearRgb own = LinearOf(c);
      const colour::LinearRgb& owed = row[x + 1];
      const colour::LinearRgb want = Limited({own.r + owed.r, own.g + owed.g, own.b + owed.b});
      const int chosen = search.Nearest(colour::OklabFromLinear(want));
      m.indices[i] = static_cast<uint8_t>(chosen);
      ++m.inexact;
      const colour::LinearRgb error{want.r - light[chosen].r, want.g - light[chosen].g,
                                    want.b - light[chosen].b};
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
