// Makes the demo files: a palette of colour ramps, a colour map that darkens
// every colour toward black over the 32 light levels, and a 64 x 64 textured
// bitmap. The tables are built as the editor holds them and written by the
// codecs the editor saves with. Usage: tovik_make_demo FOLDER
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "formats/bm.h"
#include "formats/cmp.h"
#include "formats/pal.h"
#include "model/tables.h"

namespace {

using tovik::BitmapCells;
using tovik::ColourMap;
using tovik::FormatResult;
using tovik::Palette;

Palette MakePalette() {
  Palette pal{};
  // 0..31: a grey ramp from black to white.
  for (int i = 0; i < 32; ++i) {
    const int16_t v = static_cast<int16_t>((i * 63 + 15) / 31);
    pal[i] = {v, v, v};
  }
  // 32..255: fourteen ramps of sixteen, each from a dark to a light shade of
  // one hue, as a game's palette is laid out.
  static constexpr std::array<int, 3> kHues[14] = {
      {63, 16, 12}, {63, 40, 10}, {60, 56, 14}, {30, 58, 12}, {10, 50, 20},
      {12, 56, 52}, {14, 36, 63}, {20, 18, 60}, {44, 18, 60}, {60, 18, 44},
      {46, 30, 18}, {40, 36, 28}, {28, 34, 40}, {52, 44, 36}};
  for (int h = 0; h < 14; ++h) {
    for (int k = 0; k < 16; ++k) {
      const double t = (k + 1) / 16.0;
      for (int i = 0; i < 3; ++i) {
        // Dark shades follow the hue; the last few lean toward white.
        double v = kHues[h][i] * t;
        if (k > 11) v += (63 - v) * (k - 11) / 8.0;
        pal[32 + h * 16 + k][i] = static_cast<int16_t>(std::lround(v));
      }
    }
  }
  return pal;
}

int Nearest(const Palette& pal, double r, double g, double b) {
  int best = 0;
  double best_d = 1e9;
  for (int i = 0; i < 256; ++i) {
    const double d = std::abs(pal[i][0] - r) + std::abs(pal[i][1] - g) + std::abs(pal[i][2] - b);
    if (d < best_d) {
      best_d = d;
      best = i;
    }
  }
  return best;
}

// Level 31 shows every colour as itself; lower levels darken it linearly
// toward black, each shade mapped to the nearest palette colour.
ColourMap MakeColourMap(const Palette& pal) {
  ColourMap cmp{};
  for (int level = 0; level < tovik::kLevels; ++level) {
    const double f = level / 31.0;
    for (int c = 0; c < tovik::kColours; ++c) {
      cmp[level * tovik::kColours + c] = static_cast<int16_t>(
          level == 31 ? c : Nearest(pal, pal[c][0] * f, pal[c][1] * f, pal[c][2] * f));
    }
  }
  // The HL row: a ramp through the greys and the first hues.
  for (int i = 0; i < tovik::kHlEntries; ++i) {
    cmp[tovik::kHlBase + i] = static_cast<int16_t>(i < 32 ? i : 32 + (i - 32) * 2);
  }
  return cmp;
}

inline constexpr int kBmSize = 64;

// A 64 x 64 wall of bricks in the brown ramp with mortar in grey and a
// little noise; row 0 of the table is the bottom row of the picture.
void MakeBricks(BitmapCells& cells) {
  uint32_t noise = 12345;
  for (int y = 0; y < kBmSize; ++y) {
    for (int x = 0; x < kBmSize; ++x) {
      noise = noise * 1103515245u + 12345u;
      const int jitter = static_cast<int>((noise >> 16) % 3);
      const int course = y / 8;
      const int shift = (course % 2) * 8;
      const bool mortar = (y % 8 == 7) || ((x + shift) % 16 == 15);
      const int brick = ((x + shift) / 16 + course * 3) % 4;
      const int colour = mortar ? 10 + jitter : 32 + 10 * 16 + 6 + brick * 2 + jitter;
      cells[kBmSize - 1 - y][x] = static_cast<int16_t>(colour);
    }
  }
}

// Every value the makers give lies in 0..255, so an encoding never fails;
// should one, no file is written.
bool Write(const std::string& path, const FormatResult<std::string>& encoded) {
  if (!encoded.ok()) return false;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(encoded.value->data(), static_cast<std::streamsize>(encoded.value->size()));
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: tovik_make_demo FOLDER\n");
    return 2;
  }
  const std::string dir = argv[1];
  const Palette pal = MakePalette();
  // The bitmap table is too big for the stack.
  const auto cells = std::make_unique<BitmapCells>();
  MakeBricks(*cells);

  const bool ok = Write(dir + "/secbase.PAL", tovik::EncodePal(pal)) &&
                  Write(dir + "/secbase.CMP", tovik::EncodeCmp(MakeColourMap(pal))) &&
                  Write(dir + "/SEC_CMP.bm", tovik::EncodeBm(*cells, kBmSize, kBmSize));
  if (!ok) {
    std::fprintf(stderr, "tovik_make_demo: cannot write the demo files in %s\n", dir.c_str());
    return 1;
  }
  return 0;
}
