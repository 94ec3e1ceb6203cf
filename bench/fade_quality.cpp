// How close FADE's colour maps come to their ideal colours, beside what the
// nearest entry by plain RGB distance gives: for each map, the mean and the
// largest Oklab distance between the colour a cell shows and its ideal.
// Prints a Markdown table for docs/PERFORMANCE.md.
//
// Usage: tovik_fade_quality PALETTE.PAL
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>

#include "formats/pal.h"
#include "lang/colour_commands.h"
#include "model/colour.h"
#include "model/workspace.h"

namespace {

using tovik::FadeRequest;
using tovik::Palette;
using tovik::colour::Oklab;

// Gathers one error per cell, so that mean and largest come from a single pass with no list kept.
struct Error {
  double sum = 0;
  double largest = 0;
  int cells = 0;
  void Add(double e) {
    sum += e;
    largest = std::max(largest, e);
    ++cells;
  }
  // With no cell added this gives 0 rather than dividing zero by zero.
  double Mean() const { return cells == 0 ? 0 : sum / cells; }
};

// The ideal colour of a cell as 8-bit sRGB, fractions kept: what a
// generator that matches by RGB distance compares with.
std::array<double, 3> IdealSrgb8(const Palette& pal, int c, int level, const FadeRequest& request) {
  // The share of the fade colour runs against the level: level 31 gives t = 0, the entry's own
  // colour; level 0 gives t = 1, the fade colour itself; level 15 gives 16/31, about 0.52.
  const double t = (31.0 - level) / 31.0;
  std::array<double, 3> out{};
  for (int k = 0; k < 3; ++k) {
    const double own = tovik::colour::Expand6To8(pal[c][k]) / 255.0;
    const double fade = tovik::colour::Expand6To8(request.toward[k]) / 255.0;
    // With `linear` set, both ends are turned into linear light, mixed there and turned back;
    // otherwise the sRGB fractions are mixed as they are.
    const double mixed =
        request.linear ? tovik::colour::LinearToSrgb(tovik::colour::SrgbToLinear(own) * (1 - t) +
                                                     tovik::colour::SrgbToLinear(fade) * t)
                       : own * (1 - t) + fade * t;
    out[k] = mixed * 255.0;
  }
  return out;
}

// Scans the palette for the smallest squared distance in 8-bit units; `want` is not rounded first.
// The strict comparison lets the lowest index win a tie.
int NearestByRgb(const Palette& pal, const std::array<double, 3>& want) {
  int best = 0;
  double best_d = 1e300;
  for (int i = 0; i < tovik::kPalEntries; ++i) {
    double d = 0;
    for (int k = 0; k < 3; ++k) {
      const double x = tovik::colour::Expand6To8(pal[i][k]) - want[k];
      d += x * x;
    }
    if (d < best_d) {
      best_d = d;
      best = i;
    }
  }
  return best;
}

// Prints one table row. Both choices are judged by the same measure, the Oklab distance to
// FadeIdeal, though the second was picked by RGB distance.
void Measure(const char* palette_name, const Palette& pal, const char* fade_name,
             const FadeRequest& request) {
  auto ws = std::make_unique<tovik::Workspace>();
  ws->PAL = pal;
  tovik::FadeColourMap(*ws, request);
  const tovik::colour::PaletteLab lab = tovik::colour::PaletteOklab(pal);
  Error oklab;
  Error rgb;
  int differ = 0;
  for (int level = 0; level < tovik::kLevels; ++level) {
    for (int c = 0; c < tovik::kColours; ++c) {
      const Oklab ideal = tovik::FadeIdeal(pal, c, level, request);
      const int by_oklab = ws->CMP[level * tovik::kColours + c];
      const int by_rgb = NearestByRgb(pal, IdealSrgb8(pal, c, level, request));
      // Distance2 is squared, so the root is taken before adding: the mean is then one of
      // distances, not of squares.
      oklab.Add(std::sqrt(tovik::colour::Distance2(lab[by_oklab], ideal)));
      rgb.Add(std::sqrt(tovik::colour::Distance2(lab[by_rgb], ideal)));
      // Compares indices, not colours, so two entries of equal colour still count as a difference.
      differ += by_oklab != by_rgb;
    }
  }
  std::printf("| %s | %s | %.4f | %.4f | %.4f | %.4f | %d |\n", palette_name, fade_name,
              oklab.Mean(), oklab.largest, rgb.Mean(), rgb.largest, differ);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: tovik_fade_quality PALETTE.PAL\n");
    return 2;
  }
  // A file that cannot be opened leaves `bytes` empty, and DecodePal's result decides what
  // follows.
  std::ifstream in(argv[1], std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const auto demo = tovik::DecodePal(tovik::AsBytes(bytes));
  if (!demo.ok()) {
    std::fprintf(stderr, "tovik_fade_quality: %s is no palette\n", argv[1]);
    return 1;
  }
  Palette random{};
  // The fixed seed gives the same palette on every run, so its rows can be compared between runs.
  std::mt19937 rng(1);
  for (auto& e : random) {
    for (auto& k : e) k = static_cast<int16_t>(rng() % 64);
  }

  FadeRequest black;
  FadeRequest black_linear;
  black_linear.linear = true;
  FadeRequest fog;
  // Fade colours are 6-bit components, 0 to 63, like the palette's own.
  fog.toward = {20, 24, 30};
  FadeRequest red;
  red.toward = {63, 0, 0};
  red.linear = true;

  // The seven headings must keep the order of the values Measure prints.
  std::printf(
      "| palette | fade | FADE mean | FADE largest | by RGB mean | by RGB largest | cells that "
      "differ |\n");
  std::printf("|---|---|---|---|---|---|---|\n");
  for (const auto& [name, pal] : {std::pair<const char*, const Palette*>{"demo", &*demo.value},
                                  std::pair<const char*, const Palette*>{"random", &random}}) {
    Measure(name, *pal, "black", black);
    Measure(name, *pal, "black, LINEAR", black_linear);
    Measure(name, *pal, "fog 20,24,30", fog);
    Measure(name, *pal, "red 63,0,0, LINEAR", red);
  }
  return 0;
}
