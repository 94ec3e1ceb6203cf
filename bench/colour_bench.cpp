// The colour commands at their largest sizes: FADE of the whole colour map
// (32 levels x 256 colours, each searched over all 256 entries) on a random
// palette, mixed in encoded values (0) and in linear light (1). Items are
// the cells of the map, so the report's rate is the cost per cell.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>

#include "lang/colour_commands.h"
#include "model/workspace.h"

namespace {

using tovik::FadeSpec;
using tovik::Workspace;

std::unique_ptr<Workspace> RandomPaletteWorkspace() {
  auto ws = std::make_unique<Workspace>();
  std::mt19937 rng(1);
  std::uniform_int_distribution<int> component(0, 63);
  for (auto& e : ws->PAL) {
    for (auto& k : e) k = static_cast<int16_t>(component(rng));
  }
  return ws;
}

// FADE CMP[0-31][0-255],R,G,B[,LINEAR]: 8192 ideals, 2 million distances.
void FadeWholeMap(benchmark::State& state) {
  auto ws = RandomPaletteWorkspace();
  FadeSpec spec;
  spec.toward = {20, 24, 30};
  spec.linear = state.range(0) != 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(tovik::FadeColourMap(*ws, spec));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * tovik::kLevels * tovik::kColours);
}
BENCHMARK(FadeWholeMap)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
