// IMPORT of a full-size true-colour picture, plain and dithered, and REMAP
// of a full-size bitmap, each the whole statement as Enter runs it: the file
// read (from memory), the PNG unpacked, every pixel mapped, the table
// stored; then IMPORT and EXPORT of a 1024 x 1024 bitmap, larger than the
// table and kept whole beside it. Items are pixels.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "bench/sample_pictures.h"
#include "files/file_system.h"
#include "formats/gpl.h"
#include "formats/palette_exchange.h"
#include "lang/statements.h"
#include "model/whole_bitmap.h"
#include "model/workspace.h"
#include "platform/font8x8.h"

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
    const tovik::Outcome out = tovik::ExecuteStatement(*ws, *fs, &tovik::Glyph);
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

// A 1024 x 1024 bitmap: the true-colour picture of that size mapped onto
// the palette (smooth regions and noise, as a picture brought in is), or
// random indices, the hardest for the PNG's deflate.
constexpr int kLarge = 1024;
struct LargeBench : Bench {
  explicit LargeBench(bool random) {
    tovik::WriteWholeFile(*fs, "LARGE.PNG", tovik::bench::TrueColourPicture(kLarge, kLarge));
    ws->CommandLine = "IMPORT BM,LARGE.PNG ";
    tovik::ExecuteStatement(*ws, *fs);
    if (random) {
      std::mt19937 g(6);
      std::vector<uint8_t> pixels(size_t{kLarge} * kLarge);
      for (uint8_t& p : pixels) p = static_cast<uint8_t>(g() % 256);
      tovik::PutWholeBitmap(*ws, kLarge, kLarge, std::move(pixels));
    }
    // The bitmap as EXPORT writes it, of the palette's own colours.
    ws->CommandLine = "EXPORT BM,BITMAP.PNG ";
    tovik::ExecuteStatement(*ws, *fs);
  }
};
constexpr int64_t kLargePixels = int64_t{kLarge} * kLarge;

// IMPORT BM,BITMAP.PNG: a 1024 x 1024 bitmap that EXPORT wrote, whose
// palette is the current one, so its indices are kept.
void ImportLargeBitmap(benchmark::State& state) {
  LargeBench b(state.range(0) != 0);
  for (auto _ : state) b.Run(state, "IMPORT BM,BITMAP.PNG");
  state.SetItemsProcessed(state.iterations() * kLargePixels);
}
BENCHMARK(ImportLargeBitmap)->ArgName("random")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// IMPORT BM,LARGE.PNG: a 1024 x 1024 true-colour picture of nearly as many
// colours as pixels, every one looked up in the palette.
void ImportLargeTrueColourPicture(benchmark::State& state) {
  LargeBench b(false);
  for (auto _ : state) b.Run(state, "IMPORT BM,LARGE.PNG");
  state.SetItemsProcessed(state.iterations() * kLargePixels);
}
BENCHMARK(ImportLargeTrueColourPicture)->Unit(benchmark::kMillisecond);

// EXPORT BM,OUT.PNG of the 1024 x 1024 bitmap: its raw indices, and through
// a light level.
void ExportLargeBitmap(benchmark::State& state) {
  LargeBench b(state.range(0) != 0);
  for (auto _ : state) b.Run(state, "EXPORT BM,OUT.PNG");
  state.SetItemsProcessed(state.iterations() * kLargePixels);
}
BENCHMARK(ExportLargeBitmap)->ArgName("random")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void ExportLargeBitmapThroughALevel(benchmark::State& state) {
  LargeBench b(false);
  for (auto _ : state) b.Run(state, "EXPORT BM,OUT.PNG,20");
  state.SetItemsProcessed(state.iterations() * kLargePixels);
}
BENCHMARK(ExportLargeBitmapThroughALevel)->Unit(benchmark::kMillisecond);

// EXPORT BM,SHEET.PNG,ALL of the 1024 x 1024 bitmap: 33 views on a sheet of
// 3088 x 11422 pixels.
void ExportLargeBitmapSheet(benchmark::State& state) {
  LargeBench b(false);
  for (auto _ : state) b.Run(state, "EXPORT BM,SHEET.PNG,ALL");
  state.SetItemsProcessed(state.iterations() * kLargePixels * 33);
}
BENCHMARK(ExportLargeBitmapSheet)->Unit(benchmark::kMillisecond);

}  // namespace
