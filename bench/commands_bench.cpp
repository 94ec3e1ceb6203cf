// The heaviest keyword commands at their largest sizes: BL over the whole
// bitmap, SORT of the whole colour map and of the widest palette range, RD
// with every colour listed, MC over the whole palette, and the blend row
// that BL fills. Items are the cells of the target, so the report's rate is
// the cost per cell. Each iteration restores the table it sorts or remaps
// (a copy of at most 16 KB), so every iteration does the full work.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>

#include "bench/random_workspace.h"
#include "lang/command_ops.h"
#include "lang/commands.h"
#include "model/workspace.h"

namespace {

using tovik::OperandDescriptor;
using tovik::TableId;
using tovik::Workspace;

using tovik::bench::RandomWorkspace;

OperandDescriptor Target(TableId table, int first1, int last1, int first2, int last2) {
  return {static_cast<int16_t>(table), static_cast<int16_t>(first1), static_cast<int16_t>(last1),
          static_cast<int16_t>(first2), static_cast<int16_t>(last2)};
}

// BL BM[0-181][0-319],n: the blend row (65 536 distances), then every pixel.
void BlendWholeBitmap(benchmark::State& state) {
  auto ws = RandomWorkspace();
  ws->Descriptors[0] = Target(TableId::Bm, 0, 181, 0, 319);
  const auto bitmap = ws->BM;
  for (auto _ : state) {
    ws->BM = bitmap;
    benchmark::DoNotOptimize(tovik::ApplyRangeOp(*ws, tovik::RangeOp::Bl, 17, 0));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 182 * 320);
}
BENCHMARK(BlendWholeBitmap)->Unit(benchmark::kMicrosecond);

// INC PAL[0-3E4][0-32767],1: almost a billion folded visits of 768 cells.
void IncrementWidestPaletteRange(benchmark::State& state) {
  auto ws = RandomWorkspace();
  ws->Descriptors[0] = Target(TableId::Pal, 0, 30000, 0, 32767);
  const auto palette = ws->PAL;
  for (auto _ : state) {
    ws->PAL = palette;
    benchmark::DoNotOptimize(tovik::ApplyRangeOp(*ws, tovik::RangeOp::Dec, -1, 0));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 30001LL * 32768);
}
BENCHMARK(IncrementWidestPaletteRange)->Unit(benchmark::kMicrosecond);

// SORT CMP[0-31][0-255],key: 32 lines of 256 entries, 32 640 comparisons each.
void SortWholeColourMap(benchmark::State& state) {
  auto ws = RandomWorkspace();
  ws->Descriptors[0] = Target(TableId::Cmp, 0, 31, 0, 255);
  const auto colour_map = ws->CMP;
  for (auto _ : state) {
    ws->CMP = colour_map;
    benchmark::DoNotOptimize(tovik::SortTarget(*ws, static_cast<int16_t>(state.range(0))));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 32 * 256);
}
BENCHMARK(SortWholeColourMap)->DenseRange(1, 7)->Unit(benchmark::kMicrosecond);

// SORT PAL[0-255][0-32767],key: 32 768 column passes as typed; the passes
// come back to an earlier palette and the repeats are skipped.
void SortWidestPaletteRange(benchmark::State& state) {
  auto ws = RandomWorkspace();
  ws->Descriptors[0] = Target(TableId::Pal, 0, 255, 0, 32767);
  const auto palette = ws->PAL;
  for (auto _ : state) {
    ws->PAL = palette;
    benchmark::DoNotOptimize(tovik::SortTarget(*ws, static_cast<int16_t>(state.range(0))));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 256 * 32768);
}
BENCHMARK(SortWidestPaletteRange)->DenseRange(0, 7)->Unit(benchmark::kMicrosecond);

// RD with the brightest colour as reference lists all 256 colours; every
// remapped entry of the colour map (32 x 224) is compared with the list.
void RemapWithEveryColourListed(benchmark::State& state) {
  auto ws = RandomWorkspace();
  ws->PAL[200] = {63, 63, 63};
  const auto colour_map = ws->CMP;
  for (auto _ : state) {
    ws->CMP = colour_map;
    benchmark::DoNotOptimize(tovik::RemapDarkColours(*ws, 200, 0, 256));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 32 * 224);
}
BENCHMARK(RemapWithEveryColourListed)->Unit(benchmark::kMicrosecond);

// MC L0,0-63,0-63,0-63 on a palette of 256 different colours: every entry
// compared with every one collected before it.
void CollectEveryColour(benchmark::State& state) {
  auto ws = RandomWorkspace();
  for (int i = 0; i < 256; ++i) {
    ws->PAL[i] = {static_cast<int16_t>(i % 64), static_cast<int16_t>(i / 64), 0};
  }
  ws->McRanges = {{{0, 63}, {0, 63}, {0, 63}}};
  for (auto _ : state) {
    benchmark::DoNotOptimize(tovik::CollectColours(*ws, 0));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 256);
}
BENCHMARK(CollectEveryColour)->Unit(benchmark::kMicrosecond);

// 256 nearest-colour searches over the palette.
void FillBlendRow(benchmark::State& state) {
  auto ws = RandomWorkspace();
  for (auto _ : state) {
    tovik::FillBlendRow(*ws, 17);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 256);
}
BENCHMARK(FillBlendRow)->Unit(benchmark::kMicrosecond);

}  // namespace
