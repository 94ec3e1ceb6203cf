// The heaviest assignments: every cell of the bitmap or the colour map read
// and written in one statement. Items are cells, so the report's rate is the
// cost per cell.
#include <benchmark/benchmark.h>

#include <memory>
#include <string_view>

#include "lang/assignment.h"
#include "lang/parse.h"
#include "model/workspace.h"

namespace {

std::unique_ptr<tovik::Workspace> PatternedWorkspace() {
  auto ws = std::make_unique<tovik::Workspace>();
  ws->BmSizeX = tovik::kBmMaxSizeX;
  ws->BmSizeY = tovik::kBmMaxSizeY;
  for (int r = 0; r < tovik::kBmRows; ++r) {
    for (int c = 0; c < tovik::kBmColumns; ++c)
      ws->BM[r][c] = static_cast<int16_t>((r * 7 + c) % 256);
  }
  for (int i = 0; i < tovik::kCmpFileEntries; ++i) ws->CMP[i] = static_cast<int16_t>(i % 256);
  return ws;
}

// Parses once, then times the walk alone (ParseBothOperands times a parse).
void RunAssignment(benchmark::State& state, std::string_view target, std::string_view source,
                   int64_t cells) {
  auto ws = PatternedWorkspace();
  if (tovik::ParseOperand(*ws, target, 0) != tovik::ParseStatus::Ok ||
      tovik::ParseOperand(*ws, source, 1) != tovik::ParseStatus::Ok) {
    state.SkipWithError("the statement does not parse");
    return;
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(tovik::ApplyAssignment(*ws));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * cells);
}

BENCHMARK_CAPTURE(RunAssignment, BitmapReversedOntoItself, "BM[0-181][0-319]", "BM[181-0][319-0]",
                  182 * 320);
BENCHMARK_CAPTURE(RunAssignment, ColourMapCopied, "CMP[0-31][0-255]", "CMP[0-31][0-255]", 32 * 256);
BENCHMARK_CAPTURE(RunAssignment, ColourMapReversed, "CMP[0-31][0-255]", "CMP[31-0][255-0]",
                  32 * 256);
BENCHMARK_CAPTURE(RunAssignment, PaletteGreyRamp, "PAL[0-255][0-2]", "0-63", 256 * 3);
// The widest walk the parser lets through: 256 entries times 65536
// component indices, every one of them stored.
BENCHMARK_CAPTURE(RunAssignment, PaletteWidestComponentRange, "PAL[0-255][32767--32768]", "7",
                  256LL * 65536)
    ->Unit(benchmark::kMillisecond);

// The parse that every assignment pays once, whatever its size.
void ParseBothOperands(benchmark::State& state) {
  auto ws = PatternedWorkspace();
  for (auto _ : state) {
    benchmark::DoNotOptimize(tovik::ParseOperand(*ws, "BM [0-181] [0-319] ", 0));
    benchmark::DoNotOptimize(tovik::ParseOperand(*ws, "BM[181-0][319-0] ", 1));
  }
}
BENCHMARK(ParseBothOperands);

}  // namespace
