// The pictures and palettes the exchange benchmarks read: a palette of 16
// ramps as a game keeps one, and true-colour pictures of nearly as many
// colours as pixels.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>

#include "model/tables.h"
#include "tests/png_samples.h"

namespace tovik::bench {

inline constexpr double kPi = 3.14159265358979323846;

// 16 ramps of 16 levels from dark up to a hue, the first of them grey.
inline Palette RampPalette(double hue_shift) {
  Palette pal{};
  for (int ramp = 0; ramp < 16; ++ramp) {
    const double hue = ramp * 2 * kPi / 15 + hue_shift;
    for (int level = 0; level < 16; ++level) {
      const double v = (level + 1) / 16.0;
      for (int c = 0; c < 3; ++c) {
        const double tint = ramp == 0 ? 1.0 : 0.6 + 0.4 * std::cos(hue - c * 2 * kPi / 3);
        pal[ramp * 16 + level][c] = static_cast<int16_t>(std::lround(63 * v * tint));
      }
    }
  }
  return pal;
}

// A PNG of smooth gradients over the whole frame with a little noise, as a
// photograph or a rendering has: nearly every pixel a colour of its own.
inline std::string TrueColourPicture(uint32_t width, uint32_t height) {
  std::mt19937 g(3);
  std::uniform_int_distribution<int> noise(-6, 6);
  test::SamplePng s;
  s.width = width;
  s.height = height;
  s.rows.reserve(size_t{width} * height * 3);
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      const double base[3] = {255.0 * x / width, 255.0 * y / height,
                              127.5 + 127.5 * std::sin((x + y) / 40.0)};
      for (const double v : base) {
        s.rows.push_back(static_cast<uint8_t>(std::clamp(static_cast<int>(v) + noise(g), 0, 255)));
      }
    }
  }
  return test::WriteSamplePng(s);
}

}  // namespace tovik::bench
