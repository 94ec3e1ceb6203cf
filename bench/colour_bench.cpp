// The colour commands at their largest sizes, on a random palette: FADE of
// the whole colour map (32 levels x 256 colours, each searched over all 256
// entries), mixed in encoded values (0) and in linear light (1), and with
// kept entries (2); ADJUST of every kind and TINT over all 256 entries; RAMP
// over the whole palette in each space; CHECK CMP and CHECK PAL with a
// random colour map and a full-size bitmap. Items are the cells or entries
// worked on, so the report's rate is the cost per cell.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>

#include "bench/random_workspace.h"
#include "lang/colour_commands.h"
#include "lang/ramp.h"
#include "model/workspace.h"

namespace {

using tovik::FadeRequest;
using tovik::Workspace;

using tovik::bench::RandomWorkspace;

// FADE CMP[0-31][0-255],R,G,B[,LINEAR]: 8192 ideals, 2 million distances;
// (2) with KEEP[224-255],KEEP[0] as well.
void FadeWholeMap(benchmark::State& state) {
  auto ws = RandomWorkspace();
  FadeRequest request;
  request.toward = {20, 24, 30};
  request.linear = state.range(0) == 1;
  if (state.range(0) == 2) {
    for (int e = 224; e < tovik::kPalEntries; ++e) request.keep.set(e);
    request.keep.set(0);
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(tovik::FadeColourMap(*ws, request));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * tovik::kLevels * tovik::kColours);
}
BENCHMARK(FadeWholeMap)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// ADJUST PAL[0-255],KIND,VALUE for each kind (0 BRIGHTNESS .. 4 HUE), with
// a VALUE that takes many colours outside what the display shows, so the
// gamut search runs too. Each iteration restores the palette.
void AdjustWholePalette(benchmark::State& state) {
  auto ws = RandomWorkspace();
  const auto kind = static_cast<tovik::AdjustKind>(state.range(0));
  static constexpr int kValues[] = {40, 80, 250, 100, 120};
  const tovik::Palette palette = ws->PAL;
  for (auto _ : state) {
    ws->PAL = palette;
    benchmark::DoNotOptimize(tovik::AdjustPalette(*ws, 0, 255, kind, kValues[state.range(0)]));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * tovik::kPalEntries);
  state.SetLabel(tovik::AdjustRangeOf(kind).word);
}
BENCHMARK(AdjustWholePalette)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);

// TINT PAL[0-255],63,20,0,40.
void TintWholePalette(benchmark::State& state) {
  auto ws = RandomWorkspace();
  const tovik::Palette palette = ws->PAL;
  for (auto _ : state) {
    ws->PAL = palette;
    benchmark::DoNotOptimize(tovik::TintPalette(*ws, 0, 255, {63, 20, 0}, 40));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * tovik::kPalEntries);
}
BENCHMARK(TintWholePalette)->Unit(benchmark::kMicrosecond);

// RAMP PAL[0-255][,OKLCH|LINEAR]: 254 entries between two random ends, in
// Oklab (0), through the hue (1) and in linear light (2). Each iteration
// restores the palette.
void RampWholePalette(benchmark::State& state) {
  auto ws = RandomWorkspace();
  static constexpr tovik::RampSpace kSpaces[] = {tovik::RampSpace::Oklab, tovik::RampSpace::Oklch,
                                                 tovik::RampSpace::Linear};
  const tovik::RampSpace space = kSpaces[state.range(0)];
  const tovik::Palette palette = ws->PAL;
  for (auto _ : state) {
    ws->PAL = palette;
    benchmark::DoNotOptimize(tovik::RampPalette(*ws, 0, 255, space));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * (tovik::kPalEntries - 2));
}
BENCHMARK(RampWholePalette)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

// CHECK CMP: 8192 cells, a finding line for most colours of a random map.
void CheckColourMap(benchmark::State& state) {
  auto ws = RandomWorkspace();
  for (auto _ : state) benchmark::DoNotOptimize(tovik::CheckColourMap(*ws));
  state.SetItemsProcessed(state.iterations() * tovik::kLevels * tovik::kColours);
}
BENCHMARK(CheckColourMap)->Unit(benchmark::kMicrosecond);

// CHECK PAL: the palette, the 8192 cells and the 58 240 pixels.
void CheckPalette(benchmark::State& state) {
  auto ws = RandomWorkspace();
  for (auto _ : state) benchmark::DoNotOptimize(tovik::CheckPalette(*ws));
  state.SetItemsProcessed(state.iterations() * (tovik::kLevels * tovik::kColours +
                                                tovik::kBmMaxSizeX * tovik::kBmMaxSizeY));
}
BENCHMARK(CheckPalette)->Unit(benchmark::kMicrosecond);

}  // namespace
