// The undo history: what recording a step costs in time and memory, and
// how long an undo and a redo take, for the three sizes of step the editor
// meets: a one-entry paint, a statement over the whole colour map, and a
// statement over the whole of the largest bitmap the reader keeps
// (320 x 182). `bytes_per_step` is the memory the step holds in the history.
//
// RecordStep makes the change and records it, the change being a pass that
// flips the low bit of every cell the statement would write (the cost of
// that pass is in the figure, and is small beside the recording). UndoRedo
// times one undo and one redo of the history alone; UndoKey/RedoKey press
// Ctrl+Z and Ctrl+Y on the headless main screen, so the figure includes
// drawing the tables again, the palette upload and the feedback text.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "editor/dispatch.h"
#include "editor/edit_history.h"
#include "editor/edits.h"
#include "editor/session.h"
#include "files/file_system.h"
#include "model/workspace.h"
#include "platform/headless.h"

namespace {

using tovik::EditHistory;
using tovik::Workspace;

enum StepSize { kOneEntryPaint = 0, kWholeColourMap = 1, kWholeBitmap = 2 };

// Tables full of values, the bitmap at its largest.
std::unique_ptr<Workspace> FullWorkspace() {
  auto ws = std::make_unique<Workspace>();
  for (int i = 0; i < tovik::kPalEntries; ++i) {
    ws->PAL[i] = {static_cast<int16_t>(i % 64), static_cast<int16_t>(i / 4), 30};
  }
  for (int i = 0; i < tovik::kCmpFileEntries; ++i) ws->CMP[i] = static_cast<int16_t>(i * 7 % 256);
  ws->BmSizeX = tovik::kBmMaxSizeX;
  ws->BmSizeY = tovik::kBmMaxSizeY;
  for (int r = 0; r < tovik::kBmRows; ++r) {
    for (int k = 0; k < tovik::kBmColumns; ++k) ws->BM[r][k] = static_cast<int16_t>((r + k) % 256);
  }
  return ws;
}

// The change of one step: CMP entry 20 x 256 + 40, CMP[0-31][0-255], or
// BM[0-181][0-319], each cell's low bit flipped, so every cell differs.
void Change(Workspace& ws, int size) {
  switch (size) {
    case kOneEntryPaint:
      ws.CMP[20 * 256 + 40] ^= 1;
      tovik::MarkUnsaved(ws, tovik::TableId::Cmp);
      break;
    case kWholeColourMap:
      for (int i = 0; i < tovik::kLevels * tovik::kColours; ++i) ws.CMP[i] ^= 1;
      tovik::MarkUnsaved(ws, tovik::TableId::Cmp);
      break;
    default:
      for (int r = 0; r < tovik::kBmMaxSizeY; ++r) {
        for (int k = 0; k < tovik::kBmMaxSizeX; ++k) ws.BM[r][k] ^= 1;
      }
      tovik::MarkUnsaved(ws, tovik::TableId::Bm);
      break;
  }
}

const char* kSizeNames[] = {"OneEntryPaint", "WholeColourMap", "WholeBitmap"};

void RecordStep(benchmark::State& state) {
  const int size = static_cast<int>(state.range(0));
  auto ws = FullWorkspace();
  EditHistory history;
  history.Reset(*ws);
  for (auto _ : state) {
    Change(*ws, size);
    benchmark::DoNotOptimize(history.Record(*ws, "step"));
  }
  state.SetLabel(kSizeNames[size]);
  state.counters["bytes_per_step"] = static_cast<double>(history.LastStepBytes());
  state.counters["steps_kept"] = static_cast<double>(history.UndoSteps());
}
BENCHMARK(RecordStep)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

void UndoRedo(benchmark::State& state) {
  const int size = static_cast<int>(state.range(0));
  auto ws = FullWorkspace();
  EditHistory history;
  history.Reset(*ws);
  Change(*ws, size);
  history.Record(*ws, "step");
  for (auto _ : state) {
    benchmark::DoNotOptimize(history.Undo(*ws));
    benchmark::DoNotOptimize(history.Redo(*ws));
  }
  state.SetLabel(std::string(kSizeNames[size]) + ", one undo and one redo");
  state.counters["bytes_per_step"] = static_cast<double>(history.LastStepBytes());
}
BENCHMARK(UndoRedo)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

// The headless editor on one screen with one step to undo: `change` makes
// it. Each iteration presses Ctrl+Z and then Ctrl+Y, each ending with the
// screen drawn again.
template <typename ChangeFn>
void PressUndoAndRedo(benchmark::State& state, tovik::Next screen, ChangeFn change) {
  auto ws = FullWorkspace();
  tovik::HeadlessBackend backend;
  auto files = tovik::MakeMemoryFileSystem();
  tovik::Session s(*ws, backend.platform(), *files);
  tovik::RunUntilIdle(s, screen);
  tovik::BeginEdit(s);
  change(*ws);
  tovik::EndEdit(s, "step");
  for (auto _ : state) {
    backend.PushKey(tovik::keys::Char(tovik::keys::kCtrlZ));
    tovik::RunUntilIdle(s, tovik::Next::Idle);
    backend.PushKey(tovik::keys::Char(tovik::keys::kCtrlY));
    tovik::RunUntilIdle(s, tovik::Next::Idle);
  }
}

void UndoAndRedoKeys(benchmark::State& state) {
  const int size = static_cast<int>(state.range(0));
  PressUndoAndRedo(state, tovik::Next::MainLoopFullEntry,
                   [size](Workspace& ws) { Change(ws, size); });
  state.SetLabel(std::string(kSizeNames[size]) + ", Ctrl+Z and Ctrl+Y with the redraws");
}
BENCHMARK(UndoAndRedoKeys)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

// In the bitmap preview an undo clears the screen and draws the whole
// bitmap again.
void UndoAndRedoKeysOfTheWholeBitmapInThePreview(benchmark::State& state) {
  PressUndoAndRedo(state, tovik::Next::BitmapPreview,
                   [](Workspace& ws) { Change(ws, kWholeBitmap); });
}
BENCHMARK(UndoAndRedoKeysOfTheWholeBitmapInThePreview)->Unit(benchmark::kMicrosecond);

// A palette statement's undo uploads the palette as well.
void UndoAndRedoKeysOfAPaletteStatement(benchmark::State& state) {
  PressUndoAndRedo(state, tovik::Next::MainLoopFullEntry, [](Workspace& ws) {
    for (auto& e : ws.PAL) e[0] ^= 1;
    tovik::MarkUnsaved(ws, tovik::TableId::Pal);
  });
}
BENCHMARK(UndoAndRedoKeysOfAPaletteStatement)->Unit(benchmark::kMicrosecond);

}  // namespace
