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
//
// On a bitmap larger than the table (model/whole_bitmap.h): an edit of one
// cell of a 4096 x 4096 bitmap and its undo, by the history alone and as
// typed with Ctrl+Z, and the undo and redo of a replaced 1024 x 1024
// picture, as IMPORT or LOAD replaces one.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "editor/dispatch.h"
#include "editor/edit_history.h"
#include "editor/edits.h"
#include "editor/session.h"
#include "files/file_system.h"
#include "model/whole_bitmap.h"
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

// A picture of width x height pixels in file order, every pixel a mix of
// its place and `seed`.
std::vector<uint8_t> Picture(int32_t width, int32_t height, int seed) {
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
  for (size_t i = 0; i < pixels.size(); ++i) {
    pixels[i] = static_cast<uint8_t>((i * 31 + i / 7 + static_cast<size_t>(seed) * 11) % 251);
  }
  return pixels;
}

constexpr int32_t kLargeSide = 4096;

// INC BM[0][0],1 on a 4096 x 4096 bitmap: the cell changed and recorded,
// then undone (the next Record drops the step undone).
void CellEditAndUndoOnALargeBitmap(benchmark::State& state) {
  auto ws = FullWorkspace();
  tovik::PutWholeBitmap(*ws, kLargeSide, kLargeSide, Picture(kLargeSide, kLargeSide, 1));
  EditHistory history;
  history.Reset(*ws);
  for (auto _ : state) {
    ++ws->BM[0][0];
    tovik::MarkUnsaved(*ws, tovik::TableId::Bm);
    benchmark::DoNotOptimize(history.Record(*ws, "INC BM[0][0],1"));
    benchmark::DoNotOptimize(history.Undo(*ws));
  }
  state.SetLabel("4096 x 4096, Record + Undo");
  history.Redo(*ws);
  state.counters["bytes_per_step"] = static_cast<double>(history.LastStepBytes());
}
BENCHMARK(CellEditAndUndoOnALargeBitmap)->Unit(benchmark::kMicrosecond);

// The same typed on the headless main screen: the statement run and the
// screen drawn, then Ctrl+Z with its redraw.
void CellStatementAndUndoKeyOnALargeBitmap(benchmark::State& state) {
  auto ws = FullWorkspace();
  tovik::PutWholeBitmap(*ws, kLargeSide, kLargeSide, Picture(kLargeSide, kLargeSide, 1));
  tovik::HeadlessBackend backend;
  auto files = tovik::MakeMemoryFileSystem();
  tovik::Session s(*ws, backend.platform(), *files);
  tovik::RunUntilIdle(s, tovik::Next::MainLoopFullEntry);
  tovik::StartEditHistory(s);
  for (auto _ : state) {
    backend.PushExtended(tovik::keys::kCtrlHome);
    backend.PushText("INC BM[0][0],1");
    backend.PushKey(tovik::keys::Char(tovik::keys::kEnter));
    tovik::RunUntilIdle(s, tovik::Next::Idle);
    backend.PushKey(tovik::keys::Char(tovik::keys::kCtrlZ));
    tovik::RunUntilIdle(s, tovik::Next::Idle);
  }
  state.SetLabel("4096 x 4096, typed, Enter and Ctrl+Z with the redraws");
}
BENCHMARK(CellStatementAndUndoKeyOnALargeBitmap)->Unit(benchmark::kMicrosecond);

// A 1024 x 1024 picture replaced by another: (0) of the same size, every
// pixel different, (1) of the same size, a tenth of its columns different,
// (2) of another size (1024 x 1000). RecordReplacement puts the new picture
// in and records it; ReplacementUndoRedo is one undo and one redo.
enum Replacement { kEveryPixel = 0, kATenth = 1, kOtherSize = 2 };
const char* kReplacementNames[] = {"same size, every pixel", "same size, a tenth", "other size"};
constexpr int32_t kImportSide = 1024;

std::vector<uint8_t> ReplacementPicture(int kind, int32_t* height) {
  *height = kind == kOtherSize ? 1000 : kImportSide;
  std::vector<uint8_t> pixels = Picture(kImportSide, *height, 1);
  const size_t changed = kind == kATenth ? pixels.size() / 10 : pixels.size();
  for (size_t i = 0; i < changed; ++i) pixels[i] = static_cast<uint8_t>(pixels[i] + 1);
  return pixels;
}

void RecordReplacement(benchmark::State& state) {
  const int kind = static_cast<int>(state.range(0));
  int32_t height = 0;
  const std::vector<uint8_t> old_pixels = Picture(kImportSide, kImportSide, 1);
  const std::vector<uint8_t> new_pixels = ReplacementPicture(kind, &height);
  auto ws = FullWorkspace();
  EditHistory history;
  for (auto _ : state) {
    state.PauseTiming();
    tovik::PutWholeBitmap(*ws, kImportSide, kImportSide, old_pixels);
    history.Reset(*ws);
    std::vector<uint8_t> pixels = new_pixels;
    state.ResumeTiming();
    tovik::PutWholeBitmap(*ws, kImportSide, height, std::move(pixels));
    benchmark::DoNotOptimize(history.Record(*ws, "IMPORT BM"));
  }
  state.SetLabel(std::string("1024 x 1024, ") + kReplacementNames[kind]);
  state.counters["bytes_per_step"] = static_cast<double>(history.LastStepBytes());
}
BENCHMARK(RecordReplacement)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

void ReplacementUndoRedo(benchmark::State& state) {
  const int kind = static_cast<int>(state.range(0));
  int32_t height = 0;
  auto ws = FullWorkspace();
  tovik::PutWholeBitmap(*ws, kImportSide, kImportSide, Picture(kImportSide, kImportSide, 1));
  EditHistory history;
  history.Reset(*ws);
  std::vector<uint8_t> pixels = ReplacementPicture(kind, &height);
  tovik::PutWholeBitmap(*ws, kImportSide, height, std::move(pixels));
  history.Record(*ws, "IMPORT BM");
  for (auto _ : state) {
    benchmark::DoNotOptimize(history.Undo(*ws));
    benchmark::DoNotOptimize(history.Redo(*ws));
  }
  state.SetLabel(std::string("1024 x 1024, ") + kReplacementNames[kind] +
                 ", one undo and one redo");
  state.counters["bytes_per_step"] = static_cast<double>(history.LastStepBytes());
}
BENCHMARK(ReplacementUndoRedo)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

}  // namespace
