// IMPORT of a full-size true-colour picture, plain and dithered, and REMAP
// of a full-size bitmap, each the whole statement as Enter runs it: the file
// read (from memory), the PNG unpacked, every pixel mapped, the table
// stored. Items are pixels.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <string>

#include "files/file_system.h"
#include "formats/gpl.h"
#include "formats/palette_exchange.h"
#include "lang/statements.h"
#include "model/workspace.h"
#include "tests/png_samples.h"

namespace {

using tovik::Workspace;

constexpr int kWidth = tovik::kBmMaxSizeX;
constexpr int kHeight = tovik::kBmMaxSizeY;
constexpr double kPi = 3.14159265358979323846;

// A palette as a game keeps one: 16 ramps of 16 levels from dark up to a
// hue, the first of them grey.
tovik::Palette RampPalette(double hue_shift) {
  tovik::Palette pal{};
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

// A picture of nearly as many colours as pixels: smooth gradients over the
// whole frame with a little noise, as a photograph or a rendering has.
std::string TrueColourPicture() {
  std::mt19937 g(3);
  std::uniform_int_distribution<int> noise(-6, 6);
  tovik::test::SamplePng s;
  s.width = kWidth;
  s.height = kHeight;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const double base[3] = {255.0 * x / kWidth, 255.0 * y / kHeight,
                              127.5 + 127.5 * std::sin((x + y) / 40.0)};
      for (const double v : base) {
        s.rows.push_back(static_cast<uint8_t>(std::clamp(static_cast<int>(v) + noise(g), 0, 255)));
      }
    }
  }
  return tovik::test::WriteSamplePng(s);
}

struct Bench {
  Bench() : fs(tovik::MakeMemoryFileSystem()), ws(std::make_unique<Workspace>()) {
    ws->PAL = RampPalette(0);
    tovik::WriteWholeFile(*fs, "PICTURE.PNG", TrueColourPicture());
    // The palette a bitmap was made for: the same ramps of other hues.
    tovik::WriteWholeFile(*fs, "OLD.GPL",
                          tovik::EncodeGpl(tovik::DisplayColours(RampPalette(0.7)), "OLD"));
    std::mt19937 g(5);
    ws->BmSizeX = kWidth;
    ws->BmSizeY = kHeight;
    for (auto& row : ws->BM) {
      for (auto& cell : row) cell = static_cast<int16_t>(g() % 256);
    }
  }
  // Runs the line; a message means the benchmark measures a refusal.
  void Run(benchmark::State& state, const std::string& line) {
    ws->CommandLine = line + " ";
    const tovik::Outcome out = tovik::ExecuteStatement(*ws, *fs);
    for (const tovik::Report& r : out.reports) {
      if (r.kind == tovik::Report::Kind::Message) state.SkipWithError(r.text.c_str());
    }
    benchmark::DoNotOptimize(ws->BM);
  }
  std::unique_ptr<tovik::FileSystem> fs;
  std::unique_ptr<Workspace> ws;
};

// IMPORT BM,PICTURE.PNG: a 320 x 182 true-colour picture onto the palette.
void ImportTrueColourPicture(benchmark::State& state) {
  Bench b;
  for (auto _ : state) b.Run(state, "IMPORT BM,PICTURE.PNG");
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(ImportTrueColourPicture)->Unit(benchmark::kMillisecond);

// IMPORT BM,PICTURE.PNG,DITHER: the same with Floyd-Steinberg.
void ImportTrueColourPictureDithered(benchmark::State& state) {
  Bench b;
  for (auto _ : state) b.Run(state, "IMPORT BM,PICTURE.PNG,DITHER");
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(ImportTrueColourPictureDithered)->Unit(benchmark::kMillisecond);

// REMAP BM,OLD.GPL: a full 320 x 182 bitmap of every index from another
// palette onto this one. Each iteration restores the bitmap first (117 KB).
void RemapWholeBitmap(benchmark::State& state) {
  Bench b;
  const tovik::BitmapCells bitmap = b.ws->BM;
  for (auto _ : state) {
    b.ws->BM = bitmap;
    b.Run(state, "REMAP BM,OLD.GPL");
  }
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(RemapWholeBitmap)->Unit(benchmark::kMillisecond);

}  // namespace
