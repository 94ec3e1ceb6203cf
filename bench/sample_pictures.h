// The pictures and palettes the exchange benchmarks read: a palette of 16
// ramps as a game keeps one, true-colour pictures of nearly as many colours
// as pixels, and a made-up landscape with the regions, shading and grain of
// a photograph.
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

namespace detail {

// A repeatable pseudo-random value 0..1 of a lattice point.
inline double Lattice(int x, int y, uint32_t seed) {
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
               seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return ((h ^ (h >> 16)) & 0xffffff) / double{0xffffff};
}

// Smooth value noise 0..1 at (x, y) in lattice cells, summed over `octaves`
// halving sizes, as the textures of leaves, rock and cloud look.
inline double Fractal(double x, double y, uint32_t seed, int octaves) {
  double sum = 0, weight = 0, amplitude = 1;
  for (int o = 0; o < octaves; ++o) {
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const double fx = x - x0, fy = y - y0;
    const double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const double top = Lattice(x0, y0, seed + o) * (1 - sx) + Lattice(x0 + 1, y0, seed + o) * sx;
    const double bottom =
        Lattice(x0, y0 + 1, seed + o) * (1 - sx) + Lattice(x0 + 1, y0 + 1, seed + o) * sx;
    sum += amplitude * (top * (1 - sy) + bottom * sy);
    weight += amplitude;
    amplitude *= 0.5;
    x *= 2;
    y *= 2;
  }
  return sum / weight;
}

inline double Mix(double a, double b, double t) { return a + (b - a) * t; }

}  // namespace detail

// A landscape as a photograph shows one, made the same every time: a sky
// from deep blue to a pale horizon with clouds and a low sun's glow,
// blue-grey mountains, a lake that mirrors them, a green and brown
// meadow with dark trees and a red roof, and the grain of a camera over all
// of it. Its colours gather in regions and shade smoothly, so a palette
// chosen for it is judged as one for a real picture.
inline test::SamplePng PhotoLikePicture(uint32_t width, uint32_t height) {
  using detail::Fractal;
  using detail::Mix;
  test::SamplePng s;
  s.width = width;
  s.height = height;
  s.rows.reserve(size_t{width} * height * 3);
  const double scale = 320.0 / width;  // the scene is drawn for 320 columns
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      const double u = x * scale, v = y * 182.0 / height;
      const double ridge = 70 + 22 * Fractal(u / 60, 0.5, 1, 4) - 10 * std::sin(u / 37);
      const double shore = 112 + 3 * std::sin(u / 23);
      double c[3];
      if (v < ridge) {
        // The sky, lighter and warmer toward the horizon and the sun.
        const double t = v / ridge;
        c[0] = Mix(40, 200, t * t);
        c[1] = Mix(80, 210, t);
        c[2] = Mix(170, 235, std::sqrt(t));
        const double sun = std::exp(-((u - 240) * (u - 240) + (v - 55) * (v - 55)) / 900.0);
        c[0] = Mix(c[0], 255, sun);
        c[1] = Mix(c[1], 225, sun * 0.9);
        c[2] = Mix(c[2], 160, sun * 0.8);
        const double cloud =
            std::clamp((Fractal(u / 45, v / 18, 2, 5) - 0.52) * 3.0, 0.0, 1.0) * (1 - t * 0.5);
        const double cloud_light = 200 + 55 * Fractal(u / 20, v / 10, 3, 3);
        for (double& k : c) k = Mix(k, cloud_light, cloud);
      } else if (v < shore) {
        // The mountains, their far side in haze, the near rock darker.
        const double rock = Fractal(u / 15, v / 9, 4, 5);
        const double depth = (v - ridge) / (shore - ridge);
        const double snow = std::clamp((rock - 0.62) * 6.0 - depth * 4, 0.0, 1.0);
        c[0] = Mix(110, 60, depth) + 50 * (rock - 0.5);
        c[1] = Mix(120, 75, depth) + 45 * (rock - 0.5);
        c[2] = Mix(150, 80, depth) + 35 * (rock - 0.5);
        for (double& k : c) k = Mix(k, 240, snow);
      } else if (v < 135) {
        // The lake: the mountains mirrored, darker and bluer, in ripples.
        const double mirrored = 2 * shore - v + 4 * std::sin(u / 3 + v);
        const double rock = Fractal(u / 15, mirrored / 9, 4, 5);
        const double ripple = Fractal(u / 4, v / 1.5, 5, 2);
        c[0] = 40 + 35 * rock + 25 * ripple;
        c[1] = 60 + 35 * rock + 25 * ripple;
        c[2] = 95 + 40 * rock + 30 * ripple;
      } else {
        // The meadow, greener near, with dry patches, trees and a roof.
        const double grass = Fractal(u / 8, v / 4, 6, 5);
        const double dry = std::clamp((Fractal(u / 40, v / 15, 7, 3) - 0.5) * 4, 0.0, 1.0);
        const double near = (v - 135) / 47;
        c[0] = Mix(60, 150, dry) * (0.6 + 0.6 * grass) + 20 * near;
        c[1] = Mix(120, 120, dry) * (0.6 + 0.6 * grass) + 30 * near;
        c[2] = Mix(40, 60, dry) * (0.6 + 0.5 * grass);
        const double tree = Fractal(u / 10, v / 10, 8, 4);
        if (tree > 0.66) {
          const double shade = 0.5 + 0.5 * Fractal(u / 3, v / 3, 9, 3);
          c[0] = 20 + 30 * shade;
          c[1] = 45 + 50 * shade;
          c[2] = 20 + 25 * shade;
        }
        if (u > 60 && u < 110 && v > 140 && v < 140 + (u - 60) * 0.4 && v < 160 - (u - 60) * 0.4) {
          const double lit = (110 - u) / 50;  // the roof catches the light from the left
          c[0] = 120 + 110 * lit;
          c[1] = 30 + 40 * lit;
          c[2] = 25 + 30 * lit;
        }
      }
      for (int k = 0; k < 3; ++k) {
        // The grain: a sum of three even values, nearly a bell curve, about
        // 2.5 levels either way.
        const double grain =
            (detail::Lattice(static_cast<int>(x), static_cast<int>(y), 10 + k) +
             detail::Lattice(static_cast<int>(x), static_cast<int>(y), 20 + k) +
             detail::Lattice(static_cast<int>(x), static_cast<int>(y), 30 + k) - 1.5) *
            5;
        const long level = std::lround(c[k] + grain);
        s.rows.push_back(static_cast<uint8_t>(std::clamp(level, 0L, 255L)));
      }
    }
  }
  return s;
}

}  // namespace tovik::bench
