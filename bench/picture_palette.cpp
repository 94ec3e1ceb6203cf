// The palette IMPORT PAL takes from a true-colour picture: how long it takes
// (the CPU time of the whole process, every thread libimagequant starts
// included, and the wall time) and how well it serves the picture (the mean
// Oklab distance between each pixel's colour and the entry the picture is
// mapped onto, as IMPORT BM maps it without dithering).
//
// Usage: tovik_picture_palette [--picture IN.PNG] [--write PICTURE.PNG]
//                               [--runs N] [OTHER.PNG...]
//
// The picture is the made-up landscape of bench/sample_pictures.h at
// 320 x 182, or the true-colour picture IN.PNG; --write writes it first, so
// that another program can choose its palette. Each OTHER.PNG is an indexed
// picture whose palette, rounded to 6 bits a channel as IMPORT PAL rounds
// it, is judged the same way beside ours; bench/picture_palette.sh runs
// pngquant for that.
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "bench/sample_pictures.h"
#include "formats/png_image.h"
#include "formats/quantise.h"
#include "lang/picture_map.h"
#include "model/colour.h"

namespace {

using tovik::Palette;
using tovik::PngPicture;

double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

std::string ReadFile(const char* name) {
  std::ifstream in(name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

PngPicture Decode(const std::string& file, const char* what) {
  tovik::FormatResult<PngPicture> p = tovik::DecodePng(tovik::AsBytes(file), uint64_t{1} << 24);
  if (!p.ok()) {
    std::fprintf(stderr, "%s: %s\n", what, p.error->what.c_str());
    std::exit(2);
  }
  return std::move(*p.value);
}

// The mean Oklab distance between each opaque pixel's colour and the colour
// of the entry it is mapped onto.
double MeanError(const PngPicture& picture, const Palette& pal) {
  const tovik::MappedPicture m = tovik::MapToPalette(picture, pal, tovik::Dither::None);
  const tovik::colour::PaletteLab lab = tovik::colour::PaletteOklab(pal);
  double sum = 0;
  size_t n = 0;
  for (size_t i = 0; i < picture.PixelCount(); ++i) {
    const tovik::Rgba8 c = picture.Colour(i);
    if (c.a < tovik::kOpaqueFrom) continue;
    sum += std::sqrt(
        tovik::colour::Distance2(tovik::colour::OklabFrom8(c.r, c.g, c.b), lab[m.indices[i]]));
    ++n;
  }
  return n == 0 ? 0 : sum / static_cast<double>(n);
}

// Entries past the palette's own repeat its first one, which changes no
// pixel's nearest entry.
Palette Padded(const std::vector<std::array<int16_t, 3>>& entries) {
  Palette pal{};
  for (size_t i = 0; i < pal.size(); ++i) pal[i] = entries[i < entries.size() ? i : 0];
  return pal;
}

}  // namespace

int main(int argc, char** argv) {
  std::string write_to, read_from;
  int runs = 15;
  std::vector<const char*> others;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--picture" && i + 1 < argc) {
      read_from = argv[++i];
    } else if (a == "--write" && i + 1 < argc) {
      write_to = argv[++i];
    } else if (a == "--runs" && i + 1 < argc) {
      runs = std::max(1, std::atoi(argv[++i]));
    } else {
      others.push_back(argv[i]);
    }
  }
  const std::string file =
      read_from.empty() ? tovik::test::WriteSamplePng(tovik::bench::PhotoLikePicture(320, 182))
                        : ReadFile(read_from.c_str());
  if (!write_to.empty()) std::ofstream(write_to, std::ios::binary) << file;
  const PngPicture picture = Decode(file, "the picture");
  if (picture.indexed) {
    std::fprintf(stderr, "the picture is indexed: IMPORT PAL takes its own palette\n");
    return 2;
  }

  // Each run's CPU time is read a while after it returns, so that what
  // threads left waiting busily spend after it counts too.
  std::vector<double> cpu, wall;
  tovik::PaletteEntries chosen;
  for (int r = 0; r < runs; ++r) {
    const double cpu0 = ProcessCpuSeconds();
    const auto wall0 = std::chrono::steady_clock::now();
    tovik::FormatResult<tovik::PaletteEntries> p = tovik::PaletteOfPicture(picture.pixels);
    const auto wall1 = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    cpu.push_back(ProcessCpuSeconds() - cpu0);
    wall.push_back(std::chrono::duration<double>(wall1 - wall0).count());
    if (!p.ok()) {
      std::fprintf(stderr, "no palette: %s\n", p.error->what.c_str());
      return 2;
    }
    chosen = std::move(*p.value);
  }
  const double ours = MeanError(picture, Padded(chosen));
  std::printf(
      "| palette | CPU time (median of %d) | wall time | mean Oklab error | IMPORT PAL's error "
      "beside it |\n",
      runs);
  std::printf("|---|---|---|---|---|\n");
  std::printf("| IMPORT PAL | %.1f ms | %.1f ms | %.5f | |\n", Median(cpu) * 1e3,
              Median(wall) * 1e3, ours);
  for (const char* name : others) {
    const PngPicture other = Decode(ReadFile(name), name);
    if (!other.indexed) {
      std::fprintf(stderr, "%s: not an indexed picture\n", name);
      return 2;
    }
    std::vector<std::array<int16_t, 3>> entries;
    for (const tovik::Rgba8& c : other.palette) {
      entries.push_back({static_cast<int16_t>(tovik::colour::Nearest6(c.r)),
                         static_cast<int16_t>(tovik::colour::Nearest6(c.g)),
                         static_cast<int16_t>(tovik::colour::Nearest6(c.b))});
    }
    const double theirs = MeanError(picture, Padded(entries));
    std::printf("| %s (%zu colours, 6 bits) | | | %.5f | %.3fx |\n", name, entries.size(), theirs,
                ours / theirs);
  }
  return 0;
}
