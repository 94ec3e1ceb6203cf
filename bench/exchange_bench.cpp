// IMPORT of a full-size true-colour picture, plain and dithered, and REMAP
// of a full-size bitmap, each the whole statement as Enter runs it: the file
// read (from memory), the PNG unpacked, every pixel mapped, the table
// stored. Items are pixels.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>

#include "bench/sample_pictures.h"
#include "files/file_system.h"
#include "formats/gpl.h"
#include "formats/palette_exchange.h"
#include "lang/statements.h"
#include "model/workspace.h"

namespace {

using tovik::Workspace;

constexpr int kWidth = tovik::kBmMaxSizeX;
constexpr int kHeight = tovik::kBmMaxSizeY;
struct Bench {
  Bench() : fs(tovik::MakeMemoryFileSystem()), ws(std::make_unique<Workspace>()) {
    ws->PAL = tovik::bench::RampPalette(0);
    tovik::WriteWholeFile(*fs, "PICTURE.PNG", tovik::bench::TrueColourPicture(kWidth, kHeight));
    // The palette a bitmap was made for: the same ramps of other hues.
    tovik::WriteWholeFile(
        *fs, "OLD.GPL",
        tovik::EncodeGpl(tovik::DisplayColours(tovik::bench::RampPalette(0.7)), "OLD"));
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
