#include "platform/icon.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tovik {

namespace {

// The hues of the columns, left to right, at full light (0..63 as the
// palette registers take them).
constexpr std::array<std::array<int, 3>, 8> kHues = {{{63, 14, 12},
                                                      {63, 38, 8},
                                                      {60, 57, 12},
                                                      {22, 56, 14},
                                                      {10, 52, 50},
                                                      {14, 32, 63},
                                                      {36, 18, 62},
                                                      {60, 18, 46}}};
constexpr uint32_t kBackground = 0x1d2027;
constexpr uint32_t kEdge = 0x4a505e;

uint32_t Rgb(int r, int g, int b) {
  return (static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(g) << 8) |
         static_cast<uint32_t>(b);
}

// 0..63 to 0..255, as the display expands a register.
int Expand(int v) { return (v << 2) | (v >> 4); }

// How much of the pixel (x, y) lies inside a square of side `side` from
// `origin`, with corners rounded to `radius`: 0..16 of a 4 x 4 grid of
// samples.
int Coverage(int x, int y, double origin, double side, double radius) {
  int inside = 0;
  for (int sy = 0; sy < 4; ++sy) {
    for (int sx = 0; sx < 4; ++sx) {
      const double px = x + (sx + 0.5) / 4.0 - origin;
      const double py = y + (sy + 0.5) / 4.0 - origin;
      if (px < 0 || py < 0 || px > side || py > side) continue;
      // The distance into a corner's square, if the sample lies in one.
      const double cx = std::max({radius - px, px - (side - radius), 0.0});
      const double cy = std::max({radius - py, py - (side - radius), 0.0});
      if (cx * cx + cy * cy <= radius * radius) ++inside;
    }
  }
  return inside;
}

}  // namespace

std::vector<uint32_t> DrawIcon(int size) {
  size = std::max(size, 8);
  std::vector<uint32_t> pixels(static_cast<size_t>(size) * size, 0);
  const double margin = size / 32.0;
  const double side = size - 2 * margin;
  const double radius = size * 0.19;
  const int edge_width = std::max(1, size / 48);

  // The colour map sits inside the square on whole pixels, so that its
  // cells stay sharp at every size.
  const int inset = static_cast<int>(std::lround(size * 0.16));
  const int x0 = inset;
  const int x1 = size - inset;  // exclusive
  const int y0 = inset;
  const int y1 = size - inset;
  const int columns = static_cast<int>(kHues.size());
  const int gap = size >= 64 ? size / 64 : 0;  // dark lines between columns
  const int levels = std::min(32, y1 - y0);    // light levels, brightest on top

  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const int cover = Coverage(x, y, margin, side, radius);
      if (cover == 0) continue;
      const bool on_edge = Coverage(x, y, margin + edge_width, side - 2 * edge_width,
                                    std::max(radius - edge_width, 0.0)) < 16;
      uint32_t colour = on_edge ? kEdge : kBackground;
      if (x >= x0 && x < x1 && y >= y0 && y < y1) {
        const int column = (x - x0) * columns / (x1 - x0);
        const int column_start = x0 + (column * (x1 - x0) + columns - 1) / columns;
        if (x >= column_start + gap || column == 0) {
          const int level = levels - 1 - (y - y0) * levels / (y1 - y0);
          // Each level darkens the hue toward black, in the palette's steps.
          const double light = (level + 1.0) / levels;
          const auto& hue = kHues[static_cast<size_t>(column)];
          colour = Rgb(Expand(static_cast<int>(std::lround(hue[0] * light))),
                       Expand(static_cast<int>(std::lround(hue[1] * light))),
                       Expand(static_cast<int>(std::lround(hue[2] * light))));
        }
      }
      const uint32_t alpha = static_cast<uint32_t>(cover * 255 / 16);
      pixels[static_cast<size_t>(y) * size + x] = (alpha << 24) | colour;
    }
  }
  return pixels;
}

}  // namespace tovik
