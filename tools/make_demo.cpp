// Makes the demo files: a palette of colour ramps, a colour map that darkens
// every colour toward black over the 32 light levels, and a 64 x 64 textured
// bitmap. Usage: tovik_make_demo FOLDER
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Rgb = std::array<int, 3>;

std::array<Rgb, 256> MakePalette() {
  std::array<Rgb, 256> pal{};
  // 0..31: a grey ramp from black to white.
  for (int i = 0; i < 32; ++i) {
    const int v = (i * 63 + 15) / 31;
    pal[i] = {v, v, v};
  }
  // 32..255: fourteen ramps of sixteen, each from a dark to a light shade of
  // one hue, as a game's palette is laid out.
  static constexpr Rgb kHues[14] = {
      {63, 16, 12}, {63, 40, 10}, {60, 56, 14}, {30, 58, 12}, {10, 50, 20}, {12, 56, 52},
      {14, 36, 63}, {20, 18, 60}, {44, 18, 60}, {60, 18, 44}, {46, 30, 18}, {40, 36, 28},
      {28, 34, 40}, {52, 44, 36}};
  for (int h = 0; h < 14; ++h) {
    for (int k = 0; k < 16; ++k) {
      const double t = (k + 1) / 16.0;
      Rgb c{};
      for (int i = 0; i < 3; ++i) {
        // Dark shades follow the hue; the last few lean toward white.
        double v = kHues[h][i] * t;
        if (k > 11) v += (63 - v) * (k - 11) / 8.0;
        c[i] = static_cast<int>(std::lround(v));
      }
      pal[32 + h * 16 + k] = c;
    }
  }
  return pal;
}

int Nearest(const std::array<Rgb, 256>& pal, double r, double g, double b) {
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

bool Write(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: tovik_make_demo FOLDER\n");
    return 2;
  }
  const std::string dir = argv[1];
  const std::array<Rgb, 256> pal = MakePalette();

  std::vector<uint8_t> pal_bytes;
  for (const Rgb& c : pal) {
    for (int v : c) pal_bytes.push_back(static_cast<uint8_t>(v));
  }

  // Level 31 shows every colour as itself; lower levels darken it linearly
  // toward black, each shade mapped to the nearest palette colour.
  std::vector<uint8_t> cmp(8320);
  for (int level = 0; level < 32; ++level) {
    const double f = level / 31.0;
    for (int c = 0; c < 256; ++c) {
      cmp[level * 256 + c] = static_cast<uint8_t>(
          level == 31 ? c : Nearest(pal, pal[c][0] * f, pal[c][1] * f, pal[c][2] * f));
    }
  }
  // The HL row: a ramp through the greys and the first hues.
  for (int i = 0; i < 128; ++i) cmp[8192 + i] = static_cast<uint8_t>(i < 32 ? i : 32 + (i - 32) * 2);

  // A 64 x 64 wall of bricks in the brown ramp with mortar in grey and a
  // little noise, stored column by column from the bottom row up.
  const int w = 64, h = 64;
  std::vector<uint8_t> bm = {'B', 'M', ' ', 0x1E, w, 0, h, 0};
  bm.resize(32, 0);
  uint32_t noise = 12345;
  std::vector<uint8_t> pixels(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      noise = noise * 1103515245u + 12345u;
      const int jitter = static_cast<int>((noise >> 16) % 3);
      const int course = y / 8;
      const int shift = (course % 2) * 8;
      const bool mortar = (y % 8 == 7) || ((x + shift) % 16 == 15);
      const int brick = ((x + shift) / 16 + course * 3) % 4;
      int colour = mortar ? 10 + jitter : 32 + 10 * 16 + 6 + brick * 2 + jitter;
      pixels[static_cast<size_t>(x) * h + (h - 1 - y)] = static_cast<uint8_t>(colour);
    }
  }
  bm.insert(bm.end(), pixels.begin(), pixels.end());

  const bool ok = Write(dir + "/secbase.PAL", pal_bytes) && Write(dir + "/secbase.CMP", cmp) &&
                  Write(dir + "/SEC_CMP.bm", bm);
  if (!ok) {
    std::fprintf(stderr, "tovik_make_demo: cannot write the demo files in %s\n", dir.c_str());
    return 1;
  }
  return 0;
}
